/*
 * Drives the real GPS course window by keys and clicks, then reads its grid, its total length
 * field and its files. The fixture sets up a temporary program folder, scripted file dialogs and a
 * recorder for messages; a test calls Open first, since the typing and clicking helpers work
 * through the open window. Courses go in through the cell editors, and marks are calculated from
 * legs or legs from marks. Tests that close and open again share only what the window left in the
 * temporary folder.
 */
#include "races/zrg_gpsberechnung.h"

#include "core/localesettings.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/courseleggrid.h"
#include "races/utf8text.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// TearDown fails a test that leaves a message in the recorder, so an unexpected message is caught
// everywhere, and a test that expects one must check it and clear the list.
class GpsBerechnungTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        // The expected texts such as "3.500" are written with a point, so the separator must not
        // depend on the machine's locale.
        locale.SetDecimalSeparator(u'.');
        SetFileDialogs(&dialogs);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    void TearDown() override
    {
        // The window goes while the race file it was built on still exists. After a test that
        // closed it the pointer is null, and deleting null does nothing.
        delete window.data();
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    TZRGGPSBerechnung* Open()
    {
        window = new TZRGGPSBerechnung(*rf);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        return window;
    }
    TCourseLegGrid* Grid() { return window->StringGridSchenkelDef; }
    // Rows from 2 on alternate: even rows are marks (latitude in column 1, longitude in column 2),
    // odd rows are legs (length, then bearing). A course of n legs has 2n + 3 rows, so three legs
    // give 9, with the last mark in row 8. The item must exist, as it is not checked for null.
    QString Cell(int row, int column) { return Grid()->item(row, column)->text(); }
    // Types into a cell through the grid's own editor (with its mask on mark rows) and commits with Enter.
    void Type(int row, int column, const QString& keys)
    {
        TCourseLegGrid* g = Grid();
        g->setFocus();
        g->setCurrentCell(row, column);
        QTest::keyClick(g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->model()->index(row, column)));
        // A failed assertion returns from this helper only; the calling test goes on with the cell
        // unchanged.
        ASSERT_NE(editor, nullptr) << row << "," << column;
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        // Clearing a masked field does not say where typing goes on; from the first position the
        // keys fill the mask in order, so "N4700000" becomes N 47°00.000'.
        editor->home(false);
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    void SetLegCount(const QString& keys)
    {
        QSpinBox* spin = window->SpinEditSchenkelanzahl;
        spin->setFocus();
        // The typed number replaces the old count instead of being added to its digits.
        spin->selectAll();
        QTest::keyClicks(spin, keys);
        QApplication::processEvents();
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Start at N 47°00.000' E 009°00.000' with three legs: 1 nm north, 1 nm east, 1.5 nm south.
    void TypeThreeLegs()
    {
        // The count comes first, because the rows up to 7 exist only once there are three legs.
        // Only the start mark is typed; marks 4, 6 and 8 stay empty until they are calculated.
        SetLegCount("3");
        Type(2, 1, "N4700000");
        Type(2, 2, "E00900000");
        Type(3, 1, "1");
        Type(3, 2, "0");
        Type(5, 1, "1");
        Type(5, 2, "90");
        Type(7, 1, "1.5");
        Type(7, 2, "180");
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TData_RaceFile> rf;
    // Becomes null by itself when the window is deleted, which lets tests check that closing
    // really destroyed it.
    QPointer<TZRGGPSBerechnung> window;
};

} // namespace

TEST_F(GpsBerechnungTest, ThreeLegCourseGivesItsMarksAndLength)
{
    Open();
    EXPECT_EQ(window->windowTitle(), u"Ostrel RS GPS");
    EXPECT_EQ(Grid()->rowCount(), 5) << "one leg when nothing was kept";
    TypeThreeLegs();
    ASSERT_EQ(Grid()->rowCount(), 9);
    EXPECT_EQ(Cell(2, 1), Utf8("N 47°00.000'")) << "typed through the mask";
    EXPECT_EQ(window->EditKurslaenge->text(), u"3.500");
    EXPECT_EQ(Grid()->item(4, 1)->background().color(), TCourseLegGrid::FailColor()) << "an empty mark is red";

    Click(window->ButtonBerechneGPS);
    EXPECT_EQ(Cell(4, 1), Utf8("N 47°01.000'"));
    EXPECT_EQ(Cell(4, 2), Utf8("E 009°00.000'"));
    EXPECT_EQ(Cell(6, 1), Utf8("N 47°01.000'"));
    EXPECT_EQ(Cell(6, 2), Utf8("E 009°01.467'")); // one mile east at 47°01' is 1/cos(47.0167°) minutes of longitude
    // The last leg runs 1.5 miles south from 47°01.000', one minute of latitude to the mile, and
    // leaves the longitude alone.
    EXPECT_EQ(Cell(8, 1), Utf8("N 46°59.500'"));
    EXPECT_EQ(Cell(8, 2), Utf8("E 009°01.467'"));
    EXPECT_NE(Grid()->item(4, 1)->background().color(), TCourseLegGrid::FailColor());
    EXPECT_EQ(Cell(3, 0), u"Leg 1");
    EXPECT_EQ(Cell(8, 0), u"GPS 4");
}

// The marks are calculated first so that the long coordinate texts are in the grid when the
// columns are measured. Cells without an item are skipped.
TEST_F(GpsBerechnungTest, EveryCellOfTheGridShowsItsWholeText)
{
    Open();
    TypeThreeLegs();
    Click(window->ButtonBerechneGPS);
    const QFontMetrics metrics(Grid()->font());
    for (int row = 0; row < Grid()->rowCount(); ++row)
        for (int col = 0; col < Grid()->columnCount(); ++col)
            if (const QTableWidgetItem* item = Grid()->item(row, col)) {
                EXPECT_GE(Grid()->columnWidth(col), metrics.horizontalAdvance(item->text()))
                    << item->text().toStdString();
            }
}

TEST_F(GpsBerechnungTest, TotalFollowsTheLengthsAndALegCountOfZeroBecomesOne)
{
    Open();
    SetLegCount("2");
    Type(3, 1, "1.5");
    Type(5, 1, "2.25");
    EXPECT_EQ(window->EditKurslaenge->text(), u"3.750");
    Type(5, 1, "");
    // With one length missing the total is empty, not the 1.5 of the leg that is left.
    EXPECT_TRUE(window->EditKurslaenge->text().isEmpty());
    SetLegCount("0");
    EXPECT_EQ(window->SpinEditSchenkelanzahl->value(), 1);
    EXPECT_EQ(Grid()->rowCount(), 5);
    EXPECT_EQ(Cell(3, 1), u"1.5") << "the cells of rows kept keep their texts";
    EXPECT_EQ(window->EditKurslaenge->text(), u"1.500");
}

TEST_F(GpsBerechnungTest, LegsFromMarksAndTurningTheCourse)
{
    Open();
    SetLegCount("2");
    Type(2, 1, "N0000000");
    Type(2, 2, "E00000000");
    Type(4, 1, "N0000000");
    Type(4, 2, "E00100000");
    Type(6, 1, "N0100000");
    Type(6, 2, "E00100000");
    Click(window->ButtonBerechneSchenkel);
    // One degree along the equator is 60 minutes and so 60 miles; the second leg is one degree
    // north, which makes 120 in all. Bearings are padded with blanks to three places.
    EXPECT_EQ(Cell(3, 1), u"60.000");
    EXPECT_EQ(Cell(3, 2), u" 90");
    EXPECT_EQ(Cell(5, 2), u"  0");
    EXPECT_EQ(window->EditKurslaenge->text(), u"120.000");

    Type(5, 2, "350");
    QStringList asked;
    window->InputQuery = [&](const QString& caption, const QString& prompt, QString& text) {
        asked << caption << prompt << text;
        // Turning wraps round the full circle: 90 - 100 gives 350, and 350 - 100 gives 250. The
        // marks after the start are calculated anew along with the bearings.
        text = "-100";
        return true;
    };
    Click(window->ButtonDreheKurs);
    EXPECT_EQ(asked, (QStringList{"Rotate course by angle", "Degree", "0"}));
    EXPECT_EQ(Cell(3, 2), u"350");
    EXPECT_EQ(Cell(5, 2), u"250");
    EXPECT_EQ(Cell(4, 2), Utf8("W 000°10.419'")) << "60 nm on 350 is 60 sin 10° minutes west";

    window->InputQuery = [](const QString&, const QString&, QString& text) {
        text = "150";
        return true;
    };
    Click(window->ButtonSkaliereKurs);
    EXPECT_EQ(Cell(3, 1), u"60.000") << "a factor above 100 changes nothing";
    window->InputQuery = [](const QString&, const QString&, QString& text) {
        text = "0.5";
        return true;
    };
    Click(window->ButtonSkaliereKurs);
    EXPECT_EQ(Cell(3, 1), u"30.000");
    EXPECT_EQ(window->EditKurslaenge->text(), u"60.000");
}

TEST_F(GpsBerechnungTest, ClosingKeepsTheCourseForTheNextOpening)
{
    Open();
    TypeThreeLegs();
    Click(window->ButtonBerechneGPS);
    Click(window->ButtonSchliessen);
    // The closed window is deleted by a deferred event, which has to be delivered here before the
    // pointer can be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    ASSERT_TRUE(dir.exists("gps_coursedata.csv"));
    // One line for each mark and leg: four marks and three legs.
    EXPECT_EQ(dir.read("gps_coursedata.csv").count("\r\n"), 7);

    Open();
    EXPECT_EQ(window->SpinEditSchenkelanzahl->value(), 3);
    EXPECT_EQ(Cell(8, 1), Utf8("N 46°59.500'"));
    // Typed as "1.5"; the text read back from the file has three decimals.
    EXPECT_EQ(Cell(7, 1), u"1.500");
    EXPECT_EQ(Cell(7, 2), u"180");
    EXPECT_EQ(window->EditKurslaenge->text(), u"3.500");
    EXPECT_EQ(Grid()->currentRow(), 2);
    EXPECT_EQ(Grid()->currentColumn(), 1);
}

// A kept course the window refuses (a copy broken off in its last leg) is told, and closing the window
// with nothing typed leaves that file as it was; a course typed then is kept as every course is.
TEST_F(GpsBerechnungTest, ARefusedKeptCourseIsLeftAsItWasUntilACourseIsTyped)
{
    Open();
    TypeThreeLegs();
    Click(window->ButtonSchliessen);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QByteArray cut = dir.read("gps_coursedata.csv");
    // Losing its last four bytes turns a good file into the broken-off copy.
    cut.chop(4);
    dir.write("gps_coursedata.csv", cut);

    Open();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains("abgeschnitten")) << ui.shown[0].toStdString();
    ui.shown.clear();
    Click(window->ButtonSchliessen);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dir.read("gps_coursedata.csv"), cut);

    Open();
    // The refused file is still there, so its message may come again; it was checked above and
    // must not reach TearDown.
    ui.shown.clear();
    TypeThreeLegs();
    Click(window->ButtonSchliessen);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dir.read("gps_coursedata.csv").count("\r\n"), 7);
}

