#include "gui/windowhelpers.h"

#include "gui/zrgsettings.h"
#include "support/testsupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

class WorkWindow : public QWidget {
    Q_OBJECT
public:
    WorkWindow() { ++created; }
    static inline int created = 0;
};

class DerivedWorkWindow : public WorkWindow {
    Q_OBJECT
};

class OtherWindow : public QWidget {
    Q_OBJECT
};

// "zrg.ini" goes to a temporary program folder for the test.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override { SetProgramFolder(QString()); }
    TempProgramDir dir;
};

QRect WorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

struct FitCase {
    const char* what;
    QRect placement;
    QRect workArea;
    QRect fitted;
};

class FitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTest, FitsThePlacementOntoTheWorkArea)
{
    EXPECT_EQ(FitToWorkArea(GetParam().placement, GetParam().workArea), GetParam().fitted) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Placements, FitTest,
    ::testing::Values(
        FitCase{"right edge at the far edge", {100, 10, 900, 300}, {0, 0, 1000, 800}, {100, 10, 900, 300}},
        FitCase{"right edge beyond", {250, 10, 900, 300}, {0, 0, 1000, 800}, {100, 10, 900, 300}},
        FitCase{"bottom edge exactly at the height", {0, 400, 500, 400}, {0, 0, 1000, 800}, {0, 400, 500, 400}},
        FitCase{"bottom edge below", {0, 401, 500, 400}, {0, 0, 1000, 800}, {0, 400, 500, 400}},
        FitCase{"second monitor to the right", {1300, 50, 500, 400}, {0, 0, 1000, 800}, {500, 50, 500, 400}},
        FitCase{"left of the screen", {-50, 50, 500, 400}, {0, 0, 1000, 800}, {0, 50, 500, 400}},
        FitCase{"above the screen", {10, -20, 500, 400}, {0, 0, 1000, 800}, {10, 0, 500, 400}},
        FitCase{"larger than the work area", {-10, -10, 1200, 900}, {0, 0, 1000, 800}, {0, 0, 1000, 800}},
        FitCase{"work area not at the origin: its far edge counts", {150, 40, 900, 300}, {100, 40, 1000, 760},
                {150, 40, 900, 300}},
        FitCase{"work area not at the origin, beyond its far edge", {400, 700, 900, 300}, {100, 40, 1000, 760},
                {200, 500, 900, 300}}));

TEST_F(ProgramFolderTest, PlacementAndFontSizeComeBackFromZrgIni)
{
    const QRect area = WorkArea();
    QWidget saved;
    saved.setObjectName(QStringLiteral("ZRGTestForm"));
    saved.resize(area.width() / 2, area.height() / 2);
    saved.move(area.left() + 5, area.top() + 7);
    SetFormFontSize(&saved, 13);
    ASSERT_TRUE(SaveFormPlacement(&saved));

    const ZrgSettings ini;
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenHIGH"), QStringLiteral("ZRGTestForm"), 0), area.height() / 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenWIDTH"), QStringLiteral("ZRGTestForm"), 0), area.width() / 2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenLEFT"), QStringLiteral("ZRGTestForm"), 0), area.left() + 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenTOP"), QStringLiteral("ZRGTestForm"), 0), area.top() + 7);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("ScreenFontSize"), QStringLiteral("ZRGTestForm"), 0), 13);

    QWidget restored;
    restored.setObjectName(QStringLiteral("ZRGTestForm"));
    restored.resize(100, 100);
    RestoreFormPlacement(&restored);
    EXPECT_EQ(restored.size(), saved.size());
    EXPECT_EQ(restored.pos(), saved.pos());
    EXPECT_EQ(restored.font().pointSize(), 13);
}

TEST_F(ProgramFolderTest, WithoutEntriesTheWindowKeepsItsDesignedPlacement)
{
    QWidget w;
    w.setObjectName(QStringLiteral("NeverSaved"));
    w.resize(210, 120);
    w.move(WorkArea().left() + 3, WorkArea().top() + 4);
    SetFormFontSize(&w, 9);
    RestoreFormPlacement(&w);
    EXPECT_EQ(w.size(), QSize(210, 120));
    EXPECT_EQ(w.pos(), QPoint(WorkArea().left() + 3, WorkArea().top() + 4));
    EXPECT_EQ(w.font().pointSize(), 9);
}

TEST_F(ProgramFolderTest, AWindowSavedBesideTheScreenComesBackOntoIt)
{
    const QRect area = WorkArea();
    dir.write(QStringLiteral("zrg.ini"),
              QStringLiteral("[ScreenLEFT]\r\nZRGWide=%1\r\n[ScreenWIDTH]\r\nZRGWide=%2\r\n[ScreenTOP]\r\nZRGWide=%3\r\n"
                             "[ScreenHIGH]\r\nZRGWide=%4\r\n")
                  .arg(area.left() + 100)
                  .arg(area.width() - 100)
                  .arg(area.top())
                  .arg(area.height() / 2)
                  .toLatin1());
    QWidget w;
    w.setObjectName(QStringLiteral("ZRGWide"));
    RestoreFormPlacement(&w);
    EXPECT_EQ(w.pos(), QPoint(area.left() + 100, area.top())); // it fits: it stays where it was
    EXPECT_EQ(w.size(), QSize(area.width() - 100, area.height() / 2));

    // Saved further right it is moved back whole, not stretched over the screen.
    ZrgSettings ini;
    ini.WriteInteger(QStringLiteral("ScreenLEFT"), QStringLiteral("ZRGWide"), area.left() + 400);
    ini.UpdateFile();
    RestoreFormPlacement(&w);
    EXPECT_EQ(w.pos(), QPoint(area.left() + 100, area.top()));
    EXPECT_EQ(w.size(), QSize(area.width() - 100, area.height() / 2));
}

