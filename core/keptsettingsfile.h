#pragma once
// "zrg.ini" as a results window reads it at every refresh: parsed again only when the file moved since
// this program last read or wrote it here. The file's size, times and identity are compared first; a
// file changed within the last moments (when a second change could leave them as they were) is read
// and compared byte for byte. What is handed out always equals a fresh read of the file.

#include "core/inidocument.h"

#include <QString>
#include <memory>

// The document of the settings file at `path` as the file stands now (empty when there is none).
// Callers that change it write it back with WriteKeptSettingsFile; they must not keep it past that.
std::shared_ptr<IniDocument> KeptSettingsFile(const QString& path);

// Writes `document` (from KeptSettingsFile) to its file, forgetting what was kept of it; throws
// EFileWriteError.
void WriteKeptSettingsFile(const QString& path, IniDocument& document);
