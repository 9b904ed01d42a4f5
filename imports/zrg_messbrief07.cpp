/*
 * Searches the checked RMS files for certificates matching six fields and returns the raw line of
 * the chosen one to the caller. OpenOrcCertificateSearch drives it: it sets the fields, shows the
 * dialog modally, takes the line and deletes the window. FormShow rebuilds the file list from the
 * settings, a search reads the checked files from disk anew, and each hit becomes a row whose
 * hidden last column holds the raw line. Apply reads that column into RmsLineOutput, which counts
 * only if the dialog was accepted.
 */
#include "imports/zrg_messbrief07.h"

#include "core/certificates.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "gui/urlopener.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "gui/localesortedtreeitem.h"
#include "gui/keyboardcommands.h"
#include "imports/zrg_rmsfileaddremove.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

QPointer<TZRGMessbrief07> ZRGMessbrief07;

namespace {

// Index of the hidden raw-line column, the last of 14, and so also the number of visible columns,
// 0 to 12.
const int kRawColumn = 13;
// The installation's address of the rating office's RMS download page.
const QString kLinkKey = QStringLiteral("RMSDownloadLink");

} // namespace

TZRGMessbrief07::TZRGMessbrief07(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGMessbrief07"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Certificate Search (ORCInt & ORC Club)"));
    auto* layout = new QVBoxLayout(this);
    auto* files = new QHBoxLayout;
    files->addWidget(new QLabel(QStringLiteral("RMS File:")));
    ListBoxRMSFiles = new QListWidget;
    ListBoxRMSFiles->setObjectName(QStringLiteral("ListBoxRMSFiles"));
    ListBoxRMSFiles->setMaximumHeight(90);
    files->addWidget(ListBoxRMSFiles, 1);
    ButtonAddRemoverms = NewPlainButton(QStringLiteral("RMS Add/Remove"));
    files->addWidget(ButtonAddRemoverms);
    layout->addLayout(files);

    PageControl = new QTabWidget;
    SwitchPagesByKeyboard(this);
    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    auto* fields = new QHBoxLayout;
    // Takes the member pointer by reference, so that one call both creates the edit and stores it
    // in its member. The inner handler captures only this, since it outlives the local names here;
    // BitBtnApply is created further down and is looked up when Enter is pressed.
    const auto field = [&](const QString& caption, QLineEdit*& edit) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(caption));
        edit = new QLineEdit;
        column->addWidget(edit);
        fields->addLayout(column);
        // Enter in a field presses Apply while it is shown.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (BitBtnApply->isVisible())
                BitBtnApplyClick();
        });
    };
    field(QStringLiteral("Nat"), EditNat);
    field(QStringLiteral("FileID"), EditFileID);
    field(QStringLiteral("Certno"), EditCertno);
    field(QStringLiteral("SailNo"), EditSegelnr);
    field(QStringLiteral("Yachtname"), EditBootsname);
    field(QStringLiteral("Class"), EditClass);
    dataLayout->addLayout(fields);
    auto* searchRow = new QHBoxLayout;
    BitBtnReset = NewPlainButton(QStringLiteral("Clear Values"));
    BitBtnSearch = NewPlainButton(QStringLiteral("Search"));
    LabelCount = new QLabel(QStringLiteral("Count:"));
    searchRow->addWidget(BitBtnReset);
    searchRow->addWidget(BitBtnSearch);
    searchRow->addWidget(LabelCount);
    searchRow->addStretch();
    dataLayout->addLayout(searchRow);
    ListViewCertificateSearch = new QTreeWidget;
    ListViewCertificateSearch->setObjectName(QStringLiteral("ListViewCertificateSearch"));
    ListViewCertificateSearch->setRootIsDecorated(false);
    ListViewCertificateSearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListViewCertificateSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewCertificateSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataLayout->addWidget(ListViewCertificateSearch, 1);
    PageControl->addTab(data, QStringLiteral("RMS &Datas"));
    auto* links = new QWidget;
    auto* linksLayout = new QVBoxLayout(links);
    ZrgSettings settings;
    // Read once, when the dialog is built. The caption, the enabling in FormShow and the click all
    // use this copy, so a changed setting shows up only in a newly created dialog.
    m_downloadLink = settings.ReadString(RmsTexte::Section, kLinkKey);
    Button1 = NewPlainButton(QStringLiteral("Download Link: ") + m_downloadLink);
    linksLayout->addWidget(Button1);
    linksLayout->addStretch();
    PageControl->addTab(links, QStringLiteral("RMS &Links"));
    layout->addWidget(PageControl, 1);

    auto* bottom = new QHBoxLayout;
    BitBtnhelp = NewPlainButton(QStringLiteral("Help"));
    BitBtnAbbruch = NewPlainButton(QStringLiteral("Close"));
    BitBtnApply = NewPlainButton(QStringLiteral("Apply"));
    bottom->addWidget(BitBtnhelp);
    bottom->addStretch();
    bottom->addWidget(BitBtnApply);
    bottom->addWidget(BitBtnAbbruch);
    layout->addLayout(bottom);

    connect(ButtonAddRemoverms, &QPushButton::clicked, this, [this] { ButtonAddRemovermsClick(); });
    // Empties the fields only; the rows found and the count stay until the next search.
    connect(BitBtnReset, &QPushButton::clicked, this, [this] {
        for (QLineEdit* edit : {EditNat, EditFileID, EditCertno, EditSegelnr, EditBootsname, EditClass})
            edit->clear();
    });
    connect(BitBtnSearch, &QPushButton::clicked, this, [this] { BitBtnSearchClick(); });
    connect(BitBtnApply, &QPushButton::clicked, this, [this] { BitBtnApplyClick(); });
    connect(BitBtnAbbruch, &QPushButton::clicked, this, [this] { reject(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ListViewCertificateSearch->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        ColumnToSort = column;
        ListViewCertificateSearch->sortItems(column, Qt::AscendingOrder);
    });
}

