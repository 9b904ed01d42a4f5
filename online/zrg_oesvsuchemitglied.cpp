/*
 * Builds a modal dialog that looks up a federation member by name and hands the chosen one back as
 * a value. A search takes two requests in a row: the login is checked first, and the name search
 * starts only if that succeeds. Found members fill a grid, choosing a row copies it into edit
 * fields, and taking over reads those fields, so changes made there by hand count. The request now
 * running and the searching flag are shared by both steps, and closing the dialog cancels
 * whichever request is under way. The answers arrive through callbacks, which first check that the
 * dialog still exists.
 */
#include "online/zrg_oesvsuchemitglied.h"

#include "core/coreui.h"
#include "gui/transferprogress.h"
#include "core/zrgsettings.h"
#include "online/oesvconnector.h"
#include "online/oesvmembersearch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kMsgLeer = QStringLiteral("Vorname und Name dürfen nicht leer sein!");
// %1 is filled with the text from OeSVSupportContact, so the sentence has to read well with a name
// as well as with the fallback wording.
const QString kMsgAccount = QStringLiteral("OeSV Account ungültig. Bitte melde dich bei %1!");
const QString kLizenzenVorgabe = QStringLiteral("-> kommt noch :-)");

// Puts the label in row 0 and its field in row 1 of the same grid column, so each call with a new
// column number adds one label and field pair. Both widgets get the parent directly, which makes
// it their owner even before the layout is installed.
QLineEdit* NewLabelledField(const QString& label, const QString& name, QGridLayout* grid, int column, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    grid->addWidget(new QLabel(label, parent), 0, column);
    grid->addWidget(edit, 1, column);
    return edit;
}

} // namespace

// The setting is trimmed before the test, so a value of blanks only counts as unset and gives
// "deinem Support".
QString OeSVSupportContact()
{
    const QString contact = ZrgSettings().ReadString(QStringLiteral("OeSV"), QStringLiteral("Support")).trimmed();
    return contact.isEmpty() ? QStringLiteral("deinem Support") : contact;
}

