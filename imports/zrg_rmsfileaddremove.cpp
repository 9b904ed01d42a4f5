/*
 * Edits the list of RMS file paths kept in the settings. While the window is open the list box
 * holds the working state: showEvent fills it from the settings, the two buttons change it, and
 * done() writes it back. There is no way to discard changes, since accepting and rejecting both
 * pass through done(). RunRmsFileAddRemove creates the window, runs it modally and frees it.
 */
#include "imports/zrg_rmsfileaddremove.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "gui/filedialogs.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "imports/rmssearch.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TZRGrmsFileAddRemove> ZRGrmsFileAddRemove;

void RunRmsFileAddRemove(CoreUi& ui, const QWidget* fontFrom)
{
    TZRGrmsFileAddRemove* files = FindOrCreateForm(ZRGrmsFileAddRemove, ui);
    // With a null fontFrom the window keeps its own font.
    if (fontFrom)
        SetFormFontSize(files, FormFontSize(fontFrom));
    ExecModal(*files);
    delete files;
}

TZRGrmsFileAddRemove::TZRGrmsFileAddRemove(CoreUi& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("ZRGrmsFileAddRemove"));
    setWindowTitle(QStringLiteral("Ostrel RS add/remove rms"));
    auto* layout = new QVBoxLayout(this);
    ListBoxIMS = new QListWidget;
    ListBoxIMS->setObjectName(QStringLiteral("ListBoxIMS"));
    ListBoxIMS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(ListBoxIMS, 1);
    auto* buttons = new QHBoxLayout;
    ButtonAddIMSFiles = new QPushButton(QStringLiteral("Add"));
    ButtonDeleteIMFiles = new QPushButton(QStringLiteral("Remove"));
    BitBtnHelp = new QPushButton(QStringLiteral("&Hilfe"));
    BitBtnOK = new QPushButton(QStringLiteral("Close"));
    for (QPushButton* button : {ButtonAddIMSFiles, ButtonDeleteIMFiles, BitBtnHelp, BitBtnOK}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(ButtonAddIMSFiles, &QPushButton::clicked, this, [this] { ButtonAddIMSFilesClick(); });
    connect(ButtonDeleteIMFiles, &QPushButton::clicked, this, [this] { ButtonDeleteIMFilesClick(); });
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { accept(); });
    // ShowHelpPage is looked up at the click, so an unset callback does nothing here.
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelpPage)
            ShowHelpPage(QStringLiteral("yachts.htm#rmsfileslist"));
    });
}

QStringList TZRGrmsFileAddRemove::Paths() const
{
    QStringList paths;
    for (int i = 0; i < ListBoxIMS->count(); ++i)
        paths.append(ListBoxIMS->item(i)->text());
    return paths;
}

void TZRGrmsFileAddRemove::showEvent(QShowEvent* e)
{
    // The callback is tested at show time; one set after the window is shown leaves the button
    // disabled.
    BitBtnHelp->setEnabled(bool(ShowHelpPage));
    ListBoxIMS->clear();
    ZrgSettings settings;
    const QStringList paths = ReadRmsFileList(settings.document());
    // An empty list stays disabled while the window is open, even when files are added.
    ListBoxIMS->setEnabled(!paths.isEmpty());
    ListBoxIMS->addItems(paths);
    QDialog::showEvent(e);
}

// accept() and reject() both end in done(), which makes this the one place where the list is
// stored.
void TZRGrmsFileAddRemove::done(int result)
{
    ZrgSettings settings;
    SaveRmsFileList(settings.document(), Paths());
    // A failed write is reported, but the window closes all the same and the edits are lost with
    // it.
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
    QDialog::done(result);
}

void TZRGrmsFileAddRemove::ButtonAddIMSFilesClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("RMS (*.rms)");
    request.defaultSuffix = QStringLiteral("rms");
    // Added behind the present paths without a look for duplicates, so a file chosen twice stands
    // in the box twice.
    ListBoxIMS->addItems(FileDialogs().ChooseFiles(request));
}

void TZRGrmsFileAddRemove::ButtonDeleteIMFilesClick()
{
    QList<int> rows;
    for (const QListWidgetItem* item : ListBoxIMS->selectedItems())
        rows.append(ListBoxIMS->row(item));
    if (rows.isEmpty()) {
        m_ui.InfoBox(QStringLiteral("Keine Datei markiert !"));
        return;
    }
    // Removed from the bottom up, because taking a row moves those below it. With rows 1 and 3
    // marked, 3 goes first and 1 is still right; the other way round, old row 3 would have become
    // row 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    for (int row : rows)
        delete ListBoxIMS->takeItem(row);
}
