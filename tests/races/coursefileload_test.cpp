// "Lade Kurs" and "Load Course" take only a course file: a file of another kind chosen in the dialog is
// refused with a message and changes neither the race file nor the GPS window's kept course, while a
// course file an editor saved with a byte-order mark reads as the course it is.

#include "races/zrg_gpsberechnung.h"
#include "races/zrg_imscoursespezification.h"

#include "core/localesettings.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/courseleggrid.h"
#include "races/coursefilekinds.h"
#include "races/coursespec_support.h"
#include "races/utf8text.h"
#include "support/localeguard.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace coursespec_test;

namespace {

// Runs the two course windows against a temporary program folder, with a scripted file dialog in
// place of a real one. A test opens a window, queues a file name, clicks the button and then
// compares cells, race file and files on disk with what they held before. Messages collect in `ui`
// and have to be taken off by the test that expects them.
class CourseFileLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        locale.SetDecimalSeparator(u'.');
        SetFileDialogs(&dialogs);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey("STAMMDATEN", "wettfahrtname", 1, 0, "Auftakt");
        rf->Setkey("G 1", "Name", 0, 0, "Alpha");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "IMS");
        // The file names of both lists share one folder with Kurs.csv below, so a new kind needs a
        // name of its own or it collides with another test file.
        for (const CourseFileKind& kind : FilesThatAreNoCourse())
            dir.write(kind.fileName, kind.bytes);
        for (const CourseFileKind& kind : MarkedCourseFiles())
            dir.write(kind.fileName, kind.bytes);
        // The text is plain ASCII, so Latin-1 gives the course without a byte-order mark.
        dir.write("Kurs.csv", OneLegCourseText().toLatin1());
    }
    void TearDown() override
    {
        // The windows were built on *rf and use the dialogs, so they go first. A QPointer is null
        // once its window is gone, and deleting null does nothing, so a window that was closed or
        // never opened needs no check.
        delete gps.data();
        delete orcint.data();
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
        // A message no test took off with Message() fails the test here, so an unexpected warning
        // can't pass unnoticed.
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    void Show(QWidget* window)
    {
        window->show();
        window->activateWindow();
        QApplication::processEvents();
    }
    void Close(QWidget* window)
    {
        window->close();
        // Processing events by hand does not reliably deliver a deferred delete, so it is sent
        // explicitly. A window that deletes itself on closing is then gone before the next one is
        // made.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Chooses `fileName` in the load dialog the button opens.
    void Load(QPushButton* button, const QString& fileName)
    {
        // The name has to be queued before the click, because the dialog asks for it while the
        // click is being handled. An empty queue afterwards shows that a dialog really opened. A
        // failed ASSERT leaves only this helper, not the calling test.
        dialogs.names.push_back(dir.file(fileName));
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(dialogs.names.empty());
        ASSERT_EQ(dialogs.requests.back().kind, TFileDialogRequest::Kind::Open);
    }
    // The one message the load showed, taken off the list.
    QString Message()
    {
        // With no message the result is empty, so a file that was taken silently fails the
        // caller's check of the message's beginning.
        const QString shown = ui.shown.size() == 1 ? ui.shown[0] : ui.shown.join(" | ");
        ui.shown.clear();
        return shown;
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    // Members are destroyed in reverse order, so the race file goes before the `ui` and the folder
    // it was built with.
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGGPSBerechnung> gps;
    QPointer<TZRGIMSCourseSpez> orcint;
};

} // namespace

TEST_F(CourseFileLoadTest, TheGpsWindowRefusesAFileOfAnotherKindAndKeepsItsCourse)
{
    // Loading a good course and closing the window leaves gps_coursedata.csv behind. Its bytes are
    // the reference for the refusals below.
    gps = new TZRGGPSBerechnung(*rf);
    Show(gps);
    Load(gps->ButtonLadeKurs, "Kurs.csv");
    ASSERT_EQ(gps->StringGridSchenkelDef->item(3, 1)->text(), u"2.500");
    Close(gps);
    const QByteArray kept = dir.read("gps_coursedata.csv");
    ASSERT_FALSE(kept.isEmpty());

    for (const CourseFileKind& kind : FilesThatAreNoCourse()) {
        SCOPED_TRACE(kind.what);
        // A new window for each file starts from the kept course: one leg of 2.500 is expected
        // although Kurs.csv is not loaded again.
        gps = new TZRGGPSBerechnung(*rf);
        Show(gps);
        Load(gps->ButtonLadeKurs, kind.fileName);
        const QString message = Message();
        EXPECT_TRUE(message.startsWith(Utf8("Die Kursdatei \"") + dir.file(kind.fileName) + Utf8("\" wurde nicht geladen: ")))
            << message.toStdString();
        EXPECT_EQ(gps->SpinEditSchenkelanzahl->value(), 1);
        EXPECT_EQ(gps->StringGridSchenkelDef->item(2, 1)->text(), Utf8("N 47°00.000'"));
        EXPECT_EQ(gps->StringGridSchenkelDef->item(3, 1)->text(), u"2.500");
        Close(gps);
        // Read only after the window has closed, so that a change written while closing is caught
        // too.
        EXPECT_EQ(dir.read("gps_coursedata.csv"), kept);
    }
}

TEST_F(CourseFileLoadTest, ACourseFileWithAByteOrderMarkKeepsItsStart)
{
    gps = new TZRGGPSBerechnung(*rf);
    Show(gps);
    for (const CourseFileKind& kind : MarkedCourseFiles()) {
        SCOPED_TRACE(kind.what);
        Load(gps->ButtonLadeKurs, "Kurs.csv"); // not the same course before
        // Overwrites the latitude and the leg length. Without this a load that did nothing would
        // pass, since the marked files hold the same course as Kurs.csv.
        TypeIntoCell(gps->StringGridSchenkelDef, 2, 1, "N1000000");
        TypeIntoCell(gps->StringGridSchenkelDef, 3, 1, "9");
        Load(gps->ButtonLadeKurs, kind.fileName);
        // The latitude is the first value in the file, so a byte-order mark taken for text would
        // spoil this cell first. Rows 2 and 3 hold the start mark and the first leg, with two
        // values each in columns 1 and 2.
        EXPECT_EQ(gps->StringGridSchenkelDef->item(2, 1)->text(), Utf8("N 47°00.000'"));
        EXPECT_EQ(gps->StringGridSchenkelDef->item(2, 2)->text(), Utf8("E 009°00.000'"));
        EXPECT_EQ(gps->StringGridSchenkelDef->item(3, 1)->text(), u"2.500");
        EXPECT_EQ(gps->StringGridSchenkelDef->item(3, 2)->text(), u" 45");
    }
}

TEST_F(CourseFileLoadTest, TheORCintWindowRefusesAFileOfAnotherKindAndKeepsTheConstructedCourse)
{
    orcint = new TZRGIMSCourseSpez(*rf);
    Show(orcint);
    ClickRow(orcint->ListBoxRace, 0);
    ASSERT_EQ(orcint->ComboBoxHandicap->currentText(), u"Constructed Course");
    Load(orcint->ButtonLoad, "Kurs.csv");
    // Unlike the GPS window, this one puts the loaded course into the race file, under group and
    // race, so a refusal must leave those keys alone as well.
    ASSERT_EQ(rf->Getkey("G 1", "IMS_Spez_schenkelanzahl", 1, 0), u"1");
    ASSERT_EQ(rf->Getkey("G 1", "IMS_Spez_gpsbreite", 1, 1), Utf8("N 47°00.000'"));
    // Flushed before the snapshot so that the working copy on disk matches memory. The flush in
    // the loop does the same for any change a refused file might have caused.
    rf->flushfile();
    const QByteArray stored = rf->MemIniFile.ToBytes();
    const QByteArray workingCopy = dir.read("regatta.~zrg");

    for (const CourseFileKind& kind : FilesThatAreNoCourse()) {
        SCOPED_TRACE(kind.what);
        Load(orcint->ButtonLoad, kind.fileName);
        const QString message = Message();
        EXPECT_TRUE(message.startsWith(Utf8("Die Kursdatei \"") + dir.file(kind.fileName) + Utf8("\" wurde nicht geladen: ")))
            << message.toStdString();
        EXPECT_EQ(orcint->SpinEditSchenkelanzahl->value(), 1);
        EXPECT_EQ(orcint->StringGridSchenkelDef->item(3, 1)->text(), u"2.500");
        rf->flushfile();
        EXPECT_EQ(rf->MemIniFile.ToBytes(), stored);
        EXPECT_EQ(dir.read("regatta.~zrg"), workingCopy);
    }
}

// What "Save Course" writes, "Load Course" takes back: a constructed course of no legs and no start mark
// too, which is one line of two empty cells.
TEST_F(CourseFileLoadTest, TheORCintWindowLoadsBackTheCourseOfNoLegsItSaved)
{
    orcint = new TZRGIMSCourseSpez(*rf);
    Show(orcint);
    ClickRow(orcint->ListBoxRace, 0);
    ASSERT_EQ(orcint->ComboBoxHandicap->currentText(), u"Constructed Course");
    ASSERT_EQ(orcint->SpinEditSchenkelanzahl->value(), 0);
    dialogs.names.push_back(dir.file("OhneSchenkel.csv"));
    QTest::mouseClick(orcint->ButtonSave, Qt::LeftButton);
    QApplication::processEvents();
    // Load() can't serve here because it insists on an open dialog, so the save queues its name
    // and clicks by itself.
    ASSERT_EQ(dialogs.requests.back().kind, TFileDialogRequest::Kind::SaveAs);
    // The line still has its tab between the two blank cells, which the refused file of blank
    // lines has not.
    ASSERT_EQ(dir.read("OhneSchenkel.csv"), " \t \r\n");

    Load(orcint->ButtonLoad, "Kurs.csv"); // another course first
    ASSERT_EQ(orcint->SpinEditSchenkelanzahl->value(), 1);
    Load(orcint->ButtonLoad, "OhneSchenkel.csv");
    // The count has to fall from 1 to 0 in the window and in the race file, and the latitude left
    // by Kurs.csv has to vanish.
    EXPECT_EQ(orcint->SpinEditSchenkelanzahl->value(), 0);
    EXPECT_EQ(rf->Getkey("G 1", "IMS_Spez_schenkelanzahl", 1, 0), u"0");
    EXPECT_EQ(orcint->StringGridSchenkelDef->item(2, 1)->text(), u"");
}
