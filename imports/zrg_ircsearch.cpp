/*
 * Searches the lines of one IRC certificate file and shows the hits in a list the user picks from.
 * The path comes from the settings when the dialog is shown, LoadFile reads that file into
 * StringList, and Search filters those lines in memory, so a load has to come before a search.
 * Each row carries its raw line in a hidden column, and Apply works from that column, not from the
 * visible cells. The uppermost chosen line goes to the opener through IRCLineOutput, while the
 * dialog itself stores the other chosen lines as new entries if the user agrees.
 */
#include "imports/zrg_ircsearch.h"

#include "core/certificates.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/textlistfile.h"
#include "gui/activationwatch.h"
#include "gui/filedialogs.h"
#include "core/zrgsettings.h"
#include "gui/localesortedtreeitem.h"
#include "gui/windowhelpers.h"
#include "imports/ircsearch.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<TZRGIRCSearch> ZRGIRCSearch;

namespace {

const QString kSection = QStringLiteral("OSTRELNG");
const QString kIrcFile = QStringLiteral("ZRG_IRCFile");
// Serves both as the index of the hidden raw-line column and as the number of visible columns: 0
// to 6 are shown, 7 is not.
constexpr int kIrcDataColumn = 7;

} // namespace

TZRGIRCSearch::TZRGIRCSearch(TData_RaceFile& raceFile, QWidget* parent) : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGIRCSearch"));
    setWindowTitle(QStringLiteral("Ostrel RS  IRC Search"));
    CreateControls();
}

void TZRGIRCSearch::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    EditFile = new QLineEdit;
    EditFile->setObjectName(QStringLiteral("EditFile"));
    SpeedButton1 = new QToolButton;
    SpeedButton1->setText(QStringLiteral("..."));
    fileRow->addWidget(EditFile, 1);
    fileRow->addWidget(SpeedButton1);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("File:"), fileRow);
    EditCertno = new QLineEdit;
    EditCertno->setObjectName(QStringLiteral("EditCertno"));
    EditSailno = new QLineEdit;
    EditSailno->setObjectName(QStringLiteral("EditSailno"));
    EditBoatname = new QLineEdit;
    EditBoatname->setObjectName(QStringLiteral("EditBoatname"));
    fields->addRow(QStringLiteral("Cert. No:"), EditCertno);
    fields->addRow(QStringLiteral("Sailno:"), EditSailno);
    fields->addRow(QStringLiteral("Boatname"), EditBoatname);
    layout->addLayout(fields);

    auto* searchButtons = new QHBoxLayout;
    BitBtnAll = new QPushButton(QStringLiteral("Search All"));
    BitBtnSearch = new QPushButton(QStringLiteral("Search"));
    BitBtnClearSearch = new QPushButton(QStringLiteral("Clear"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take over Enter. Switching that off leaves Apply as the default button.
    for (QPushButton* button : {BitBtnAll, BitBtnSearch, BitBtnClearSearch}) {
        button->setAutoDefault(false);
        searchButtons->addWidget(button);
    }
    searchButtons->addStretch();
    layout->addLayout(searchButtons);

    ListViewCertificateSearch = new QTreeWidget;
    ListViewCertificateSearch->setObjectName(QStringLiteral("ListViewCertificateSearch"));
    ListViewCertificateSearch->setRootIsDecorated(false);
    ListViewCertificateSearch->setHeaderLabels({QStringLiteral("CertNo"), QStringLiteral("SailNo"),
                                                QStringLiteral("BoatName"), QStringLiteral("ValidDate"),
                                                QStringLiteral("TCC"), QStringLiteral("ShortHanded"),
                                                QStringLiteral("NonSpi"), QStringLiteral("IRCdata")});
    ListViewCertificateSearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListViewCertificateSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListViewCertificateSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewCertificateSearch->header()->setSectionsClickable(true);
    ListViewCertificateSearch->setColumnHidden(kIrcDataColumn, true);
    layout->addWidget(ListViewCertificateSearch, 1);

    auto* bottom = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Help"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setEnabled(false); // the help button has no page
    ProgressBar = new QProgressBar;
    ProgressBar->hide();
    BitBtnAbbruch = new QPushButton(QStringLiteral("Close"));
    BitBtnAbbruch->setAutoDefault(false);
    BitBtnApply = new QPushButton(QStringLiteral("Apply"));
    BitBtnApply->setDefault(true);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(ProgressBar, 1);
    bottom->addWidget(BitBtnAbbruch);
    bottom->addWidget(BitBtnApply);
    layout->addLayout(bottom);
    ResizeWithinScreen(this, QSize(820, 520));

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(BitBtnAll, &QPushButton::clicked, this, [this] { BitBtnAllClick(); });
    connect(BitBtnSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(BitBtnClearSearch, &QPushButton::clicked, this, [this] { BitBtnClearSearchClick(); });
    connect(BitBtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnApply, &QPushButton::clicked, this, [this] { BitBtnApplyClick(); });
    connect(ListViewCertificateSearch->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ListViewColumnClick(column); });
    m_activation = new TActivationWatch(this);
    // The search runs again when the window comes up or back from another window, never on the return
    // from its own message box: that would replace the list shown with one for texts not yet searched.
    m_activation->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::OtherWindowActive,
                               TActivationWatch::Keep::Nothing);
}

