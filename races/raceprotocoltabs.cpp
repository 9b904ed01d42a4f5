/*
 * Builds the two tabs of the race window and moves values between their widgets and the race file.
 * The page entry methods set m_race and fill the fields; until a race of 1 or higher is set, edits
 * store nothing. Typed input then takes one of two ways. Plain texts, combo boxes and the spin box
 * go through GlobalChange straight to the file, while dates, times, course length and weighting
 * wait for a TFieldCommit, which can refuse them. The group grid has its own delegate, which calls
 * back into the tab to read and store cells.
 */
#include "races/raceprotocoltabs.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"
#include "gui/commitrule.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "races/editmasks.h"
#include "races/raceprotocol.h"
#include "races/resultcorrection.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <climits>

namespace {

// Rows 6 to 8 hold the group start, the first finish and the last finish. The same number is the
// offset into kGroupTimeKeys, so rows, labels and keys must move together.
constexpr int kFirstEditableRow = 6;
constexpr int kIdRow = 1;

QString DateMask(TData_RaceFile& rf)
{
    return FormMaskToQtMask(RegattaDateFormat(rf) == u"dd.mm.yyyy" ? QStringLiteral("!99/99/0000;1;_")
                                                                  : QStringLiteral("!0000-99-99;1;_"),
                            u'.');
}

// The grid's editor: a line edit with the date-and-time mask. The typed time is stored when the cell is
// left or Enter is pressed, and only a time a clock shows; Esc leaves cell and file as they were.
class GroupTimeDelegate : public TCommittingDelegate {
public:
    GroupTimeDelegate(TRaceProtocolTab* tab, CoreUi& ui) : TCommittingDelegate(ui, tab), m_tab(tab) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new TMaskedEdit(FormMaskToQtMask(QStringLiteral("00.00.0000 00:00:00;1;_")), parent);
        edit->setFrame(false);
        return edit;
    }
    // The text comes from the tab and not from the model, because an empty start cell opens with
    // the race's start as a proposal. The cast holds because createEditor builds a line edit.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(m_tab->GridStartzeitenEditorText(index.row(), index.column()));
        edit->setCursorPosition(0);
    }
    QString Refusal(const QModelIndex&, const QString& text) const override
    {
        // An emptied cell clears the group's time; anything else must be a whole date and time, or the
        // group's stored time would be lost for a half-typed one.
        if (IsTypedTimeEmpty(text))
            return QString();
        // Three tests in turn: a part out of range, a time not fully typed, and a text that does
        // not convert. Trimming comes before section, or a trailing blank would leave an empty
        // last piece; "01.05.2024 10:00:00" yields "10:00:00".
        QString stored;
        if (IsTypedTimeOutOfRange(text, true) || !IsTypedTimeWhole(text.trimmed().section(u' ', -1))
            || DateTimeTextToFileFormat(text, stored) != 0)
            return OutOfRangeTimeMessage(text, true);
        // The stored form would count a day its month lacks on into the next month.
        if (!DayFitsItsMonth(text))
            return NotADateMessage(text);
        return QString();
    }
    // The model is left unused: the tab stores the time under the group's key and updates the cell
    // itself.
    void Write(QAbstractItemModel*, const QModelIndex& index, const QString& text) const override
    {
        m_tab->GridStartzeitenSetEditText(index.row(), index.column(), text);
    }

private:
    TRaceProtocolTab* m_tab;
};

QLineEdit* DateEdit(TData_RaceFile& rf, QWidget* parent)
{
    return new TMaskedEdit(DateMask(rf), parent);
}

QLineEdit* TimeEdit(QWidget* parent)
{
    return new TMaskedEdit(FormMaskToQtMask(QStringLiteral("!90:00:00;1;_")), parent);
}

QWidget* Pair(QWidget* parent, QWidget* a, QWidget* b)
{
    // Adding the widgets to the layout makes `pair` their parent, whatever parent they were
    // created with. The stretch keeps them together on the left.
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch();
    return pair;
}

