/*
 * Shows the crew of one entry as rows of edits and carries each change back to the race file
 * through TCrewRules. BuildCrewRows sets the entry and fills the rows from storage; typing goes
 * through FieldEdited, which writes the value and emits crewWritten. Row n is m_rows[n - 1], and
 * its signal handlers keep n for good, so rows are added and dropped only at the end. Leaving an
 * edited club number triggers a lookup that fills in the abbreviation, steered by a flag shared
 * with the owner of this widget.
 */
#include "entries/crewrows.h"

#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"
#include "core/clublists.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Ties a field to its place in the row: the index in kColumns is the position on screen and
// selects heading and width, while `field` selects the edit within a Row.
struct TCrewColumn {
    TCrewField field;
    const char* name; // the row edit's name before the member number
    int width;
    const char* hint;
};

// In the order of the row, left to right.
constexpr TCrewColumn kColumns[] = {
    {TCrewField::Name, "EditVorschoterName_", 320, "Crew: Vorname Name"},
    {TCrewField::MemberID, "EditVorschoterKV_", 80, "Crew ID/KV-Nr/OeSVNr"},
    {TCrewField::BirthYear, "EditVorschoterJG_", 60, "Crew Jahrgang"},
    {TCrewField::Accreditation, "EditVorschoterAkkreditierung_", 100, "Crew Akkreditierung"},
    {TCrewField::ClubAbbreviation, "EditVorschoterKz_", 60, "Crew Club-Kurzzeichen"},
    {TCrewField::ClubNumber, "EditVorschoterNr_", 60, "Crew Club Nummer"},
};
constexpr int kButtonWidth = 50;
constexpr int kSpacing = 2;
// A row added by "Neue Crew" stands out until the entry is shown again.
const QColor kCream(255, 251, 240);

QLabel* ColumnHeading(QHBoxLayout* layout, const QString& name, const QString& text, int width)
{
    // Has no parent yet; adding it to the layout hands it to the widget that owns the layout.
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFixedWidth(width);
    layout->addWidget(label);
    return label;
}

} // namespace

TCrewRows::TCrewRows(TData_RaceFile& raceFile, bool& clubNumberChanged, QWidget* parent)
    : QWidget(parent), m_rf(raceFile), m_rules(raceFile), m_clubNumberChanged(clubNumberChanged)
{
    setObjectName(QStringLiteral("CrewRows"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("PanelCrewTop"));
    auto* heading = new QHBoxLayout(top);
    heading->setContentsMargins(1, 0, 0, 0);
    heading->setSpacing(kSpacing);
    LabelNameV = ColumnHeading(heading, QStringLiteral("LabelNameV"), QStringLiteral("Crew"), kColumns[0].width);
    LabelVerband = ColumnHeading(heading, QStringLiteral("LabelVerband"), QStringLiteral("ID"), kColumns[1].width);
    LabelJgV = ColumnHeading(heading, QStringLiteral("LabelJgV"), QStringLiteral("Jahrgang"), kColumns[2].width);
    LabelVorsAkkre = ColumnHeading(heading, QStringLiteral("LabelVorsAkkre"), QStringLiteral("Akkred."), kColumns[3].width);
    LabelClubkzV = ColumnHeading(heading, QStringLiteral("LabelClubkzV"), QStringLiteral("Club-Nr"), kColumns[4].width);
    LabelClubNrV = ColumnHeading(heading, QStringLiteral("LabelClubNrV"), QStringLiteral("Club"), kColumns[5].width);
    // Needs all six headings to exist, and must run before the first CreateRow, which takes its
    // edit widths from m_columnWidths.
    ApplyColumnWidths();
    SpeedButtonOeSV2 = new QToolButton;
    SpeedButtonOeSV2->setObjectName(QStringLiteral("SpeedButtonOeSV2"));
    SpeedButtonOeSV2->setText(QStringLiteral("OeSV"));
    SpeedButtonOeSV2->setToolTip(QStringLiteral("OeSV Segler suchen und hinzufügen"));
    SpeedButtonOeSV2->setEnabled(false); // until the editor has the member search
    heading->addWidget(SpeedButtonOeSV2);
    ButtonVorschoterAdd = new QToolButton;
    ButtonVorschoterAdd->setObjectName(QStringLiteral("ButtonVorschoterAdd"));
    ButtonVorschoterAdd->setText(QStringLiteral("+"));
    ButtonVorschoterAdd->setToolTip(QStringLiteral("Neue Crew"));
    heading->addWidget(ButtonVorschoterAdd);
    GiveShortcut(ButtonVorschoterAdd, QKeySequence(Qt::CTRL | Qt::Key_Plus));
    GiveShortcut(SpeedButtonOeSV2, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    heading->addStretch(1);
    layout->addWidget(top);

    ScrollBoxVorschoter = NewFieldScrollArea();
    ScrollBoxVorschoter->setObjectName(QStringLiteral("ScrollBoxVorschoter"));
    m_rowsPanel = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsPanel);
    m_rowsLayout->setContentsMargins(1, 1, 0, 0);
    m_rowsLayout->setSpacing(1);
    // This stretch stays the last item of the layout and pushes the rows to the top; CreateRow
    // inserts in front of it.
    m_rowsLayout->addStretch(1);
    ScrollBoxVorschoter->setWidget(m_rowsPanel);
    layout->addWidget(ScrollBoxVorschoter, 1);

    connect(ButtonVorschoterAdd, &QToolButton::clicked, this, &TCrewRows::ButtonVorschoterAddClick);
}

void TCrewRows::ApplyColumnWidths()
{
    // A column is as wide as its heading needs at least (in the font the window has now), so no
    // heading runs into the next one; the fields below take the same width.
    const std::array<QLabel*, 6> headings = {LabelNameV, LabelVerband, LabelJgV, LabelVorsAkkre, LabelClubkzV,
                                             LabelClubNrV};
    for (int i = 0; i < int(headings.size()); ++i) {
        // With a set width of 60 and a heading that needs 70, the column becomes 70 + 2 = 72; a
        // heading that needs 40 leaves it at 60.
        m_columnWidths[i] = std::max(kColumns[i].width, headings[i]->sizeHint().width() + kSpacing);
        headings[i]->setFixedWidth(m_columnWidths[i]);
        for (const Row& row : m_rows)
            row.edits[int(kColumns[i].field)]->setFixedWidth(m_columnWidths[i]);
    }
}

void TCrewRows::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font changes what the headings need, so the widths are worked out again for them and
    // for the rows already there.
    if (event->type() == QEvent::FontChange)
        ApplyColumnWidths();
}

