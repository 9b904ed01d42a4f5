#pragma once
// "zrg.ini", the program's settings file beside the program: read once per use, written back through a
// temporary file. Whole numbers are read as the settings file always stored them (decimal, trimmed);
// an unreadable value gives the default.

#include "core/inidocument.h"

#include <QString>

// The program folder ("/" at the end) that holds "zrg.ini". The main window sets it at start-up; tests
// set a temporary folder. Until set, the folder of the executable.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);
QString ZrgIniFileName();

// The program folder a start without ZRG_PROGRAMPATH takes: the user's own data folder
// (QStandardPaths::AppDataLocation, "/" at the end), made when it is missing. Empty when it cannot be made.
QString DefaultProgramFolder();

// A file the installation ships for reading (help pages, flags, club lists, news), `relative` to the
// program folder: the program folder's own when it holds one, else the one beside the executable, else
// the program folder's name (which then does not exist).
QString ShippedFilePath(const QString& programFolder, const QString& relative);

// The folder a file dialog opens in: `wanted` when it is a folder outside the executable's, else the
// working folder ("zrg.ini" [Pfade] "Arbeit") when it is one, else the user's home. Never the folder of
// the build, which a rebuild deletes. Ends with "/".
QString DialogStartFolder(const QString& wanted);

class ZrgSettings {
public:
    // Reads `fileName` (empty when missing); by default "zrg.ini" in the program folder.
    explicit ZrgSettings(const QString& fileName = ZrgIniFileName());

    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    bool ValueExists(const QString& section, const QString& key) const;

    // Throws EFileWriteError; the file on disk is then the one that was there before.
    void UpdateFile() const { m_document.UpdateFile(); }
    IniDocument& document() { return m_document; }

private:
    IniDocument m_document;
};