TEST_F(GpsBerechnungTest, SaveAndLoadThroughTheDialogsKeepTheirFolder)
{
    QDir().mkpath(dir.file("regatten"));
    {
        ZrgSettings settings;
        settings.WriteString("Pfade", "Arbeit", dir.file("regatten/"));
        settings.UpdateFile();
    }
    Open();
    TypeThreeLegs();
    QDir().mkpath(dir.file("kurse"));
    dialogs.names = {dir.file("kurse/dreieck.csv")};
    Click(window->ButtonSpeichereKurs);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].kind, TFileDialogRequest::Kind::SaveAs);
    EXPECT_EQ(dialogs.requests[0].folder, dir.file("regatten/")) << "the working folder until one was chosen";
    EXPECT_EQ(dialogs.requests[0].filter, u"GPS course files (*.csv *.CSV)");
    EXPECT_EQ(dialogs.requests[0].defaultSuffix, u"CSV");
    ASSERT_TRUE(dir.exists("kurse/dreieck.csv"));
    // Saving stores the chosen folder, and the load further down starts from it instead of the
    // working folder.
    EXPECT_EQ(ZrgSettings().ReadString("Pfade", "GPS"), dir.file("kurse/"));

    // Saving over it asks first; No leaves the file as it was.
    const QByteArray before = dir.read("kurse/dreieck.csv");
    // Makes the grid differ from the file, so that a save made in spite of the No would show in
    // the bytes.
    Type(3, 1, "9");
    ui.answers = {CoreUi::Answer::No};
    dialogs.names = {dir.file("kurse/dreieck.csv")};
    Click(window->ButtonSpeichereKurs);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith(u"Soll Datei überschrieben werden ?"));
    ui.shown.clear();
    EXPECT_EQ(dir.read("kurse/dreieck.csv"), before);

    // With one leg left and 9 as its length, the three legs and 1.000 seen after loading can only
    // come from the file.
    SetLegCount("1");
    dialogs.names = {dir.file("kurse/dreieck.csv")};
    Click(window->ButtonLadeKurs);
    EXPECT_EQ(dialogs.requests.back().kind, TFileDialogRequest::Kind::Open);
    EXPECT_EQ(dialogs.requests.back().folder, dir.file("kurse/"));
    EXPECT_EQ(window->SpinEditSchenkelanzahl->value(), 3);
    EXPECT_EQ(Cell(3, 1), u"1.000");
    EXPECT_EQ(window->EditKurslaenge->text(), u"3.500");
}