// Walks back from the end over the digits: "EditVorschoterNr_12" stops behind the underscore and
// gives 12. Only ASCII digits count, since isDigit() also accepts those of other scripts. Six
// digits at most are converted, so the number cannot overflow an int.
int TCrewRows::IndexFromControlName(const QString& name)
{
    qsizetype start = name.size();
    while (start > 0 && name[start - 1].isDigit() && name[start - 1].unicode() < 128)
        --start;
    if (start == name.size())
        return 0;
    return name.mid(start, 6).toInt();
}

// Builds the controls of row n and places its panel below the existing rows, but does not touch
// m_rows: the caller appends the result. Names, hints and column visibility are left to NameRow
// and ApplyColumns, which have to follow.
TCrewRows::Row TCrewRows::CreateRow(int n)
{
    Row row;
    row.panel = new QWidget(m_rowsPanel);
    auto* layout = new QHBoxLayout(row.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const TCrewColumn& column = kColumns[i];
        auto* edit = new QLineEdit(row.panel);
        edit->setFixedWidth(m_columnWidths[i]);
        const TCrewField field = column.field;
        // The member number is the row's, fixed for the row's lifetime.
        connect(edit, &QLineEdit::textEdited, this, [this, n, field] { FieldEdited(n, field); });
        // Only the club number reports its focus changes to eventFilter, so entering or leaving
        // the other edits starts no lookup.
        if (field == TCrewField::ClubNumber)
            edit->installEventFilter(this);
        layout->addWidget(edit);
        row.edits[int(field)] = edit;
    }
    row.club = new QPushButton(QStringLiteral("Club"), row.panel);
    row.club->setFixedWidth(kButtonWidth);
    row.club->setEnabled(bool(OpenClubDatabase));
    connect(row.club, &QPushButton::clicked, this, [this, n] {
        // Checked again at the click, because the button's enabled state dates from the last
        // ApplyColumns and no entry may be shown.
        if (OpenClubDatabase && !m_id.isEmpty())
            OpenClubDatabase(n);
    });
    row.del = new QPushButton(QStringLiteral("DEL"), row.panel);
    row.del->setFixedWidth(kButtonWidth);
    connect(row.del, &QPushButton::clicked, this, [this, n] { ButtonDEL_VorschoterClick(n); });
    layout->addWidget(row.club);
    layout->addWidget(row.del);
    layout->addStretch(1);
    // The last index belongs to the stretch, so the new panel lands between the last row and the
    // stretch.
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row.panel);
    return row;
}