QComboBox* YesNoCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // The order is fixed: index 0 is yes and index 1 is no, which TabSheetOptionenEnter and the
    // options tab's GlobalChange rely on.
    combo->addItems({QStringLiteral("Ja"), QStringLiteral("Nein")});
    return combo;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Protocol

TRaceProtocolTab::TRaceProtocolTab(TData_RaceFile& rf, QWidget* parent) : QWidget(parent), m_rf(rf)
{
    auto* layout = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    EditName = new QLineEdit(this);
    EditName->setReadOnly(true);
    EditStartDate = DateEdit(rf, this);
    EditStartTime = TimeEdit(this);
    EditFirstDate = DateEdit(rf, this);
    EditFirstTime = TimeEdit(this);
    EditLastDate = DateEdit(rf, this);
    EditLastTime = TimeEdit(this);
    EditWindr = new QLineEdit(this);
    EditWinds = new QLineEdit(this);
    EditWetter = new QLineEdit(this);
    EditBahnl = new QLineEdit(this);
    SpinEditFixDNF = new QSpinBox(this);
    // QSpinBox starts with the range 0 to 99 and would clamp a stored value outside it.
    SpinEditFixDNF->setRange(INT_MIN, INT_MAX);
    LabelFixDNF = new QLabel(QStringLiteral("fester Wert (DNF, DNS, DSQ,,...)"), this);
    LabelDayRace = new QLabel(QStringLiteral("Tages Wettfahrt / DayRace"), this);
    DayRace = new QLabel(this);
    LabelGeschwindigkeit = new QLabel(QStringLiteral("Durchschn. Geschwindigkeit:"), this);
    Geschwindigkeit = new QLabel(this);
    BitBtnGeschwindigkeit = new QPushButton(QStringLiteral("Aktualisieren"), this);
    form->addRow(QStringLiteral("Wettfahrtname:"), EditName);
    form->addRow(QStringLiteral("Startzeit"), Pair(this, EditStartDate, EditStartTime));
    form->addRow(QStringLiteral("Zielzeit Platz 1"), Pair(this, EditFirstDate, EditFirstTime));
    form->addRow(QStringLiteral("Zielzeit Letzter"), Pair(this, EditLastDate, EditLastTime));
    form->addRow(LabelDayRace, DayRace);
    form->addRow(QStringLiteral("Windrichtung"), EditWindr);
    form->addRow(QStringLiteral("Windstärke"), EditWinds);
    form->addRow(QStringLiteral("Wetter"), EditWetter);
    form->addRow(QStringLiteral("Bahnlänge (sm)"), EditBahnl);
    form->addRow(LabelFixDNF, SpinEditFixDNF);
    form->addRow(LabelGeschwindigkeit, Pair(this, Geschwindigkeit, BitBtnGeschwindigkeit));
    layout->addLayout(form);

    PanelGruppen = new QGroupBox(QStringLiteral("Gruppen"), this);
    auto* groups = new QVBoxLayout(PanelGruppen);
    GridStartzeiten = new QTableWidget(PanelGruppen);
    GridStartzeiten->horizontalHeader()->setVisible(false);
    GridStartzeiten->verticalHeader()->setVisible(false);
    GridStartzeiten->setItemDelegate(new GroupTimeDelegate(this, rf.ui()));
    GridStartzeiten->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed);
    groups->addWidget(GridStartzeiten);
    layout->addWidget(PanelGruppen, 1);

    // Plain texts are stored as typed, so the file always holds what the field shows; dates, times and the
    // course length when the field is left or Enter is pressed, and only when they are valid.
    for (QLineEdit* edit : {EditWindr, EditWinds, EditWetter})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { GlobalChange(edit); });
    // These keystrokes are only repaired or taken back in GlobalChange; storing is left to the
    // commits below. setText does not emit textEdited, so filling the fields from code does not
    // come through here.
    for (QLineEdit* edit : {EditStartDate, EditStartTime, EditFirstDate, EditFirstTime, EditLastDate, EditLastTime})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { GlobalChange(edit); });
    CommitOnLeaving(EditStartDate, TProtocolField::Start, true);
    CommitOnLeaving(EditStartTime, TProtocolField::Start, false);
    CommitOnLeaving(EditFirstDate, TProtocolField::FirstFinish, true);
    CommitOnLeaving(EditFirstTime, TProtocolField::FirstFinish, false);
    CommitOnLeaving(EditLastDate, TProtocolField::LastFinish, true);
    CommitOnLeaving(EditLastTime, TProtocolField::LastFinish, false);
    // The first function supplies the stored text; the second tries to store a typed one and
    // returns a refusal, empty meaning accepted. Both look at m_race when they run, so one commit
    // object serves whichever race is displayed.
    new TFieldCommit(
        EditBahnl, rf.ui(),
        [this] {
            const QString length = m_race < 1 ? QString() : ReadProtocolField(m_rf, m_race, TProtocolField::CourseLength);
            return length.isEmpty() ? QString() : ZahlAnzeigen(length);
        },
        [this](const QString& text) {
            if (!text.trimmed().isEmpty() && !IsTypedNumber(text))
                return NotANumberMessage(text);
            if (m_race >= 1) {
                try {
                    WriteProtocolField(m_rf, m_race, TProtocolField::CourseLength, ZahlSpeichern(text));
                } catch (const EZrgError& e) {
                    return e.message();
                }
                // The speed can depend on the course length, so it is worked out again after a
                // successful store.
                BitBtnGeschwindigkeitClick();
            }
            return QString();
        });
    // valueChanged also fires when code sets the value; the focus test lets through only a change
    // made while the user is in the field.
    connect(SpinEditFixDNF, &QSpinBox::valueChanged, this, [this] {
        if (SpinEditFixDNF->hasFocus())
            GlobalChange(SpinEditFixDNF);
    });
    connect(BitBtnGeschwindigkeit, &QPushButton::clicked, this, &TRaceProtocolTab::BitBtnGeschwindigkeitClick);
}