TEST_F(GpsBerechnungTest, AFieldThatIsNoNumberLoadsEmptyAndAPositionNoCellCanShowIsReported)
{
    Open();
    Type(3, 1, "4");
    // Mark, leg, mark, with a tab between the two fields. "Ost" is no number, so that cell alone
    // stays empty while the latitude beside it loads, and no message is shown.
    dir.write("ost.csv", " 47.000000\t  9.000000\r\n  2.5000\t  45.0\r\n 47.0\tOst\r\n");
    dialogs.names = {dir.file("ost.csv")};
    Click(window->ButtonLadeKurs);
    EXPECT_EQ(Cell(3, 1), u"2.500");
    EXPECT_EQ(Cell(4, 1), Utf8("N 47°00.000'"));
    EXPECT_TRUE(Cell(4, 2).isEmpty());

    Type(3, 1, "4");
    dir.write("kaputt.csv", " 47.000000\t  9.000000\r\n  2.5000\t  45.0\r\n 147.0\t 9.0\r\n");
    dialogs.names = {dir.file("kaputt.csv")};
    Click(window->ButtonLadeKurs);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains(u"Zeile 3")) << ui.shown[0].toStdString();
    ui.shown.clear();
    EXPECT_EQ(Cell(3, 1), u"4");
}