// Fills StringList before the window becomes active, because the search started by FormActivate
// reads it. Clearing the list drops the rows of an earlier showing, while the three search fields
// keep their text.
void TZRGIRCSearch::showEvent(QShowEvent* e)
{
    EditFile->setText(ZrgSettings().ReadString(kSection, kIrcFile));
    LoadFile();
    ListViewCertificateSearch->clear();
    QDialog::showEvent(e);
}

// Tests for the file first because Search answers a missing one with an error box, which would
// otherwise come up at each activation. ShowAll is reset so that this search goes by the fields.
void TZRGIRCSearch::FormActivate()
{
    ShowAll = false;
    if (QFileInfo::exists(EditFile->text()))
        Search();
}

// StringList is emptied before reading, so after a failed read the next search finds no lines
// instead of those of the file loaded before.
void TZRGIRCSearch::LoadFile()
{
    StringList.clear();
    TTextListFile file;
    QString error;
    if (!ReadTextListFile(EditFile->text(), file, &error)) {
        m_rf.ui().ErrorBox(error);
        return;
    }
    StringList = file.lines;
}

void TZRGIRCSearch::Search()
{
    // Override cursors stack up in Qt, so each branch below must restore exactly once. Both do so
    // before they open an error box, which would otherwise appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListViewCertificateSearch->clear();
    const QString fileName = EditFile->text();
    if (!QFileInfo::exists(fileName)) {
        QApplication::restoreOverrideCursor();
        m_rf.ui().ErrorBox(QStringLiteral("File not found: ") + fileName);
    } else {
        TIrcSearchCriteria criteria{EditCertno->text(), EditSailno->text(), EditBoatname->text(), ShowAll};
        ProgressBar->setRange(0, IrcSearchProgressEnd(criteria, StringList.size()));
        ProgressBar->setValue(0);
        ProgressBar->show();
        int progress = 0;
        QList<int> cut;
        // The result holds indexes into StringList, so the list must not change until the rows are
        // built. The callback moves the bar one step per call, towards the end that
        // IrcSearchProgressEnd worked out for the same criteria.
        const QList<int> found = SearchIrcLines(StringList, criteria, [&] { ProgressBar->setValue(++progress); }, &cut);
        for (int index : found) {
            const QString& line = StringList[index];
            IRCdatatype data;
            ParseIRCLine(line, data);
            auto* item = new TLocaleSortedTreeItem(ListViewCertificateSearch);
            const QStringList cells{data.CertNo, data.SailNo, data.BoatName, data.ValidDate,
                                    data.TCC,    data.tccShortHanded, data.TCCNonspi};
            for (int column = 0; column < cells.size(); ++column)
                item->setText(column, cells[column].trimmed());
            // The line is kept untrimmed and whole because Apply parses it again or hands it on;
            // the cells above hold only seven trimmed values.
            item->setText(kIrcDataColumn, line);
        }
        QApplication::restoreOverrideCursor();
        if (!cut.isEmpty())
            m_rf.ui().ErrorBox(IrcCutLinesText(fileName, cut));
    }
    for (int column = 0; column < kIrcDataColumn; ++column)
        ListViewCertificateSearch->resizeColumnToContents(column);
    ListViewCertificateSearch->setColumnHidden(kIrcDataColumn, true);
    ProgressBar->hide();
    // ShowAll counts for one run only: after "Search All", the next press of "Search" goes by the
    // fields again.
    ShowAll = false;
}

