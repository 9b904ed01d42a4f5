/*
 * Keeps a stored list of race file paths that the user can extend and shorten. The list box is the
 * working copy: RadioGroupFilesClick fills it from the settings, and SaveFileList writes its whole
 * content back. The window therefore has to be shown before it is closed, or the stored list would
 * be replaced by a box that was never filled.
 */
#include "imports/zrg_zrgfiles.h"

#include "core/errors.h"
#include "gui/filedialogs.h"
#include "core/coreui.h"
#include "core/zrgsettings.h"
#include "imports/racefileimport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TZRGzrgFiles> ZRGzrgFiles;

namespace {

const QString kKeineDateiMarkiert = QStringLiteral("Keine Datei markiert !");

} // namespace

TZRGzrgFiles::TZRGzrgFiles(CoreUi& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("ZRGzrgFiles"));
    setWindowTitle(QStringLiteral("Ostrel RS Files"));
    auto* layout = new QVBoxLayout(this);
    RadioGroupFiles = new QGroupBox(QStringLiteral(" Dateien "));
    auto* radios = new QVBoxLayout(RadioGroupFiles);
    RadioZrg = new QRadioButton(QStringLiteral("*.zrg OSTREL ng "));
    RadioZrg->setChecked(true);
    radios->addWidget(RadioZrg);
    layout->addWidget(RadioGroupFiles);
    ListBoxIMS = new QListWidget;
    ListBoxIMS->setObjectName(QStringLiteral("ListBoxIMS"));
    ListBoxIMS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(ListBoxIMS, 1);
    auto* buttons = new QHBoxLayout;
    ButtonAddIMSFiles = new QPushButton(QStringLiteral("Hinzufügen"));
    ButtonDeleteIMFiles = new QPushButton(QStringLiteral("Entfernen"));
    BitBtnHelp = new QPushButton(QStringLiteral("&Hilfe"));
    BitBtnClose = new QPushButton(QStringLiteral("&Schließen"));
    for (QPushButton* button : {ButtonAddIMSFiles, ButtonDeleteIMFiles, BitBtnHelp, BitBtnClose}) {
        // Push buttons in a dialog are auto-default, so without this the Enter key could press one
        // of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(RadioZrg, &QRadioButton::clicked, this, [this] { RadioGroupFilesClick(); });
    connect(ButtonAddIMSFiles, &QPushButton::clicked, this, [this] { ButtonAddIMSFilesClick(); });
    connect(ButtonDeleteIMFiles, &QPushButton::clicked, this, [this] { ButtonDeleteIMFilesClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, [this] { accept(); });
    connect(BitBtnHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelpPage)
            ShowHelpPage(QStringLiteral("yachts.htm#addremoveimportfiles"));
    });
}

void TZRGzrgFiles::showEvent(QShowEvent* e)
{
    // ShowHelpPage can be set after construction, so the button's state is settled only here.
    BitBtnHelp->setEnabled(bool(ShowHelpPage));
    RadioGroupFilesClick();
    QDialog::showEvent(e);
}

void TZRGzrgFiles::done(int result)
{
    // accept() and reject() both end in done(), so the list is also saved when the window is left
    // with Escape.
    SaveFileList();
    QDialog::done(result);
}

QStringList TZRGzrgFiles::Paths() const
{
    QStringList paths;
    for (int i = 0; i < ListBoxIMS->count(); ++i)
        paths.append(ListBoxIMS->item(i)->text());
    return paths;
}

void TZRGzrgFiles::RadioGroupFilesClick()
{
    ListBoxIMS->clear();
    ZrgSettings settings;
    const QStringList paths = ReadImportFileList(settings.document());
    // An empty list stays disabled while the window is open, even when files are added.
    ListBoxIMS->setEnabled(!paths.isEmpty());
    ListBoxIMS->addItems(paths);
}

void TZRGzrgFiles::ButtonAddIMSFilesClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.filter = QStringLiteral("OstrelNG (*.zrg)");
    request.defaultSuffix = QStringLiteral("zrg");
    const QStringList files = FileDialogs().ChooseFiles(request);
    if (files.isEmpty())
        return;
    ListBoxIMS->addItems(files);
    SaveFileList();
}

void TZRGzrgFiles::ButtonDeleteIMFilesClick()
{
    QList<int> rows;
    for (const QListWidgetItem* item : ListBoxIMS->selectedItems())
        rows.append(ListBoxIMS->row(item));
    if (rows.isEmpty()) {
        m_ui.InfoBox(kKeineDateiMarkiert);
        return;
    }
    // Rows go from the bottom up because a removal shifts the rows below it. With rows 1 and 3
    // chosen, 3 goes first and 1 stays valid; the other way round, the old row 3 would already be
    // row 2 when its turn came.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        delete ListBoxIMS->takeItem(row);
    SaveFileList();
}

// A failed write is reported and goes no further; the box keeps its entries, so the next change or
// the closing tries to write them again.
void TZRGzrgFiles::SaveFileList()
{
    ZrgSettings settings;
    SaveImportFileList(settings.document(), Paths());
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
}