TZRGoesvsuchemitglied::TZRGoesvsuchemitglied(CoreUi& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("ZRGoesvsuchemitglied"));
    setWindowTitle(QStringLiteral("Ostrel RS OeSV Mitglied suchen"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Suchen OeSV Mitglied"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* note = new QLabel(QStringLiteral("(nur mit Internetverbindung möglich)"), this);
    note->setStyleSheet(QStringLiteral("color: grey; font-size: small;"));
    EditSuchVorname = new QLineEdit(this);
    EditSuchVorname->setObjectName(QStringLiteral("EditSuchVorname"));
    EditSuchName = new QLineEdit(this);
    EditSuchName->setObjectName(QStringLiteral("EditSuchName"));
    BitBtnSuch = new QPushButton(QStringLiteral("Suchen"), this);
    BitBtnSuch->setObjectName(QStringLiteral("BitBtnSuch"));
    // In a dialog, Enter also presses an auto-default button. With that turned off on all three
    // buttons, Enter in a search field starts the search through returnPressed alone, and Enter in
    // a result field does not close the dialog.
    BitBtnSuch->setAutoDefault(false);
    LabelSuchErgebnis = new QLabel(this);
    LabelSuchErgebnis->setObjectName(QStringLiteral("LabelSuchErgebnis"));
    ProgressBarSuche = new QProgressBar(this);
    ProgressBarSuche->hide();
    left->addWidget(heading);
    left->addWidget(note);
    left->addWidget(new QLabel(QStringLiteral("Vorname:"), this));
    left->addWidget(EditSuchVorname);
    left->addWidget(new QLabel(QStringLiteral("Name: "), this));
    left->addWidget(EditSuchName);
    left->addWidget(BitBtnSuch);
    left->addWidget(LabelSuchErgebnis);
    left->addWidget(ProgressBarSuche);
    left->addStretch(1);
    top->addLayout(left);

    // The grid and the detail fields share this one widget, so a single hide or show switches the
    // whole result area.
    PanelSuchErg = new QWidget(this);
    auto* result = new QVBoxLayout(PanelSuchErg);
    StringGridOeSV = new QTableWidget(0, 8, PanelSuchErg);
    StringGridOeSV->setObjectName(QStringLiteral("StringGridOeSV"));
    StringGridOeSV->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("AdrID"), QStringLiteral("Vorname"),
                                               QStringLiteral("Name"), QStringLiteral("Club"), QString(), QString(),
                                               QString()});
    StringGridOeSV->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridOeSV->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridOeSV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridOeSV->verticalHeader()->hide();
    const int widths[] = {30, 60, 120, 120, 80};
    for (int c = 0; c < 5; ++c)
        StringGridOeSV->setColumnWidth(c, widths[c]);
    // Columns 5 to 7 hold data without being shown. StringGridOeSVSelectCell reads the year field
    // from hidden column 5, so the columns must stay in the grid and keep their order.
    for (int c = 5; c < 8; ++c)
        StringGridOeSV->setColumnHidden(c, true);
    result->addWidget(StringGridOeSV, 1);
    auto* details = new QGridLayout;
    EditSteuermann = NewLabelledField(QStringLiteral("Name"), QStringLiteral("EditSteuermann"), details, 0, PanelSuchErg);
    EditVorname = NewLabelledField(QStringLiteral("Vorname"), QStringLiteral("EditVorname"), details, 1, PanelSuchErg);
    EditKV = NewLabelledField(QStringLiteral("OeSV ID"), QStringLiteral("EditKV"), details, 2, PanelSuchErg);
    EditJahrgang = NewLabelledField(QStringLiteral("Jahrgang"), QStringLiteral("EditJahrgang"), details, 3, PanelSuchErg);
    EditClubKz = NewLabelledField(QStringLiteral("Club"), QStringLiteral("EditClubKz"), details, 4, PanelSuchErg);
    EditLizenzen = NewLabelledField(QStringLiteral("Lizenzen"), QStringLiteral("EditLizenzen"), details, 5, PanelSuchErg);
    EditLizenzen->setReadOnly(true);
    EditLizenzen->setText(kLizenzenVorgabe);
    result->addLayout(details);
    top->addWidget(PanelSuchErg, 1);
    outer->addLayout(top, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtnOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setAutoDefault(false);
    BitBtnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    BitBtnAbbruch->setObjectName(QStringLiteral("BitBtnAbbruch"));
    BitBtnAbbruch->setAutoDefault(false);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnAbbruch);
    outer->addLayout(buttons);
    resize(760, 420);

    connect(BitBtnSuch, &QPushButton::clicked, this, &TZRGoesvsuchemitglied::BitBtnSuchClick);
    connect(EditSuchVorname, &QLineEdit::returnPressed, this, &TZRGoesvsuchemitglied::BitBtnSuchClick);
    connect(EditSuchName, &QLineEdit::returnPressed, this, &TZRGoesvsuchemitglied::BitBtnSuchClick);
    connect(BitBtnOK, &QPushButton::clicked, this, &TZRGoesvsuchemitglied::BitBtnOKClick);
    connect(BitBtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    // Reacts to the current cell, not to clicks, so moving with the arrow keys picks a member too.
    connect(StringGridOeSV, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { StringGridOeSVSelectCell(row); });
}

void TZRGoesvsuchemitglied::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Accepting, rejecting and closing the dialog all pass through here, which makes it the one place
// to stop a request. The callback may then report OeSVCancelled, which both search steps treat as
// a silent end without a message.
void TZRGoesvsuchemitglied::done(int result)
{
    // A search still under way is not wanted any more.
    if (m_request)
        m_request->cancel();
    QDialog::done(result);
}

// Returns the dialog to its state before a search, with no result area, result line or rows. The
// edit fields are left alone, because RunOeSVMemberSearch fills them before the dialog is shown.
void TZRGoesvsuchemitglied::FormShow()
{
    PanelSuchErg->hide();
    LabelSuchErgebnis->hide();
    BitBtnOK->hide();
    StringGridOeSV->setRowCount(0);
}