TEST_F(GpsBerechnungTest, ThePictureComesFromTheProgramFolder)
{
    QDir().mkpath(dir.file("pictures"));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.file("pictures/UpDown123.bmp"), "BMP"));
    // Makes sure the folders differ; otherwise a picture looked up relative to the current folder
    // would pass too.
    ASSERT_NE(QDir::currentPath() + u'/', dir.path());
    Open();
    window->PageControl->setCurrentIndex(1);
    QComboBox* combo = window->ComboBoxKurs;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down); // Triangle: nothing to show
    EXPECT_TRUE(window->ImageKurs->pixmap().isNull());
    QTest::keyClick(combo, Qt::Key_Up);
    ASSERT_EQ(combo->currentText(), u"Up & Down 1-2-3");
    // The size of the picture written above, so it is this file that is shown.
    EXPECT_EQ(window->ImageKurs->pixmap().size(), QSize(8, 6));
}

// Closed the way the window manager closes it (Alt+F4: the window has no close button in its title),
// the leg still in its cell editor is part of the course kept.
TEST_F(GpsBerechnungTest, ClosingWithALegStillInItsEditorKeepsIt)
{
    Open();
    SetLegCount("1");
    TCourseLegGrid* g = Grid();
    g->setFocus();
    g->setCurrentCell(3, 1);
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->model()->index(3, 1)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // No Enter follows, so the text is still only in the editor when the window is closed.
    QTest::keyClicks(editor, "2.5");
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());

    Open();
    EXPECT_EQ(Cell(3, 1), u"2.500");
}
