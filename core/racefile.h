#pragma once
// The one owner of regatta data: one race file (".zrg") held in memory as an INI document, with its
// working copy (".~zrg") on disk beside it. Every read and write of regatta data goes through
// Getkey, Setkey and Truncatekey.

#include "core/inidocument.h"
#include "core/keytable.h"

#include <QString>
#include <QStringList>

class CoreUi;

// The race file with `path`'s extension replaced (a name without extension gets it appended).
QString ChangeFileExt(const QString& path, const QString& extension);

class TData_RaceFile {
public:
    // Opens the start file: the first of `arguments` (program arguments without the program name),
    // else "zrg.ini" "Files"/"Actual", else "noname.zrg" in `programPath`. Throws EFileWriteError when
    // the working copy cannot be written.
    TData_RaceFile(const QString& programPath, const QStringList& arguments, CoreUi& ui);
    // Deletes the working copy; unsaved changes are dropped (the caller asks first).
    virtual ~TData_RaceFile();
    TData_RaceFile(const TData_RaceFile&) = delete;
    TData_RaceFile& operator=(const TData_RaceFile&) = delete;

    IniDocument MemIniFile;
    QString s_programpath; // ends with "/"
    QString s_filename;
    QString s_workfilename;
    bool b_filechanged = false;       // changed since the last save
    bool b_memorydatachanged = false; // changed since the last flush
    int i_AnzWf = 0;
    bool b_NurKlassenwertungen = false;

    int AnzWf() const { return i_AnzWf; }
    bool NurKlassenwertungen() const { return b_NurKlassenwertungen; }
    const QString& filename() const { return s_filename; }
    bool IsChanged() const { return b_filechanged; }
    bool IsChangedSinceLastFlush() const { return b_memorydatachanged; }

    // File operations; a failed write throws EFileWriteError and leaves the change flag set.
    void flushfile();
    void ReturnToFlushFileData();
    bool savefile();
    bool savefileAs(const QString& NewFileName);
    void OpenOrNewfile(const QString& Newfilename);

    // Keyed values.
    QString Getkey(const QString& ID, const QString& key, int idx1, int idx2);
    void Setkey(const QString& ID, const QString& key, int idx1, int idx2, const QString& value);
    void Truncatekey(const QString& ID, const QString& key, int idx1, int idx2);
    // As the free helpers, setting both change flags when the addressed data change.
    QString SetValueAtIndex(const QString& s, int idx1, int idx2, const QString& ValueSet,
                            const QString& ValueDefault, KEYTYP_type Kt);
    QString TruncateAtIndex(const QString& s, int idx1, int idx2);
    void MarkChanged() { b_filechanged = b_memorydatachanged = true; }

    // Format upgrades of older race files.
    void UpdateRaceFile();
    void UpdateMeldungClassAndParticipation(const QString& ID);

    // "zrg.ini" in the program folder.
    QString SettingsFileName() const { return s_programpath + QStringLiteral("zrg.ini"); }
    CoreUi& ui() const { return m_ui; }

private:
    enum class Operation { Get, Set, Truncate };
    // The refusals common to the three value operations; the key's table row when the address is valid.
    int CheckAddress(Operation op, const QString& ID, const QString& key, int idx1, int idx2);
    void RefreshDerivedValues(const QString& ID, const QString& key);
    void RefreshMirrors();
    // Asks about a left-over working copy; on No switches to a fresh unnamed file. True to load the copy.
    bool AskForLeftOverWorkingCopy(const QString& firstSentence);
    void WriteActualFile();

    CoreUi& m_ui;
};
