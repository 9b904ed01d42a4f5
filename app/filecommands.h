#pragma once
// The commands of the menu "Datei" that change which race file is open or where it is stored: "Neu",
// "Öffnen", "Speichern", "Speichern unter" and the four most recently used files. They ask about unsaved
// changes, let the user choose a file, close every work window before another file is opened, and keep
// the recent-file list and the last working folder in "zrg.ini".

#include <QString>
#include <array>
#include <functional>

class CoreUi;
class FileDialogUi;
class TData_RaceFile;
class ZrgSettings;

// The four most recently used race files, item 1 the most recent; an empty item is not in use.
// Stored in "zrg.ini" section "File", keys "1" to "4", as plain paths.
class TRecentFiles {
public:
    static constexpr int Count = 4;

    QString Item(int k) const; // k = 1 to 4
    void SetItem(int k, const QString& fileName);
    // "Neu" and "Öffnen": every item moves down one and the name goes on top, also when it is in the list
    // already (it is then there twice).
    void PushTop(const QString& fileName);
    // A click on item k: it goes on top and the items above it move down one; nothing is duplicated.
    void MoveToTop(int k);

    void Read(const ZrgSettings& settings);
    void Write(ZrgSettings& settings) const;

private:
    std::array<QString, Count> m_items;
};

class TFileCommands {
public:
    // `closeOtherForms` closes every work window; it runs just before another file is opened.
    TFileCommands(TData_RaceFile& raceFile, TRecentFiles& recentFiles, CoreUi& ui, FileDialogUi& dialogs,
                  std::function<void()> closeOtherForms);

    // Each returns whether the main window is refreshed afterwards (false where a declined question ends
    // the command without any change).
    bool Neu();
    bool Oeffnen();
    bool OpenRecentFile(int k);
    bool SpeichernUnter();
    // Saves; a failure is shown and the change flag stays set. True when saved.
    bool Speichern();

    // The folder of a race file, "/" at the end, as [Pfade] Arbeit keeps it.
    static QString FolderOf(const QString& fileName);

private:
    enum class Question { Neu, Oeffnen, RecentFile };
    // The unsaved-changes question: Yes saves, No flushes to the working copy. False when the save the
    // user asked for failed: the command then stops, so the changes are not dropped by opening another file.
    bool AskToSaveChanges(Question question);
    QString WorkingFolder() const;
    // Opens (or creates) the file; a failure is shown. True when it is open.
    bool OpenFile(const QString& fileName);
    // Writes to "zrg.ini" read anew (opening a file writes its own key there); a failure is shown.
    void WriteSettings(const std::function<void(ZrgSettings&)>& write);
    void ShowSaveFailure(const QString& reason);

    TData_RaceFile& m_raceFile;
    TRecentFiles& m_recentFiles;
    CoreUi& m_ui;
    FileDialogUi& m_dialogs;
    std::function<void()> m_closeOtherForms;
};
