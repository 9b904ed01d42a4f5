/*
 * Shows a course as a table and turns the table back into a course. Edits pass through the
 * delegate into the item, whose change signal rechecks and recolours the cell and then emits
 * CellEdited. Filling by code sets m_filling, which silences that path, so only user edits are
 * reported. The free functions at the end take the course out of the grid, calculate on the copy
 * and write the whole course back.
 */
#include "races/courseleggrid.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "gui/windowhelpers.h"
#include "races/editmasks.h"
#include "races/gpscalculation.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

const QString kLatitudeMask = QStringLiteral("L 00°00.000';1;_");
const QString kLongitudeMask = QStringLiteral("L 000°00.000';1;_");

// Position texts only hold literals until the user types a character: such a text is an empty cell.
bool HoldsOnlyLiterals(const QString& text)
{
    // An empty text passes as well; a single digit or hemisphere letter is enough to make the cell
    // count as filled.
    for (const QChar c : text)
        if (c != u' ' && c != QChar(0x00B0) && c != u'.' && c != u'\'')
            return false;
    return true;
}

bool IsWithin(const QWidget* widget, const QWidget* container)
{
    // The container counts as inside itself. A null widget gives false, so losing the focus to no
    // widget at all counts as leaving.
    for (; widget; widget = widget->parentWidget())
        if (widget == container)
            return true;
    return false;
}

class TLegGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // The same test as IsMarkRow: rows 2, 4, 6 hold marks. Leg rows get a plain editor without
        // a mask.
        const bool markRow = index.row() >= 2 && index.row() % 2 == 0;
        if (markRow && index.column() == 1)
            editor->setInputMask(FormMaskToQtMask(kLatitudeMask));
        else if (markRow && index.column() == 2)
            editor->setInputMask(FormMaskToQtMask(kLongitudeMask));
        Q_UNUSED(option);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = static_cast<QLineEdit*>(editor);
        line->setText(index.data(Qt::EditRole).toString());
        // Typing then starts at the first place of the mask.
        line->setCursorPosition(0);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        const bool masked = !static_cast<QLineEdit*>(editor)->inputMask().isEmpty();
        // An untouched mask is stored as an empty text, so CellFails judges it by m_emptyCellFails
        // instead of trying to parse the literals.
        model->setData(index, masked && HoldsOnlyLiterals(text) ? QString() : text, Qt::EditRole);
    }
};

} // namespace

TCourseLegGrid::TCourseLegGrid(TLegLayout layout, bool emptyCellFails, QWidget* parent)
    : QTableWidget(parent), m_layout(layout), m_emptyCellFails(emptyCellFails)
{
    setColumnCount(layout == TLegLayout::OrcInt ? 6 : 3);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setColumnWidth(0, 40);
    setColumnWidth(1, 100);
    setColumnWidth(2, 100);
    // The view does not take ownership of a delegate; the grid as its parent deletes it.
    setItemDelegate(new TLegGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // The signal also fires when flags or colours change, not only the text. Without the m_filling
    // test the recolouring in UpdateCell would call itself again.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling)
            return;
        UpdateCell(item->row(), item->column());
        Q_EMIT CellEdited();
    });
    // The cell editor is a descendant of the grid, so moving between the grid and its editor does
    // not emit Left.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && IsWithin(old, this) && !IsWithin(now, this))
            Q_EMIT Left();
    });
    SetLegCount(0);
}

void TCourseLegGrid::SetLegCount(int n)
{
    m_filling = true;
    m_legs = qMax(0, n);
    // Two header rows, n + 1 marks and n legs. Two legs give 7 rows: marks in 2, 4 and 6, legs in
    // 3 and 5.
    setRowCount(2 * m_legs + 3);
    static const char16_t* const kMarkHeader[] = {u"GPS", u"N|S dd°mm.mmm'", u"E|W ddd°mm.mmm'", u"", u"", u""};
    static const char16_t* const kLegHeader[] = {u"LEG",      u"Length [nm]",   u"Course [°]",
                                                 u"Wind [°]", u"Current [kts]", u"Current [°]"};
    for (int c = 0; c < columnCount(); ++c) {
        SetCellText(0, c, QString::fromUtf16(kMarkHeader[c]));
        SetCellText(1, c, QString::fromUtf16(kLegHeader[c]));
    }
    for (int r = 2; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c)
            if (!item(r, c))
                setItem(r, c, new QTableWidgetItem());
        // Integer division numbers both kinds of row: rows 2 and 3 give "GPS 1" and "Leg 1", row 4
        // gives "GPS 2".
        item(r, 0)->setText((IsMarkRow(r) ? QStringLiteral("GPS ") : QStringLiteral("Leg ")) + QString::number(r / 2));
    }
    UpdateAllCells();
    m_filling = false;
    WidenColumnsToContents(this);
}

// Reads the texts as they stand, without checking them. In the layout with 3 columns the wind and
// current fields stay empty.
TCourseDefinition TCourseLegGrid::Course() const
{
    TCourseDefinition course;
    course.SetLegCount(m_legs);
    for (int i = 0; i <= m_legs; ++i)
        course.marks[i] = {CellText(2 * i + 2, 1), CellText(2 * i + 2, 2)};
    for (int i = 0; i < m_legs; ++i) {
        const int r = 2 * i + 3;
        TCourseLeg& leg = course.legs[i];
        leg.laenge = CellText(r, 1);
        leg.kurs = CellText(r, 2);
        if (m_layout == TLegLayout::OrcInt) {
            leg.winddir = CellText(r, 3);
            leg.stromges = CellText(r, 4);
            leg.stromdir = CellText(r, 5);
        }
    }
    return course;
}

