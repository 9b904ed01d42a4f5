// The main window's race-file commands (new, open, save, the recent files in the menu).
#include "app/zrg_main.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "gui/commitacrosswindows.h"
#include "gui/filedialogs.h"

namespace {

// A caption shows "&" as itself; the stored name stays the plain path.
QString MenuCaption(const QString& fileName)
{
    QString caption = fileName;
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace

QString TZRGMain::RecentFile(int k) const
{
    return m_recentFiles.Item(k);
}

void TZRGMain::SetRecentFile(int k, const QString& fileName)
{
    m_recentFiles.SetItem(k, fileName);
    UpdateRecentFileItems();
}

void TZRGMain::UpdateRecentFileItems()
{
    for (int k = 1; k <= TRecentFiles::Count; ++k) {
        const QString fileName = m_recentFiles.Item(k);
        File[k - 1]->setText(MenuCaption(fileName));
        File[k - 1]->setVisible(!fileName.isEmpty());
    }
}

void TZRGMain::RunFileCommand(bool (TFileCommands::*command)())
{
    // Saving, or leaving the file, takes first what is still typed in the windows.
    if (!m_racefile || !CommitTypedInEveryWindow())
        return;
    bool refresh = true;
    try {
        TFileCommands commands(*m_racefile, m_recentFiles, m_ui, FileDialogs(), [this] { CloseOtherForms(); });
        refresh = (commands.*command)();
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
    UpdateRecentFileItems();
    if (refresh)
        RefreshMainWindow();
}

void TZRGMain::MenuNeuClick()
{
    RunFileCommand(&TFileCommands::Neu);
}

void TZRGMain::MenuOeffnenClick()
{
    RunFileCommand(&TFileCommands::Oeffnen);
}

void TZRGMain::MenuSpeichernUnterClick()
{
    RunFileCommand(&TFileCommands::SpeichernUnter);
}

void TZRGMain::MenuSpeichernClick()
{
    if (!m_racefile || !CommitTypedInEveryWindow())
        return;
    // Saving changes nothing the main window shows.
    TFileCommands(*m_racefile, m_recentFiles, m_ui, FileDialogs(), [] {}).Speichern();
}

void TZRGMain::FileClick(int k)
{
    if (!m_racefile || !CommitTypedInEveryWindow())
        return;
    bool refresh = true;
    try {
        TFileCommands commands(*m_racefile, m_recentFiles, m_ui, FileDialogs(), [this] { CloseOtherForms(); });
        refresh = commands.OpenRecentFile(k);
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
    UpdateRecentFileItems();
    if (refresh)
        RefreshMainWindow();
}