// Can be called before the dialog is shown, because FormShow leaves these six fields alone.
void TZRGMessbrief07::SetSearch(const TRmsSearch& search)
{
    EditNat->setText(search.nat);
    EditFileID->setText(search.fileID);
    EditCertno->setText(search.certno);
    EditSegelnr->setText(search.segelnr);
    EditBootsname->setText(search.bootsname);
    EditClass->setText(search.klasse);
}

void TZRGMessbrief07::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
}

// Runs at each showing and again after the file list was edited. It starts over: every listed file
// is checked again, whatever the user had unchecked, and the rows found so far are dropped.
void TZRGMessbrief07::FormShow()
{
    ListBoxRMSFiles->clear();
    ZrgSettings settings;
    for (const QString& path : ReadRmsFileList(settings.document())) {
        auto* item = new QListWidgetItem(path, ListBoxRMSFiles);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    ListViewCertificateSearch->clear();
    ListViewCertificateSearch->setColumnCount(14);
    ListViewCertificateSearch->setHeaderLabels(
        {QStringLiteral("File"), QStringLiteral("Nation"), QStringLiteral("FileID"), QStringLiteral("CertNo"),
         QStringLiteral("Date"), QStringLiteral("CertType"), QStringLiteral("Sailno"), QStringLiteral("Name"),
         QStringLiteral("Owner"), QStringLiteral("Class"), QStringLiteral("GP"), QStringLiteral("R/C"),
         QStringLiteral("ReferenceNo"), QStringLiteral("RMSdata")});
    ListViewCertificateSearch->setColumnHidden(kRawColumn, true);
    ListViewCertificateSearch->header()->setSectionsClickable(true);
    ColumnToSort = -1;
    const QUrl link(m_downloadLink);
    // Only a web address from the settings is handed to the system, never a file or a command.
    Button1->setEnabled(link.isValid() && (link.scheme() == u"http" || link.scheme() == u"https"));
}

void TZRGMessbrief07::BitBtnSearchClick()
{
    // The trimmed text is written back, so the fields show just what is searched for.
    for (QLineEdit* edit : {EditNat, EditFileID, EditCertno, EditSegelnr, EditBootsname, EditClass})
        edit->setText(edit->text().trimmed());
    // Counts the listed files, not the checked ones. With files listed but none checked, the
    // search goes on with an empty set of files. Returning here, before the list is cleared, keeps
    // the earlier rows.
    if (ListBoxRMSFiles->count() == 0) {
        m_rf.ui().InfoBox(RmsTexte::NoFiles);
        return;
    }
    ListViewCertificateSearch->clear();
    LabelCount->setText(QStringLiteral("Count:0"));
    TRmsSearch search;
    search.nat = EditNat->text();
    search.fileID = EditFileID->text();
    search.certno = EditCertno->text();
    search.segelnr = EditSegelnr->text();
    search.bootsname = EditBootsname->text();
    search.klasse = EditClass->text();
    QList<TRmsFileLines> files;
    for (int i = 0; i < ListBoxRMSFiles->count(); ++i) {
        const QListWidgetItem* item = ListBoxRMSFiles->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString path = item->text();
        // A path that is gone or names a folder is reported and skipped, and so is a file that
        // fails to read below; the other files are still searched.
        if (!QFileInfo(path).isFile()) {
            m_rf.ui().InfoBox(RmsTexte::FileNotFound + path);
            continue;
        }
        TRmsFileLines file;
        file.fileName = QFileInfo(path).fileName();
        QString error;
        QStringList cutLines;
        if (!ReadRmsSearchLines(path, search, file.lines, error, &cutLines)) {
            m_rf.ui().ErrorBox(QStringLiteral("%1: %2").arg(path, error));
            continue;
        }
        // Cut lines only bring up a message; the file still takes part in the search with the
        // lines that were read.
        if (!cutLines.isEmpty())
            m_rf.ui().ErrorBox(RmsCutLinesText(path, cutLines));
        files.append(file);
    }
    // Set only after the reading loop, because that loop can open message boxes, which should not
    // appear under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<TRmsHit> hits = SearchRmsLines(files, search);
    for (const TRmsHit& hit : hits) {
        // The order must match the header labels: the file name in column 0, then the cells from
        // RmsResultCells, then the raw line. Those cells have to number 12, since 1 + 12 puts the
        // raw line at index 13, where Apply reads it.
        QStringList cells{hit.fileName};
        cells += RmsResultCells(hit.line);
        cells.append(hit.line);
        // The item adds itself to the tree passed as its parent, and the tree then owns it, so
        // clearing the list deletes it.
        new TLocaleSortedTreeItem(ListViewCertificateSearch, cells);
    }
    LabelCount->setText(QStringLiteral("Count:") + QString::number(hits.size()));
    for (int c = 0; c < kRawColumn; ++c)
        ListViewCertificateSearch->resizeColumnToContents(c);
    QApplication::restoreOverrideCursor();
}

void TZRGMessbrief07::BitBtnApplyClick()
{
    RmsLineOutput.clear();
    QList<QTreeWidgetItem*> selected;
    for (int i = 0; i < ListViewCertificateSearch->topLevelItemCount(); ++i)
        if (ListViewCertificateSearch->topLevelItem(i)->isSelected())
            selected.append(ListViewCertificateSearch->topLevelItem(i));
    // With nothing selected, the dialog closes as rejected after the message, and the caller gets
    // an empty line.
    if (selected.isEmpty()) {
        m_rf.ui().InfoBox(RmsTexte::NoneSelected);
        reject();
        return;
    }
    // The rows were gathered from the top, so this is the uppermost selected one in the current
    // sorting, not the one clicked first.
    RmsLineOutput = selected[0]->text(kRawColumn);
    if (selected.size() > 1) {
        RMSdatatype rms;
        ParseRMSLine(selected[1]->text(kRawColumn), rms);
        m_rf.SetRMSDataToID(rms, m_rf.NewMeldungID());
    }
    accept();
}

void TZRGMessbrief07::ButtonAddRemovermsClick()
{
    try {
        RunRmsFileAddRemove(m_rf.ui(), this);
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(QStringLiteral("Create Add/Remove IMS Files: ") + e.message());
    }
    // Runs after an error too, so that the list shown matches what the settings hold now.
    FormShow();
}

// Tests the scheme again, so that opening the link does not rest on the button having been
// disabled: a link with the scheme file or ftp does nothing here.
void TZRGMessbrief07::Button1Click()
{
    const QUrl link(m_downloadLink);
    if (link.isValid() && (link.scheme() == u"http" || link.scheme() == u"https"))
        OpenUrl(link);
}

// Returns the raw line of the chosen certificate, or an empty string if the dialog was closed
// without Apply. With apply false the button is hidden and Enter in a field does nothing through
// it, so the dialog serves for looking only. A fontSize of 0 or less keeps the font as it is.
QString OpenOrcCertificateSearch(TData_RaceFile& raceFile, const TRmsSearch& presets, bool apply, int fontSize)
{
    TZRGMessbrief07* w = FindOrCreateForm(ZRGMessbrief07, raceFile);
    w->SetSearch(presets);
    w->BitBtnApply->setVisible(apply);
    w->BitBtnApply->setDefault(apply);
    if (fontSize > 0)
        SetFormFontSize(w, fontSize);
    const int result = ExecModal(*w);
    // The line is copied out before the delete because RmsLineOutput belongs to the window.
    // Deleting the window also resets the QPointer that refers to it, so the next call starts with
    // a new dialog.
    const QString line = result == QDialog::Accepted ? w->RmsLineOutput : QString();
    delete w;
    return line;
}