void TRaceProtocolTab::CommitOnLeaving(QLineEdit* field, TProtocolField key, bool isDate)
{
    new TFieldCommit(
        field, m_rf.ui(),
        [this, key, isDate] {
            const QString stored = m_race < 1 ? QString() : ReadProtocolField(m_rf, m_race, key);
            return isDate ? StoredDatePart(m_rf, stored) : StoredTimePart(stored);
        },
        [this, key, isDate](const QString& text) { return CommitPart(key, isDate, text); });
}

// Stores one half of a start or finish by joining it with the stored other half: with "2024-05-01
// 10:00:00" in the file, a typed time of 11:30:00 gives "2024-05-01 11:30:00". The result is a
// refusal message, empty when there is none.
QString TRaceProtocolTab::CommitPart(TProtocolField key, bool isDate, const QString& text)
{
    // An empty result also covers the case of nothing to store: no race is set, or the finishes
    // are computed and the typed text must not reach the file.
    if (m_race < 1 || (key != TProtocolField::Start && !ProtocolFinishesEditable(m_rf, m_race)))
        return QString();
    const QString stored = ReadProtocolField(m_rf, m_race, key);
    // The other half is taken from the file and not from its field, so a half-typed neighbour
    // cannot slip in. The conditional below picks which of the two strings the typed text
    // replaces.
    QString dateText = StoredDatePart(m_rf, stored), timeText = StoredTimePart(stored);
    (isDate ? dateText : timeText) = text;
    const QString refusal = ProtocolStartRefusal(m_rf, m_race, dateText, timeText, isDate);
    if (!refusal.isEmpty())
        return refusal;
    try {
        WriteProtocolField(m_rf, m_race, key, JoinDateTime(dateText, timeText));
    } catch (const EZrgError& e) {
        return e.message();
    }
    return QString();
}

