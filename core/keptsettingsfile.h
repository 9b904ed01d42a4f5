#pragma once
// "zrg.ini" as a results window reads it at every refresh: parsed again only when the file moved since
// this program last read or wrote it here. The file's size, times and identity are compared first; a
// file changed within the last moments (when a second change could leave them as they were) is read
// and compared byte for byte. What is handed out always equals a fresh read of the file.

#include "core/inidocument.h"

#include <QString>
#include <chrono>
#include <memory>

// The document of the settings file at `path` as the file stands now (empty when there is none).
// Callers that change it write it back with WriteKeptSettingsFile; they must not keep it past that.
std::shared_ptr<IniDocument> KeptSettingsFile(const QString& path);

// Writes `document` (from KeptSettingsFile) to its file, forgetting what was kept of it; throws
// EFileWriteError.
void WriteKeptSettingsFile(const QString& path, IniDocument& document);
// The same, but only where `document` changed since its revision was `read`, or where there is no file
// yet: settings written as they stood leave the file unwritten, so the other windows find it as they
// read it last. True when it was written.
bool WriteKeptSettingsFileIfChanged(const QString& path, IniDocument& document, quint64 read);
// Sets one value of the settings file at `path`, written by WriteKeptSettingsFileIfChanged.
void WriteKeptSetting(const QString& path, const QString& section, const QString& key, const QString& value);

// How often a settings file was read whole here: what the settled file saves, for the tests.
quint64 KeptSettingsFileReads();
// A file settles once the file system's clock has moved on past its last change; a test moves the
// clock on by `ahead` instead of waiting (0 again when it ends).
void SetKeptSettingsClockAhead(std::chrono::seconds ahead);