void TZRGIRCSearch::SpeedButton1Click()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.title = QStringLiteral("IRC");
    request.folder = QFileInfo(EditFile->text()).absolutePath();
    request.filter = QStringLiteral("IRC (*.csv)");
    const QString chosen = FileDialogs().ChooseFile(request);
    if (chosen.isEmpty())
        return;
    // The field is set first because LoadFile and Search both take the path from it. The path is
    // also written to the settings, where showEvent looks for it at the next showing. If saving
    // fails, the error is shown and the chosen file is still loaded and searched.
    EditFile->setText(chosen);
    ZrgSettings settings;
    settings.WriteString(kSection, kIrcFile, chosen);
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    LoadFile();
    Search();
}

void TZRGIRCSearch::BitBtnAllClick()
{
    ShowAll = true;
    Search();
}

void TZRGIRCSearch::BitBtnClearSearchClick()
{
    EditCertno->clear();
    EditSailno->clear();
    EditBoatname->clear();
    Search();
}

void TZRGIRCSearch::BitBtnApplyClick()
{
    IRCLineOutput.clear();
    // The rows chosen now, in list order.
    QStringList chosen;
    // Going through the rows from the top makes the uppermost selected row the first one, whatever
    // order they were clicked in. Sorting by a column can therefore change which certificate goes
    // to the opener.
    for (int row = 0; row < ListViewCertificateSearch->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = ListViewCertificateSearch->topLevelItem(row);
        if (item->isSelected())
            chosen.append(item->text(kIrcDataColumn));
    }
    if (chosen.isEmpty()) {
        m_rf.ui().InfoBox(QStringLiteral("No certificate was selected."));
        return;
    }
    IRCLineOutput = chosen.first();
    // With three rows chosen, the first goes to the opener, and after a yes the second and third
    // each get an ID of their own from NewMeldungID. After a no, only the first is used.
    if (chosen.size() > 1
        && m_rf.ui().QuestionYesNo(QStringLiteral("Import multiple selections? (Yachts other than the first "
                                                  "selected will become new entries)"))) {
        // An error ends the loop, so the remaining lines are not imported. The dialog still closes
        // as accepted, since the opener's line is already set.
        try {
            for (qsizetype i = 1; i < chosen.size(); ++i) {
                IRCdatatype data;
                ParseIRCLine(chosen[i], data);
                m_rf.SetIRCDataToID(data, m_rf.NewMeldungID());
            }
        } catch (const EZrgError& e) {
            m_rf.ui().ErrorBox(e.message());
        }
    }
    accept();
}

// A click sorts once and always ascending, so a second click on the same column does not reverse
// it. Sorting is not switched on for the list itself, so the rows of a later search stand in the
// order the search returns them.
void TZRGIRCSearch::ListViewColumnClick(int column)
{
    ColumnToSort = column;
    ListViewCertificateSearch->sortItems(column, Qt::AscendingOrder);
}
