#pragma once
// The system's file dialogs, behind one replaceable service like the message boxes: the program shows
// real dialogs, tests answer with the names they script, so no test ever waits on a modal dialog.

#include <QString>
#include <QStringList>

struct TFileDialogRequest {
    enum class Kind {
        Open,   // an existing file
        New,    // a file to open or create: it need not exist
        SaveAs, // a file to write; the caller asks before overwriting
    };
    Kind kind = Kind::Open;
    QString title;
    QString folder;        // where the dialog starts
    QString filter;        // as "OSTREL ng (*.zrg)"
    QString defaultSuffix; // appended to a name typed without one, as "zrg"
};

class FileDialogUi {
public:
    virtual ~FileDialogUi() = default;
    // The chosen file's full path; empty when cancelled.
    virtual QString ChooseFile(const TFileDialogRequest& request) = 0;
    // Several existing files at once; empty when cancelled. By default the one file of ChooseFile.
    virtual QStringList ChooseFiles(const TFileDialogRequest& request);
};

// Real dialogs, modal over the active window.
class QtFileDialogUi : public FileDialogUi {
public:
    QString ChooseFile(const TFileDialogRequest& request) override;
    QStringList ChooseFiles(const TFileDialogRequest& request) override;
};

// The program's file dialogs: the real ones unless SetFileDialogs put others in their place.
FileDialogUi& FileDialogs();
// Takes `dialogs` (not owned) for every following dialog; nullptr restores the real ones.
void SetFileDialogs(FileDialogUi* dialogs);
