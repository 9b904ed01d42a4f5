#pragma once
// The leg grid of the course windows: two header rows, then mark and leg rows alternating (row 2i is
// mark i, row 2i+1 leg i). Mark rows take position masks; a cell whose text fails its check is drawn
// light red. The GPS course length window shows length and course only (3 columns), the ORCint course
// window also wind direction and current (6 columns, the extra cells of mark rows grey and locked).

#include "races/coursedefinition.h"
#include "races/gpscoursedialogs.h"
#include "races/gpscoursefile.h"

#include <QColor>
#include <QTableWidget>

class CoreUi;

class TCourseLegGrid : public QTableWidget {
    Q_OBJECT
public:
    // With `emptyCellFails` an empty cell is drawn red too (the GPS window), else only a filled one.
    TCourseLegGrid(TLegLayout layout, bool emptyCellFails, QWidget* parent = nullptr);

    // 2N+3 rows with their labels; the cells of rows kept keep their texts. N below 0 counts as 0.
    void SetLegCount(int n);
    int LegCount() const { return m_legs; }
    // The cells as a course, and the other way round (the leg count follows the course); no edit signal.
    TCourseDefinition Course() const;
    void SetCourse(const TCourseDefinition& course);

    // True when the cell's text fails the check of its place.
    bool CellFails(int row, int column) const;
    static QColor FailColor() { return QColor(255, 187, 187); }

Q_SIGNALS:
    // A cell's text was changed by the user.
    void CellEdited();
    // The focus went from the grid (or its editor) to a control outside it.
    void Left();

private:
    void SetCellText(int row, int column, const QString& text);
    QString CellText(int row, int column) const;
    void UpdateCell(int row, int column);
    void UpdateAllCells();
    bool IsMarkRow(int row) const { return row >= 2 && row % 2 == 0; }
    bool IsLegRow(int row) const { return row >= 3 && row % 2 == 1; }

    TLegLayout m_layout;
    bool m_emptyCellFails;
    int m_legs = 0;
    bool m_filling = false;
};

// The leg commands the course windows share; each works on the course the grid shows.
void CalculateGridGps(TCourseLegGrid& grid);
void CalculateGridLegs(TCourseLegGrid& grid);
// Asks the angle and turns the course; false when the user cancelled.
bool RotateGridCourse(TCourseLegGrid& grid, const TCourseInputQuery& ask, bool allDirections);
// Asks the factor and scales the leg lengths; false when cancelled or the course was left as it was.
bool ScaleGridCourse(TCourseLegGrid& grid, const TCourseInputQuery& ask);
// Asks the file and writes the grid's course there; a failure is shown.
void SaveGridCourse(const TCourseLegGrid& grid, TLegLayout layout, const QString& programFolder, CoreUi& ui);
// Reads a course file; false (a fault shown) when the file could not be read.
bool ReadCourseFileShowingFaults(const QString& fileName, TLegLayout layout, CoreUi& ui, TCourseDefinition& course);
