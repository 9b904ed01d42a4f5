/*
 * Runs modal Qt file dialogs and hands back the chosen paths, or lets an installed replacement
 * answer instead. Callers go through FileDialogs(), which looks at one shared pointer on each
 * call, so a SetFileDialogs takes effect from the next call on. Cancelling yields an empty result.
 */
#include "gui/filedialogs.h"
#include "core/zrgsettings.h"

#include <QApplication>
#include <QFileDialog>

namespace {

FileDialogUi*& InstalledFileDialogs()
{
    // Returned by reference, so that SetFileDialogs writes the very pointer FileDialogs reads;
    // null stands for the Qt dialogs.
    static FileDialogUi* dialogs = nullptr;
    return dialogs;
}

} // namespace

QString QtFileDialogUi::ChooseFile(const TFileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, DialogStartFolder(request.folder), request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    switch (request.kind) {
    case TFileDialogRequest::Kind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case TFileDialogRequest::Kind::New:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile lets the user enter a name that does not exist yet, which ExistingFile would
        // refuse.
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case TFileDialogRequest::Kind::SaveAs:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The caller asks its own question before a file is overwritten.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setSizeGripEnabled(true);
        break;
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QStringList FileDialogUi::ChooseFiles(const TFileDialogRequest& request)
{
    const QString file = ChooseFile(request);
    // Without this test a cancelled dialog would give a list of one empty name instead of an empty
    // list.
    return file.isEmpty() ? QStringList() : QStringList{file};
}

// Ignores request.kind: the dialog always opens existing files.
QStringList QtFileDialogUi::ChooseFiles(const TFileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, DialogStartFolder(request.folder), request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

FileDialogUi& FileDialogs()
{
    static QtFileDialogUi real;
    return InstalledFileDialogs() ? *InstalledFileDialogs() : real;
}

void SetFileDialogs(FileDialogUi* dialogs)
{
    InstalledFileDialogs() = dialogs;
}
