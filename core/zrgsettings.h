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