// Every name ends in the member number, and eventFilter reads it back from there; a name without
// it would make the club lookup skip the row. Rows just added get a different accreditation name
// and no hints until BuildCrewRows names them again with `added` false.
void TCrewRows::NameRow(Row& row, int n, bool added)
{
    const QString number = QString::number(n);
    for (const TCrewColumn& column : kColumns) {
        QLineEdit* edit = row.edits[int(column.field)];
        QString name = QString::fromLatin1(column.name);
        if (added && column.field == TCrewField::Accreditation)
            name = QStringLiteral("EditAkkreditierung_");
        edit->setObjectName(name + number);
        edit->setToolTip(added ? QString() : QString::fromUtf8(column.hint));
    }
    row.club->setObjectName(QStringLiteral("ButtonVorschoterDB_") + number);
    row.del->setObjectName(QStringLiteral("ButtonVorschoterDEL_") + number);
    row.club->setToolTip(added ? QString() : QStringLiteral("Club Datenbank"));
    row.del->setToolTip(added ? QString() : QStringLiteral("Crew entfernen"));
}

// Name and member number have no switch and stay visible. The "Club" button follows the club
// number column, and its enabled state is refreshed here because OpenClubDatabase may be set after
// the row was created.
void TCrewRows::ApplyColumns(Row& row)
{
    row.edits[int(TCrewField::BirthYear)]->setVisible(m_birthYear);
    row.edits[int(TCrewField::Accreditation)]->setVisible(m_accreditation);
    row.edits[int(TCrewField::ClubAbbreviation)]->setVisible(m_clubAbbreviation);
    row.edits[int(TCrewField::ClubNumber)]->setVisible(m_clubNumber);
    row.club->setVisible(m_clubNumber);
    row.club->setEnabled(bool(OpenClubDatabase));
}

void TCrewRows::SetColumnsShown(bool birthYear, bool accreditation, bool clubAbbreviation, bool clubNumber)
{
    // Kept as members so that rows created later get the same columns through ApplyColumns.
    m_birthYear = birthYear;
    m_accreditation = accreditation;
    m_clubAbbreviation = clubAbbreviation;
    m_clubNumber = clubNumber;
    LabelJgV->setVisible(birthYear);
    LabelVorsAkkre->setVisible(accreditation);
    LabelClubkzV->setVisible(clubAbbreviation);
    LabelClubNrV->setVisible(clubNumber);
    for (Row& row : m_rows)
        ApplyColumns(row);
}

// Takes the panel off the screen only; the caller must remove the entry from m_rows as well, or
// its pointers would dangle after the deferred deletion.
void TCrewRows::RemoveRow(Row& row)
{
    // The button clicked may be one of the rows removed: the row goes once control is back in the loop.
    m_rowsLayout->removeWidget(row.panel);
    // Hidden at once, since the panel otherwise stays visible outside the layout until it is
    // deleted.
    row.panel->hide();
    row.panel->deleteLater();
}

void TCrewRows::ClearCrewRows()
{
    for (Row& row : m_rows)
        RemoveRow(row);
    m_rows.clear();
}

// Adjusts the rows instead of starting afresh: surplus ones go from the end, missing ones are
// created, and all that remain are renamed and refilled. With four rows and a count of two, rows 4
// and 3 go and rows 1 and 2 keep their controls.
void TCrewRows::BuildCrewRows(const QString& ID)
{
    m_id = ID;
    if (ID.isEmpty()) {
        ClearCrewRows();
        return;
    }
    const int count = m_rules.VisibleCrewCount(ID, CrewMinimum ? CrewMinimum() : 0);
    while (m_rows.size() > count) {
        RemoveRow(m_rows.last());
        m_rows.removeLast();
    }
    for (int n = 1; n <= count; ++n) {
        if (m_rows.size() < n)
            m_rows.append(CreateRow(n));
        // Taken after the append, which may move the list's elements and would invalidate an
        // earlier reference.
        Row& row = m_rows[n - 1];
        NameRow(row, n, false);
        const TCrewMember member = m_rules.Member(ID, n);
        for (const TCrewColumn& column : kColumns) {
            QLineEdit* edit = row.edits[int(column.field)];
            // Filling from storage must not look like a change to anything listening to the edit.
            const QSignalBlocker blocker(edit);
            edit->setText(member.Value(column.field));
        }
        ApplyColumns(row);
    }
}