void TZRGoesvsuchemitglied::ShowResultLine(const QString& text, bool good)
{
    LabelSuchErgebnis->setText(text);
    LabelSuchErgebnis->setStyleSheet(good ? QStringLiteral("color: green; font-size: small;")
                                          : QStringLiteral("color: red; font-size: small;"));
    LabelSuchErgebnis->show();
}

// Called once for the login check and once for the member search. The second call replaces the
// handle, so done() cancels the request that is really running. A null handle is stored as well,
// but there is nothing to connect.
void TZRGoesvsuchemitglied::Follow(const TSoapCallHandle& call)
{
    m_request = call;
    if (!call)
        return;
    ShowTransferProgress(ProgressBarSuche, 0, -1);
    // The progress bar is the context object, so the connection ends when the bar is destroyed
    // along with the dialog.
    connect(call, &TSoapCall::progress, ProgressBarSuche,
            [this](qint64 done, qint64 total) { ShowTransferProgress(ProgressBarSuche, done, total); });
}

// The flag stays set from the start of the login check until the member search has answered, so
// every path that ends a search has to call this with false, or the search fields stay locked.
void TZRGoesvsuchemitglied::SetSearching(bool searching)
{
    m_searching = searching;
    ProgressBarSuche->setVisible(searching);
    BitBtnSuch->setEnabled(!searching);
    EditSuchVorname->setEnabled(!searching);
    EditSuchName->setEnabled(!searching);
}

// One filled field is enough, since the message appears only if both are blank after trimming. The
// OK button is hidden before that test, so an earlier result can't be taken over after a new
// attempt, even a refused one.
void TZRGoesvsuchemitglied::BitBtnSuchClick()
{
    if (m_searching)
        return;
    BitBtnOK->hide();
    if (EditSuchVorname->text().trimmed().isEmpty() && EditSuchName->text().trimmed().isEmpty()) {
        m_ui.InfoBox(kMsgLeer);
        return;
    }
    SetSearching(true);
    QPointer<TZRGoesvsuchemitglied> guard(this);
    Follow(getOeSVConnector()->checkUserCredentials(OeSVUser, OeSVPW, [guard](int code, const QString& errorText) {
        if (!guard)
            return;
        // The order of the tests matters. A cancel ends quietly, a code with a failure text shows
        // that text, and any other code except OeSVDone is reported as an invalid account. On
        // OeSVDone the searching state is kept on, because Search continues at once.
        if (code == OeSVCancelled) {
            guard->SetSearching(false);
            return;
        }
        const QString failure = OeSVFailureMessage(code, errorText);
        if (!failure.isEmpty()) {
            // The search is ended before the box opens, so the fields are already usable again
            // when the user has read it.
            guard->SetSearching(false);
            guard->m_ui.ErrorBox(failure);
            return;
        }
        if (code != OeSVDone) {
            guard->SetSearching(false);
            guard->m_ui.InfoBox(kMsgAccount.arg(OeSVSupportContact()));
            return;
        }
        guard->Search();
    }));
}