void TCourseLegGrid::SetCourse(const TCourseDefinition& course)
{
    // Sizes the rows first and clears m_filling at its end, so the flag has to be set again
    // afterwards for the texts.
    SetLegCount(course.legCount());
    m_filling = true;
    for (int i = 0; i <= m_legs; ++i) {
        // value() gives an empty mark if the list of marks is shorter than the leg count asks for;
        // the legs need no such care, since the row count comes from them.
        const TCourseMark mark = course.marks.value(i);
        SetCellText(2 * i + 2, 1, mark.breite);
        SetCellText(2 * i + 2, 2, mark.laenge);
    }
    for (int i = 0; i < m_legs; ++i) {
        const int r = 2 * i + 3;
        const TCourseLeg& leg = course.legs[i];
        SetCellText(r, 1, leg.laenge);
        SetCellText(r, 2, leg.kurs);
        if (m_layout == TLegLayout::OrcInt) {
            SetCellText(r, 3, leg.winddir);
            SetCellText(r, 4, leg.stromges);
            SetCellText(r, 5, leg.stromdir);
        }
    }
    UpdateAllCells();
    m_filling = false;
    WidenColumnsToContents(this);
}

// Only columns 1 and 2 from row 2 on are checked, so wind and current cells never turn red. What
// is checked depends on the row: a position on mark rows, a length or an angle on leg rows.
bool TCourseLegGrid::CellFails(int row, int column) const
{
    if (row < 2 || column < 1 || column > 2)
        return false;
    const QString text = CellText(row, column);
    if (text.isEmpty())
        return m_emptyCellFails;
    double value = 0;
    if (IsMarkRow(row))
        return column == 1 ? ParseLatitude(text, value) != 0 : ParseLongitude(text, value) != 0;
    return column == 1 ? ParseNonNegative(text, value) != 0 : ParseAngle(text, value) != 0;
}

void TCourseLegGrid::SetCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem();
        setItem(row, column, cell);
    }
    cell->setText(text);
}

QString TCourseLegGrid::CellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TCourseLegGrid::UpdateCell(int row, int column)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell)
        return;
    // This runs both inside a fill and from a user edit. Restoring the earlier value instead of
    // setting false keeps an outer fill silent until it has finished.
    const bool wasFilling = m_filling;
    m_filling = true;
    const bool header = row < 2 || column == 0;
    const bool locked = IsMarkRow(row) && column >= 3;
    if (header) {
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(palette().button());
    } else if (locked) {
        cell->setFlags(Qt::ItemIsEnabled);
        // Grey comes from the palette's disabled text colour, used here as the background.
        cell->setBackground(palette().color(QPalette::Disabled, QPalette::Text));
    } else {
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        cell->setBackground(CellFails(row, column) ? QBrush(FailColor()) : palette().base());
    }
    cell->setForeground(QColor(Qt::black));
    cell->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_filling = wasFilling;
}

void TCourseLegGrid::UpdateAllCells()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            UpdateCell(r, c);
}

// If the calculation stops early, the rows behind the stop are written back with the texts they
// had.
void CalculateGridGps(TCourseLegGrid& grid)
{
    TCourseDefinition course = grid.Course();
    CalculateGps(course);
    grid.SetCourse(course);
}

void CalculateGridLegs(TCourseLegGrid& grid)
{
    TCourseDefinition course = grid.Course();
    CalculateLegs(course);
    grid.SetCourse(course);
}

// Turns the directions only; the mark positions keep their old texts until CalculateGridGps is
// called.
bool RotateGridCourse(TCourseLegGrid& grid, const TCourseInputQuery& ask, bool allDirections)
{
    int angle = 0;
    if (!AskRotationAngle(ask, angle))
        return false;
    TCourseDefinition course = grid.Course();
    RotateCourse(course, angle, allDirections);
    grid.SetCourse(course);
    return true;
}

bool ScaleGridCourse(TCourseLegGrid& grid, const TCourseInputQuery& ask)
{
    double factor = 0;
    if (!AskScaleFactor(ask, factor))
        return false;
    TCourseDefinition course = grid.Course();
    // A factor out of range leaves the grid unwritten and gives the same false as a cancelled
    // question.
    if (!ScaleCourse(course, factor))
        return false;
    grid.SetCourse(course);
    return true;
}

void SaveGridCourse(const TCourseLegGrid& grid, TLegLayout layout, const QString& programFolder, CoreUi& ui)
{
    const QString fileName = ChooseCourseFileToSave(programFolder, ui);
    // An empty name ends the command without writing and without a message.
    if (fileName.isEmpty())
        return;
    try {
        WriteCourseFile(fileName, grid.Course(), layout);
    } catch (const EZrgError& e) {
        ui.ErrorBox(e.message());
    }
}

bool ReadCourseFileShowingFaults(const QString& fileName, TLegLayout layout, CoreUi& ui, TCourseDefinition& course)
{
    const TCourseFileReadResult result = ReadCourseFile(fileName, layout, course);
    // Only a result with an error text is shown; otherwise the read flag is passed on as it is.
    if (!result.error.isEmpty()) {
        ui.ErrorBox(result.error);
        return false;
    }
    return result.read;
}