TEST(FindOrCreateForm, AnOpenWindowIsReusedAndAFreedOneReplaced)
{
    QPointer<WorkWindow> form;
    WorkWindow::created = 0;
    WorkWindow* first = FindOrCreateForm(form);
    first->show();
    EXPECT_EQ(FindOrCreateForm(form), first);
    EXPECT_EQ(WorkWindow::created, 1);
    EXPECT_EQ(form.data(), first);

    delete first;
    EXPECT_TRUE(form.isNull());
    WorkWindow* second = FindOrCreateForm(form);
    EXPECT_EQ(WorkWindow::created, 2);
    EXPECT_EQ(form.data(), second);
    delete second;
}

TEST(FindOrCreateForm, FindsADerivedWindowAndSkipsOneClosedForGood)
{
    WorkWindow::created = 0;
    auto* derived = new DerivedWorkWindow;
    derived->setAttribute(Qt::WA_DeleteOnClose);
    OtherWindow other;
    QPointer<WorkWindow> form;
    EXPECT_EQ(FindOrCreateForm(form), derived);
    EXPECT_EQ(WorkWindow::created, 1);

    derived->show();
    derived->close();
    // deleted once the event loop runs; must not be handed out again
    WorkWindow* fresh = FindOrCreateForm(form);
    EXPECT_NE(fresh, derived);
    EXPECT_EQ(WorkWindow::created, 2);
    delete fresh;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(CloseOtherForms, FreesEveryWindowWithAnotherCaption)
{
    QWidget main;
    main.setWindowTitle(QStringLiteral("Main"));
    QPointer<QWidget> work = new QWidget;
    work->setWindowTitle(QStringLiteral("Meldungen"));
    work->show();
    QPointer<QWidget> sameCaption = new QWidget;
    sameCaption->setWindowTitle(QStringLiteral("Main"));
    QPointer<WorkWindow> form = new WorkWindow;

    CloseOtherForms(&main);
    QPointer<WorkWindow> lookup;
    EXPECT_NE(FindOrCreateForm(lookup), form.data()); // already gone for the helpers
    delete lookup.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(work.isNull());
    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(sameCaption.isNull());
    delete sameCaption.data();
}

TEST(AutoSizeStringGrid, ColumnsFitTheirWidestTextAndRowsTheLastColumn)
{
    QTableWidget grid(2, 3);
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("ID")));
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("short")));
    grid.setItem(1, 1, new QTableWidgetItem(QStringLiteral("a much longer cell")));
    grid.setItem(1, 2, new QTableWidgetItem(QStringLiteral("Ag")));
    grid.setColumnWidth(2, 33);
    const QFontMetrics metrics(grid.font());

    AutoSizeStringGrid(&grid, false);
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(1), metrics.horizontalAdvance(QStringLiteral("a much longer cell")) + 10);
    EXPECT_EQ(grid.columnWidth(2), metrics.horizontalAdvance(QStringLiteral("Ag")) + 10);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), FontTextHeight(grid.font(), QStringLiteral("Ag")) + 2);

    AutoSizeStringGrid(&grid, true);
    EXPECT_FALSE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(0), metrics.horizontalAdvance(QStringLiteral("ID")) + 10);

    QTableWidget empty(0, 2);
    empty.setColumnWidth(1, 47);
    AutoSizeStringGrid(&empty, true);
    EXPECT_EQ(empty.columnWidth(1), 47);
}

TEST(TextHelpers, PadOrCutText)
{
    EXPECT_EQ(PadOrCutText(5, QStringLiteral("abcdefg")), u"abcde");
    EXPECT_EQ(PadOrCutText(3, QStringLiteral("a")), u"a  ");
    EXPECT_EQ(PadOrCutText(100, QStringLiteral("a")), QStringLiteral("a") + QString(71, u' '));
    EXPECT_EQ(PadOrCutText(0, QStringLiteral("a")), QString());
}

TEST(TextHelpers, ColorToHtml)
{
    EXPECT_EQ(ColorToHtml(QColor(18, 52, 86)), u"#123456");
    EXPECT_EQ(ColorToHtml(quint32(0x0000FF)), u"#FF0000"); // red in the lowest byte
    EXPECT_EQ(ColorToHtml(quint32(0xABCDEF)), u"#EFCDAB");
}

} // namespace

#include "windowhelpers_test.moc"