// Second half of a search, reached only after a successful login check and with the searching
// state still on. Its callback switches that state off before looking at the reply, so success,
// failure, cancel and an empty list all release the fields.
void TZRGoesvsuchemitglied::Search()
{
    LabelSuchErgebnis->clear();
    LabelSuchErgebnis->show();
    // The search call below takes only the names and the callback, so the login is set beforehand.
    setOeSVCredentials(OeSVUser, OeSVPW);
    QPointer<TZRGoesvsuchemitglied> guard(this);
    Follow(getOeSVConnector()->searchPerson(
        EditSuchVorname->text(), EditSuchName->text(), [guard](const TOeSVReply<Coesv_MitgliedListe>& reply) {
            if (!guard)
                return;
            TZRGoesvsuchemitglied& d = *guard;
            d.SetSearching(false);
            if (reply.code == OeSVCancelled)
                return;
            const TMemberSearchLine line = MemberSearchResultLine(reply.code, int(reply.list.size()));
            if (reply.code != OeSVDone) {
                d.PanelSuchErg->hide();
                d.ShowResultLine(line.text, line.good);
                return;
            }
            if (reply.list.isEmpty()) {
                d.ShowResultLine(line.text, line.good);
                d.BitBtnOK->hide();
                d.PanelSuchErg->hide();
                return;
            }
            {
                // Refilling can change the current cell. With the grid's signals blocked,
                // StringGridOeSVSelectCell does not run on half-filled rows, overwrite the fields
                // or enable the OK button.
                const QSignalBlocker blocker(d.StringGridOeSV);
                // Going through zero rows drops the old items, so no cell of an earlier result can
                // remain in a reused row.
                d.StringGridOeSV->setRowCount(0);
                d.StringGridOeSV->setRowCount(reply.list.size());
                int row = 0;
                for (const Coesv_MitgliedDO& m : reply.list) {
                    const QStringList cells = MemberSearchRow(row, m);
                    for (int c = 0; c < cells.size(); ++c)
                        d.StringGridOeSV->setItem(row, c, new QTableWidgetItem(cells.at(c)));
                    ++row;
                }
                d.StringGridOeSV->clearSelection();
                // No row is current after filling, so choosing even the first row counts as a
                // change and reaches the selection handler. BitBtnOKClick also relies on this, as
                // it refuses a current row below 0.
                d.StringGridOeSV->setCurrentCell(-1, -1);
            }
            d.ShowResultLine(line.text, line.good);
            d.PanelSuchErg->show();
            d.BitBtnOK->show();
            // Taking over needs a chosen member.
            d.BitBtnOK->setEnabled(false);
        }));
}

// Copies the row by column position: 1 to the ID, 2 first name, 3 name, 4 club and 5 year. For row
// 2 of a three-row grid the fields are filled, while -1 or 3 leaves them as they are. A cell
// without an item gives an empty text.
void TZRGoesvsuchemitglied::StringGridOeSVSelectCell(int row)
{
    if (row < 0 || row >= StringGridOeSV->rowCount())
        return;
    auto cell = [&](int column) {
        const QTableWidgetItem* item = StringGridOeSV->item(row, column);
        return item ? item->text() : QString();
    };
    EditKV->setText(cell(1));
    EditVorname->setText(cell(2));
    EditSteuermann->setText(cell(3));
    EditClubKz->setText(cell(4));
    EditJahrgang->setText(cell(5));
    EditLizenzen->clear();
    BitBtnOK->setEnabled(true);
}

void TZRGoesvsuchemitglied::BitBtnOKClick()
{
    if (m_searching || StringGridOeSV->currentRow() < 0)
        return;
    // The values are assigned by position, so their order must match the members of TOeSVMember.
    m_result = TOeSVMember{EditSteuermann->text(), EditVorname->text(), EditKV->text(),
                           EditJahrgang->text(), EditClubKz->text(), EditLizenzen->text()};
    accept();
}

// Blocks until the dialog is closed and returns nothing unless a member was taken over. The dialog
// lives on the stack, so an answer can come after it is gone, which is why the callbacks hold a
// QPointer.
std::optional<TOeSVMember> RunOeSVMemberSearch(CoreUi& ui, QWidget* parent, const QString& user,
                                               const QString& password, const TOeSVMemberSearchPresets& presets)
{
    TZRGoesvsuchemitglied dialog(ui, parent);
    dialog.OeSVUser = user;
    dialog.OeSVPW = password;
    // These two presets go into the result fields, which stay hidden until a search finds someone
    // and are overwritten once a row is chosen. The other two prefill the search itself.
    dialog.EditKV->setText(presets.KV);
    dialog.EditSteuermann->setText(presets.Steuermann);
    dialog.EditSuchVorname->setText(presets.SuchVorname);
    dialog.EditSuchName->setText(presets.SuchName);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Result();
}