// The new row exists on screen only. Unless a value is stored for it or the crew minimum covers
// it, the next BuildCrewRows drops it again. With two rows shown, the new one is number 3.
void TCrewRows::ButtonVorschoterAddClick()
{
    const int n = int(m_rows.size()) + 1;
    Row row = CreateRow(n);
    NameRow(row, n, true);
    for (QLineEdit* edit : row.edits) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, kCream);
        edit->setPalette(palette);
    }
    ApplyColumns(row);
    m_rows.append(row);
    row.edits[int(TCrewField::Name)]->setFocus();
}

void TCrewRows::ButtonDEL_VorschoterClick(int n)
{
    if (m_id.isEmpty() || n < 1 || n > m_rows.size())
        return;
    // The row count is passed before the rebuild, so it still includes rows that were added but
    // never filled.
    m_rules.DeleteCrewMember(m_id, n, int(m_rows.size()));
    BuildCrewRows(m_id);
    Q_EMIT crewWritten();
}

bool TCrewRows::CanWrite() const
{
    // An unset WritesAllowed counts as permission; the shown entry is required either way.
    return !m_id.isEmpty() && (!WritesAllowed || WritesAllowed());
}

// Runs for each edit the user makes, as textEdited stays silent on setText, and stores the whole
// text of the field each time. The club number also raises the flag that CrewClubNrExit waits for.
void TCrewRows::FieldEdited(int n, TCrewField field)
{
    if (!CanWrite() || n < 1 || n > m_rows.size())
        return;
    if (field == TCrewField::ClubNumber)
        m_clubNumberChanged = true;
    QLineEdit* edit = m_rows[n - 1].edits[int(field)];
    m_rules.WriteField(m_id, n, field, edit->text());
    Q_EMIT crewWritten();
}

void TCrewRows::CrewClubNrEnter()
{
    m_clubNumberChanged = false;
}

// Does nothing unless the number was edited since the field was entered, so tabbing through keeps
// an abbreviation typed by hand.
void TCrewRows::CrewClubNrExit(int n)
{
    if (!m_clubNumberChanged || n < 1 || n > m_rows.size())
        return;
    QString abbreviation, name;
    const QString number = m_rows[n - 1].edits[int(TCrewField::ClubNumber)]->text();
    const bool read = LookupClub(m_rf.ProgramPath(), m_rf.ui(), number, abbreviation, name);
    // A list that could not be read says nothing about the club: the member keeps its abbreviation.
    if (!read && abbreviation.isEmpty())
        return;
    // A list that was read but gave no abbreviation also gets here, and then the old abbreviation
    // is blanked, on screen and in storage.
    QLineEdit* edit = m_rows[n - 1].edits[int(TCrewField::ClubAbbreviation)];
    {
        const QSignalBlocker blocker(edit);
        edit->setText(abbreviation);
    }
    // The edit already shows the abbreviation at this point; only storing it depends on the
    // permission.
    if (CanWrite()) {
        m_rules.WriteField(m_id, n, TCrewField::ClubAbbreviation, abbreviation);
        Q_EMIT crewWritten();
    }
}

// Works for rows that exist, else it returns without effect. It writes directly because setText
// does not trigger FieldEdited, and it leaves m_clubNumberChanged alone, so a club number set here
// does not by itself cause a lookup.
void TCrewRows::TakeOver(int n, TCrewField field, const QString& text)
{
    QLineEdit* edit = Edit(n, field);
    if (!edit)
        return;
    {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    if (CanWrite()) {
        m_rules.WriteField(m_id, n, field, text);
        Q_EMIT crewWritten();
    }
}

// Null for a number outside 1 to the row count, so callers have to check the result.
QLineEdit* TCrewRows::Edit(int n, TCrewField field) const
{
    return n >= 1 && n <= m_rows.size() ? m_rows[n - 1].edits[int(field)] : nullptr;
}

QPushButton* TCrewRows::ButtonVorschoterDB(int n) const
{
    return n >= 1 && n <= m_rows.size() ? m_rows[n - 1].club : nullptr;
}

QPushButton* TCrewRows::ButtonVorschoterDEL(int n) const
{
    return n >= 1 && n <= m_rows.size() ? m_rows[n - 1].del : nullptr;
}

bool TCrewRows::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // The row number comes from the control's name; a name without digits gives 0, which
        // CrewClubNrExit turns away.
        const int n = IndexFromControlName(watched->objectName());
        if (e->type() == QEvent::FocusIn)
            CrewClubNrEnter();
        else
            CrewClubNrExit(n);
    }
    // The event is passed on, so the edit still handles its own focus change.
    return QWidget::eventFilter(watched, e);
}