void TRaceProtocolTab::PageControlChanging(int race)
{
    // The race is set first because FillGrid and the speed calculation read m_race. With a race
    // below 1 the fields keep their content, and the guards on m_race keep edits from being
    // stored.
    m_race = race;
    if (race < 1)
        return;
    // While this is set, GlobalChange returns at once, so a half-filled page is not taken for user
    // input.
    m_filling = true;
    const bool editable = ProtocolFinishesEditable(m_rf, race);
    for (QLineEdit* edit : {EditFirstDate, EditFirstTime, EditLastDate, EditLastTime})
        edit->setEnabled(editable);
    // Reading the finishes can run a calculation. Its error is caught separately here, so the rest
    // of the page is still filled.
    try {
        QString first, last;
        ProtocolFinishes(m_rf, race, first, last);
        EditFirstDate->setText(StoredDatePart(m_rf, first));
        EditFirstTime->setText(StoredTimePart(first));
        EditLastDate->setText(StoredDatePart(m_rf, last));
        EditLastTime->setText(StoredTimePart(last));
    } catch (const EZrgError&) {
        // A finish that cannot be read leaves its fields as they are.
    }
    const auto stamm = [this, race](TProtocolField field) { return ReadProtocolField(m_rf, race, field); };
    EditName->setText(stamm(TProtocolField::Name));
    {
        const QSignalBlocker blocker(SpinEditFixDNF);
        // Read as a double first, so "12.0" gives 12 where a direct integer conversion would fail;
        // text that is no number gives 0.
        SpinEditFixDNF->setValue(int(stamm(TProtocolField::FixDNF).toDouble()));
    }
    const bool groupSailing = m_rf.Getkey(kStammdaten, QStringLiteral("StammdatenDataGruppensegeln"), 0, 0) == u"Y";
    LabelFixDNF->setVisible(groupSailing);
    SpinEditFixDNF->setVisible(groupSailing);
    const QString start = stamm(TProtocolField::Start);
    EditStartDate->setText(StoredDatePart(m_rf, start));
    EditStartTime->setText(StoredTimePart(start));
    DayRace->setText(stamm(TProtocolField::OneDay) == u"Y" ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    LabelDayRace->setVisible(!m_rf.NurKlassenwertungen());
    DayRace->setVisible(!m_rf.NurKlassenwertungen());
    const QString length = stamm(TProtocolField::CourseLength);
    EditBahnl->setText(length.isEmpty() ? QString() : ZahlAnzeigen(length));
    EditWindr->setText(stamm(TProtocolField::WindDirection));
    EditWinds->setText(stamm(TProtocolField::WindSpeed));
    EditWetter->setText(stamm(TProtocolField::Weather));
    try {
        // FillGrid can store derived finishes, so the flush has to follow it; an error in the
        // first skips the second.
        FillGrid();
        m_rf.flushfile();
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    // Cleared after the handler, so an EZrgError from the grid cannot leave the tab deaf to edits.
    m_filling = false;
    BitBtnGeschwindigkeitClick();
}

void TRaceProtocolTab::FillGrid()
{
    PanelGruppen->setVisible(!Gruppenliste.isEmpty());
    // clear removes the items but not the row and column counts, which are set anew below when
    // there are groups.
    GridStartzeiten->clear();
    if (Gruppenliste.isEmpty())
        return;
    const QList<TProtocolGroupColumn> columns = ProtocolGroupColumns(m_rf, Gruppenliste, m_race);
    const QStringList& labels = ProtocolGridLabels();
    GridStartzeiten->setRowCount(int(labels.size()));
    // Column 0 holds the labels, so group c sits in column c + 1; two groups give three columns.
    GridStartzeiten->setColumnCount(int(columns.size()) + 1);
    const QBrush face = palette().button();
    for (int row = 0; row < labels.size(); ++row) {
        auto* label = new QTableWidgetItem(labels[row]);
        label->setFlags(Qt::ItemIsEnabled);
        GridStartzeiten->setItem(row, 0, label);
        for (int c = 0; c < columns.size(); ++c) {
            auto* item = new QTableWidgetItem(columns[c].cells.value(row));
            // The item flags, not the delegate, decide which cells can open an editor.
            item->setFlags(row >= kFirstEditableRow ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                                    : Qt::ItemIsEnabled);
            item->setBackground(face);
            item->setForeground(Qt::black);
            GridStartzeiten->setItem(row, c + 1, item);
        }
    }
    AutoSizeStringGrid(GridStartzeiten, true);
    // The minimum width is applied after the automatic sizing, which would otherwise overwrite it.
    GridStartzeiten->setColumnWidth(0, std::max(100, GridStartzeiten->columnWidth(0)));
    // The row is hidden and not left out, because GridStartzeitenSetEditText reads the group's ID
    // from it.
    GridStartzeiten->setRowHidden(kIdRow, true);
}

QString TRaceProtocolTab::GridStartzeitenEditorText(int row, int column) const
{
    const QTableWidgetItem* item = GridStartzeiten->item(row, column);
    const QString text = item ? item->text() : QString();
    // Only an empty start cell gets a proposal, taken from the two start fields as they stand on
    // the tab, for example "01.05.2024 10:00:00". Empty finish cells open empty.
    if (row == kFirstEditableRow && text.isEmpty())
        return EditStartDate->text() + u' ' + EditStartTime->text();
    return text;
}

namespace {

// Indexed by row minus 6: row 6 is the group's start, row 7 its first finish, row 8 its last.
// There must be one key per editable row, so a further grid row needs a further key here.
const char* const kGroupTimeKeys[] = {"ClassWettfahrtstart", "ClassWettfahrterster", "ClassWettfahrtende"};

} // namespace

void TRaceProtocolTab::GridStartzeitenSetEditText(int row, int column, const QString& text)
{
    if (m_race < 1 || row < kFirstEditableRow || column < 1)
        return;
    // The group is found through the hidden ID row, so the code does not depend on the order of
    // Gruppenliste.
    const QTableWidgetItem* idItem = GridStartzeiten->item(kIdRow, column);
    if (!idItem)
        return;
    const QString key = QString::fromLatin1(kGroupTimeKeys[row - kFirstEditableRow]);
    // The cell's editor refused a time no clock shows before it hands the text over.
    QString stored;
    // A text that does not convert is stored as an empty value. The delegate lets only an emptied
    // cell come this far without a valid time.
    if (DateTimeTextToFileFormat(text, stored) != 0)
        stored.clear();
    try {
        m_rf.Setkey(idItem->text(), key, m_race, 0, stored);
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
    if (QTableWidgetItem* item = GridStartzeiten->item(row, column))
        item->setText(text);
}

void TRaceProtocolTab::BitBtnGeschwindigkeitClick()
{
    // This also runs after the page is filled and after a course length is stored, not just for
    // the button. An EZrgError is treated as no speed: the label is hidden and no message appears.
    if (m_race < 1)
        return;
    QString text;
    try {
        text = AverageSpeedText(m_rf, m_race);
    } catch (const EZrgError&) {
        text.clear();
    }
    Geschwindigkeit->setText(text);
    Geschwindigkeit->setVisible(!text.isEmpty());
}

void TRaceProtocolTab::GlobalChange(QWidget* field)
{
    if (m_filling || m_race < 1)
        return;
    const auto set = [this](TProtocolField field, const QString& value) { WriteProtocolField(m_rf, m_race, field, value); };
    const auto repaired = [](QLineEdit* edit, bool isDate) {
        const QString text = RepairDateTimeText(edit->text(), isDate);
        if (text != edit->text()) {
            // setText moves the cursor to the end, so the position is saved and put back. The
            // repair swaps characters one for one, which keeps that position valid.
            const int cursor = edit->cursorPosition();
            edit->setText(text);
            edit->setCursorPosition(cursor);
        }
        return edit->text();
    };
    // A time no clock shows is refused: the keystroke is taken back and nothing stored.
    const auto refusedTime = [this](QWidget* field) {
        // The cast needs a field made by DateEdit or TimeEdit; the calls below pass only time
        // fields.
        return static_cast<TMaskedEdit*>(field)->RefuseTimeNoClockShows(m_rf.ui(), true);
    };
    try {
        if (field == EditWindr) {
            set(TProtocolField::WindDirection, EditWindr->text());
        } else if (field == EditWinds) {
            set(TProtocolField::WindSpeed, EditWinds->text());
        } else if (field == EditWetter) {
            set(TProtocolField::Weather, EditWetter->text());
        } else if (field == SpinEditFixDNF) {
            set(TProtocolField::FixDNF, QString::number(SpinEditFixDNF->value()));
        } else if (field == EditStartDate || field == EditStartTime) {
            const bool isDate = field == EditStartDate;
            // Stored when the field is left (CommitPart); a keystroke no clock can show is taken back.
            repaired(static_cast<QLineEdit*>(field), isDate);
            if (!isDate)
                refusedTime(field);
        } else if (field == EditFirstDate || field == EditFirstTime || field == EditLastDate || field == EditLastTime) {
            const bool isDate = field == EditFirstDate || field == EditLastDate;
            // Blanks are repaired first, so the clock test sees the filled-up time. For computed
            // finishes that test is skipped, as CommitPart stores nothing for them.
            repaired(static_cast<QLineEdit*>(field), isDate);
            if (ProtocolFinishesEditable(m_rf, m_race) && !isDate)
                refusedTime(field);
        }
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Options

TRaceOptionsTab::TRaceOptionsTab(TData_RaceFile& rf, QWidget* parent) : QWidget(parent), m_rf(rf)
{
    auto* form = new QFormLayout(this);
    ComboBoxEintaegig = YesNoCombo(this);
    ComboBoxTonnenwertung = YesNoCombo(this);
    ComboBoxStreichbar = YesNoCombo(this);
    ComboBoxKanguruh = YesNoCombo(this);
    EditPunktefak = new QLineEdit(this);
    // The series reads the weighting as a number: it is stored when the field is left, only as one.
    new TFieldCommit(
        EditPunktefak, rf.ui(),
        [this] { return WeightingText(m_race < 1 ? QString() : ReadProtocolField(m_rf, m_race, TProtocolField::Weighting)); },
        [this](const QString& text) {
            // An emptied field stands for the normal weight, so it is tested and stored as "1"; a
            // refusal message quotes the text as typed.
            const QString typed = text.trimmed().isEmpty() ? QStringLiteral("1") : text;
            if (!IsTypedNumber(typed))
                return NotANumberMessage(text);
            if (m_race >= 1) {
                try {
                    // Stored as typed (with a decimal point), so the series weights the race exactly so.
                    WriteProtocolField(m_rf, m_race, TProtocolField::Weighting, ZahlSpeichern(typed));
                } catch (const EZrgError& e) {
                    return e.message();
                }
            }
            // The substituted "1" goes into the field only after the write has not failed, so an
            // error leaves the typed text in place.
            if (typed != text)
                EditPunktefak->setText(typed);
            return QString();
        });
    EditKennzeichen = new QLineEdit(this);
    // The limit also cuts texts set from code: a longer stored short name is shown with 5
    // characters, but the file keeps it until the field is edited.
    EditKennzeichen->setMaxLength(5);
    auto* box = new QGroupBox(QStringLiteral("weitere Optionen"), this);
    auto* options = new QFormLayout(box);
    options->addRow(QStringLiteral("Eintägig Wettfahrt (nur Zeiteingabe, ansonsten Datum und Zeiteingabe)"),
                    ComboBoxEintaegig);
    options->addRow(QStringLiteral("Tonnenwertung (Tonne 0->Ziel; Tonne 1->eine Tonne vor dem Ziel;  Tonne x-> "
                                   "x.te Tonne vor dem Ziel, bis 9 Tonnen)"),
                    ComboBoxTonnenwertung);
    options->addRow(QStringLiteral("streichbare Wettfahrt (wenn Nein -> werden Streicher nicht für diese "
                                   "Wettfahrt angewendet)"),
                    ComboBoxStreichbar);
    options->addRow(QStringLiteral("Wettfahrt wird nach dem Känguruh Modus gestartet"), ComboBoxKanguruh);
    options->addRow(QStringLiteral("Gewichtung der Wettfahrt normal 1,0"), EditPunktefak);
    options->addRow(QStringLiteral("Kurzername der Wettfahrt (max. 5 Zeichen)"), EditKennzeichen);
    form->addRow(box);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so filling the tab
    // writes nothing back.
    for (QComboBox* combo : {ComboBoxEintaegig, ComboBoxTonnenwertung, ComboBoxStreichbar, ComboBoxKanguruh})
        connect(combo, &QComboBox::activated, this, [this, combo] { GlobalChange(combo); });
    connect(EditKennzeichen, &QLineEdit::textEdited, this, [this] { GlobalChange(EditKennzeichen); });
}

void TRaceOptionsTab::TabSheetOptionenEnter(int race)
{
    // The race is set even when it is below 1, which turns off the stores in GlobalChange and in
    // the weighting commit.
    m_race = race;
    if (race < 1)
        return;
    const auto stamm = [this, race](TProtocolField field) { return ReadProtocolField(m_rf, race, field); };
    const auto show = [](QComboBox* combo, bool yes) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(yes ? 0 : 1);
    };
    // Only an exact "Y" shows as yes, so an empty key appears as no; the key itself stays as it is
    // until the user picks an entry.
    show(ComboBoxEintaegig, stamm(TProtocolField::OneDay) == u"Y");
    show(ComboBoxTonnenwertung, stamm(TProtocolField::MarkScoring) == u"Y");
    show(ComboBoxStreichbar, stamm(TProtocolField::Discardable) == u"Y");
    show(ComboBoxKanguruh, stamm(TProtocolField::Kangaroo) == u"Y");
    EditKennzeichen->setText(stamm(TProtocolField::ShortName));
    EditPunktefak->setText(WeightingText(stamm(TProtocolField::Weighting)));
}

void TRaceOptionsTab::GlobalChange(QWidget* field)
{
    if (m_race < 1)
        return;
    const auto set = [this](TProtocolField field, const QString& value) { WriteProtocolField(m_rf, m_race, field, value); };
    // The reverse of `show` in TabSheetOptionenEnter: index 0 is stored as "Y", any other index as
    // "N".
    const auto yesNo = [](QComboBox* combo) { return combo->currentIndex() == 0 ? QStringLiteral("Y") : QStringLiteral("N"); };
    try {
        if (field == ComboBoxEintaegig)
            set(TProtocolField::OneDay, yesNo(ComboBoxEintaegig));
        else if (field == ComboBoxTonnenwertung)
            set(TProtocolField::MarkScoring, yesNo(ComboBoxTonnenwertung));
        else if (field == ComboBoxStreichbar)
            set(TProtocolField::Discardable, yesNo(ComboBoxStreichbar));
        else if (field == ComboBoxKanguruh)
            set(TProtocolField::Kangaroo, yesNo(ComboBoxKanguruh));
        else if (field == EditKennzeichen)
            set(TProtocolField::ShortName, EditKennzeichen->text());

    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}
