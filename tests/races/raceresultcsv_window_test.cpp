// The race window's CSV buttons: exports of both lists and the import, with scripted file dialogs.

#include "races/zrg_wettfahrt.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/supportcontact.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "races/raceresultcsv.h"
#include "support/scriptedfiledialogs.h"
#include "support/spreadsheetcells.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "core/programclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Six entries GER 1 .. GER 6 in three races.
class RaceCsvWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&files);
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        for (int i = 1; i <= 6; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(i));
        }
    }
    void TearDown() override
    {
        delete window.data();
        SetFileDialogs(nullptr);
        UhrKorrektur().SetNowFunction([] { return ProgramNow(); });
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    void Open(int race = 1)
    {
        ZrgSettings settings;
        settings.WriteInteger("Wettfahrt", "Wf", race - 1);
        settings.UpdateFile();
        window = new TZRGWettfahrt(*rf);
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
    }
    void WriteFile(const QString& name, const QStringList& lines)
    {
        dir.write(name, ToAnsi(lines.join("\r\n") + "\r\n"));
    }
    QStringList FileLines(const QString& name) { return ReadCsvText(dir.read(name)).lines; }
    QString Key(const QString& id, const char* key, int race = 1) { return rf->Getkey(id, key, race, 0); }
    void Import(const QString& name)
    {
        files.names.push_back(dir.file(name));
        QTest::mouseClick(window->SpeedButtonImport, Qt::LeftButton);
    }

    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs files;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

} // namespace

TEST_F(RaceCsvWindowTest, ImportFinishesAndSetsStatusesAndReportsTheLinesItCannotTake)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    Open();
    WriteFile("in.csv", {kCsvImportCode, "ZRGID;Sailno;;Result", "M 3;GER 12;DNF", "M 5;GER 7", "M 2;GER 2;SCP",
                         "M 99;GER 99", "M 3;GER 3", "broken line", "Bib found - time asigned", "M 1;GER 1;UFD",
                         "M 4;GER 4;;DNF", "M 6;GER 6;;12:00;extra"});
    Import("in.csv");

    EXPECT_EQ(Key("M 3", "Status"), "DNF");
    EXPECT_EQ(Key("M 3", "Zielplatz"), "");
    EXPECT_EQ(Key("M 5", "Zielplatz"), "1");
    EXPECT_EQ(Key("M 1", "Zielplatz"), "2"); // a code the import does not set finishes
    EXPECT_EQ(Key("M 1", "Status"), "");
    EXPECT_EQ(Key("M 4", "Zielplatz"), "3"); // ";DNF" finishes
    EXPECT_EQ(Key("M 6", "Zielplatz"), "4"); // more fields than the header
    EXPECT_EQ(Key("M 2", "Status"), "");     // refused
    EXPECT_EQ(window->ListBox1->count(), 1); // M 2 is still open
    EXPECT_FALSE(window->ProgressBarImport->isVisible());

    // An unknown ID finishes nothing and is counted in the closing message; the refused lines come in one message.
    EXPECT_EQ(ui.shown, QStringList({"Einlesen ??",
                                     "ACHTUNG Status SCP kann nicht importiert werden!\rSegelnummer:GER      2 (M 2)\r"
                                     "Error in Line 7/12\rbroken line",
                                     "Done!\r1 Zeilen ohne passende ID",
                                     "Import ready and result is written to file:\r" + dir.file("in.csv")}));

    // Only the lines taken over carry the note; the file is written back.
    EXPECT_EQ(FileLines("in.csv"),
              QStringList({kCsvImportCode, "ZRGID;Sailno;;Result", "M 3;GER 12;DNF;Bib found - time asigned",
                           "M 5;GER 7;Bib found - time asigned", "M 2;GER 2;SCP", "M 99;GER 99", "M 3;GER 3",
                           "broken line", "Bib found - time asigned", "M 1;GER 1;UFD;Bib found - time asigned",
                           "M 4;GER 4;;DNF;Bib found - time asigned",
                           "M 6;GER 6;;12:00;extra;Bib found - time asigned"}));
    EXPECT_EQ(files.requests.front().kind, TFileDialogRequest::Kind::Open);
    EXPECT_EQ(files.requests.front().filter, "Export *.csv (*.csv)");

    // The same file again changes nothing that was taken over.
    ui.shown.clear();
    Import("in.csv");
    EXPECT_EQ(Key("M 5", "Zielplatz"), "1");
    EXPECT_EQ(Key("M 4", "Zielplatz"), "3");
}

TEST_F(RaceCsvWindowTest, AFileThatIsNoResultCsvOrADeclinedImportChangesNothing)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    Open();
    WriteFile("other.csv", {"Name;Sail", "M 1;GER 1"});
    const QByteArray before = dir.read("other.csv");
    Import("other.csv");
    EXPECT_EQ(ui.shown, QStringList({"Unknown Import - Contact " + SupportContact()}));
    EXPECT_EQ(dir.read("other.csv"), before);

    ui.shown.clear();
    WriteFile("in.csv", {kCsvImportCode, "M 1;GER 1"});
    const QByteArray declined = dir.read("in.csv");
    ui.answers.push_back(CoreUi::Answer::No);
    Import("in.csv");
    EXPECT_EQ(ui.shown, QStringList({"Einlesen ??"}));
    EXPECT_EQ(dir.read("in.csv"), declined);
    EXPECT_EQ(Key("M 1", "Zielplatz"), "");

    // A cancelled dialog does nothing at all.
    ui.shown.clear();
    QTest::mouseClick(window->SpeedButtonImport, Qt::LeftButton);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(RaceCsvWindowTest, TheResultExportImportedIntoAnotherRaceCopiesStatusesAndPlaces)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf->Setkey("M 4", "Zielplatz", 1, 0, "1");
    rf->Setkey("M 2", "Zielplatz", 1, 0, "2");
    rf->Setkey("M 6", "Zielplatz", 1, 0, "3");
    rf->Setkey("M 1", "Status", 1, 0, "DNS");
    rf->Setkey("M 5", "Zielplatz", 1, 0, "4");
    rf->Setkey("M 5", "Status", 1, 0, "SCP");
    rf->Setkey("M 5", "SCP-Count", 1, 0, "2");
    Open();
    files.names.push_back(dir.file("race1.csv"));
    QTest::mouseClick(window->SpeedButtonExportWf, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Export Done!"}));
    EXPECT_EQ(FileLines("race1.csv"),
              QStringList({kCsvImportCode, "ZRGID;Sailno;;Result", "M 4;GER      4;1", "M 2;GER      2;2",
                           "M 6;GER      6;3", "M 5;GER      5;SCP2", "M 1;GER      1;DNS"}));
    EXPECT_TRUE(dir.read("race1.csv").startsWith("\xEF\xBB\xBF#Importcode")); // UTF-8 with its mark

    window->ComboBoxWettfahrt->setCurrentIndex(1);
    window->ComboBoxWettfahrtChange();
    ui.shown.clear();
    Import("race1.csv");
    EXPECT_EQ(Key("M 4", "Zielplatz", 2), "1");
    EXPECT_EQ(Key("M 2", "Zielplatz", 2), "2");
    EXPECT_EQ(Key("M 6", "Zielplatz", 2), "3");
    EXPECT_EQ(Key("M 5", "Zielplatz", 2), "4"); // "SCP2" finishes the entry
    EXPECT_EQ(Key("M 5", "Status", 2), "");
    EXPECT_EQ(Key("M 1", "Status", 2), "DNS");
    EXPECT_EQ(window->ListBox1->count(), 1);
}

TEST_F(RaceCsvWindowTest, TheOpenListExportWritesTheFilteredEntriesAndTimeModeTakesOneClockTime)
{
    Open();
    window->ComboBoxSort->setCurrentIndex(1); // "Segelnummer" shows the filter
    QTest::keyClicks(window->EditFilter, "3");
    ASSERT_EQ(window->ListBox1->count(), 1);
    files.names.push_back(dir.file("open.csv"));
    QTest::mouseClick(window->SpeedButtonExportRaceData, Qt::LeftButton);
    const QStringList lines = FileLines("open.csv");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[2], kCsvComment); // the comment twice for a timed race
    EXPECT_EQ(lines[3], "ZRGID;Sailno;helmsman;Boatname;Result-Time;Result-Day");
    EXPECT_TRUE(lines[4].startsWith("M 3;")) << lines[4].toStdString();
    EXPECT_EQ(files.requests.front().kind, TFileDialogRequest::Kind::SaveAs);
    EXPECT_EQ(files.requests.front().defaultSuffix, "csv");

    // Every entry the import finishes gets the time its line holds; the clock only where it has none.
    QDateTime now(QDate(2024, 6, 1), QTime(14, 0, 0));
    UhrKorrektur().SetNowFunction([&now] {
        const QDateTime shown = now;
        now = now.addSecs(7);
        return shown;
    });
    window->EditFilter->clear();
    window->ComboBoxSort->setCurrentIndex(0);
    window->ComboBoxWettfahrtChange();
    WriteFile("times.csv", {kCsvImportCode, "ZRGID;Sailno;;Result-Time;Result-Day", "M 1;GER 1;;10:00:00;2024-06-01",
                            "M 2;GER 2;;10:05:00;2024-06-01"});
    ui.shown.clear();
    Import("times.csv");
    EXPECT_EQ(Key("M 1", "Zielzeit"), "10:00:00");
    EXPECT_EQ(Key("M 2", "Zielzeit"), "10:05:00");
    EXPECT_FALSE(window->CheckBoxPCZeit->isChecked()); // set back
}

// Bytes that do not decode as their mark says are refused: read with replacement characters, the file
// would be written back with the user's names destroyed.
TEST_F(RaceCsvWindowTest, AnImportFileThatDoesNotDecodeIsRefusedAndLeftAsItWas)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    Open();
    const struct {
        const char* mark;
        int markLength;
    } marks[] = {{"\xEF\xBB\xBF", 3}, {"\xFF\xFE", 2}};
    for (const auto& mark : marks) {
        ui.shown.clear();
        const QByteArray bytes = QByteArray(mark.mark, mark.markLength)
                               + ToAnsi(kCsvImportCode + "\r\nZRGID;Sailno;;Result\r\nM 1;Müller 1;1\r\n");
        dir.write("bad.csv", bytes);
        Import("bad.csv");
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_TRUE(ui.shown[0].contains("kann nicht gelesen werden")) << ui.shown[0].toStdString();
        EXPECT_EQ(dir.read("bad.csv"), bytes);
        EXPECT_EQ(Key("M 1", "Zielplatz"), "");
    }
}

// Both exports put every name, helm and sail number into the file as the window shows it: read back as a
// spreadsheet reads it, each is one text cell, never a formula, with every letter it had.
TEST_F(RaceCsvWindowTest, TheExportsReadBackInASpreadsheetAsTheWindowShowsThem)
{
    const QStringList values = {QStringLiteral("=1+1"),
                                QStringLiteral("+SUM(1;2)"),
                                QStringLiteral("@A1"),
                                QStringLiteral(" =HYPERLINK(\"http://x\";\"y\")"),
                                QStringLiteral("-2+3"),
                                QStringLiteral("Łukasz"),
                                QStringLiteral("Čermák"),
                                QStringLiteral("Βασίλης"),
                                QStringLiteral("Die \"Möwe\"; € 5")};
    // The race file is in the code page, as a new one is: it keeps every letter all the same, and the
    // exports must not lose one.
    ASSERT_EQ(rf->MemIniFile.encoding(), IniDocument::Encoding::Ansi);
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    for (int i = 0; i < values.size(); ++i) {
        const QString id = "M " + QString::number(i + 1);
        rf->Setkey(id, "Nation", 0, 0, "");
        rf->Setkey(id, "Segelnr", 0, 0, values[i]);
        rf->Setkey(id, "Bootsname", 0, 0, values[i]);
        rf->Setkey(id, "Steuermann", 0, 0, values[i]);
    }
    Open();
    const auto rowsOf = [this](const QString& name) {
        QList<SpreadsheetRow> rows = SpreadsheetRows(dir.read(name));
        while (!rows.isEmpty() && !rows.first().value(0).shown.startsWith("ZRGID"))
            rows.removeFirst();
        return rows.mid(1);
    };
    const auto expectCells = [](const SpreadsheetRow& row, const QStringList& shown) {
        ASSERT_EQ(row.size(), shown.size()) << shown.join('|').toStdString();
        for (int c = 0; c < shown.size(); ++c) {
            EXPECT_FALSE(row[c].formula) << row[c].shown.toStdString();
            EXPECT_EQ(row[c].shown, shown[c]);
        }
    };

    const struct {
        int sortRow;
        const char* file;
    } sorts[] = {{0, "bysail.csv"}, {3, "byboat.csv"}, {4, "byhelm.csv"}};
    for (const auto& sort : sorts) {
        SCOPED_TRACE(sort.file);
        PickFromOpenList(window->ComboBoxSort, sort.sortRow);
        ASSERT_EQ(window->ListBox1->count(), values.size());
        files.names.push_back(dir.file(sort.file));
        ui.shown.clear();
        QTest::mouseClick(window->SpeedButtonExportRaceData, Qt::LeftButton);
        EXPECT_EQ(ui.shown, QStringList({"Export Done!"}));
        const QList<SpreadsheetRow> rows = rowsOf(sort.file);
        ASSERT_EQ(rows.size(), values.size());
        QString shown;
        for (int i = 0; i < rows.size(); ++i) {
            const QListWidgetItem* item = window->ListBox1->item(i);
            expectCells(rows[i], {item->data(Qt::UserRole).toString(), item->text()}); // the ID, the text shown
            shown += rows[i].value(1).shown + u'\n';
        }
        for (const QString& letters : {QStringLiteral("Łukasz"), QStringLiteral("Čermák"), QStringLiteral("Βασίλης")})
            EXPECT_TRUE(shown.contains(letters)) << shown.toStdString();
    }

    delete window.data();
    for (int i = 0; i < values.size(); ++i)
        rf->Setkey("M " + QString::number(i + 1), "Zielplatz", 1, 0, QString::number(i + 1));
    Open();
    files.names.push_back(dir.file("results.csv"));
    ui.shown.clear();
    QTest::mouseClick(window->SpeedButtonExportWf, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList({"Export Done!"}));
    const QList<SpreadsheetRow> rows = rowsOf("results.csv");
    ASSERT_EQ(rows.size(), values.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString id = "M " + QString::number(i + 1);
        expectCells(rows[i], {id, rf->Getkey(id, "Nat+Segelnr", 0, 0), QString::number(i + 1)});
    }
}

// A place from the file is at most one more than the highest place, as the correction dialog allows one;
// 0, a place further on and a number past every place are refused, each named with its line, and the
// entry stays open. The next place after them is counted from the places taken.
TEST_F(RaceCsvWindowTest, APlaceBeyondTheRaceIsRefusedWithItsLine)
{
    rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
    const struct {
        const char* place; // of M 3, with M 1 and M 2 at 1 and 2
        bool taken;
    } cases[] = {{"0", false},         {"3", true},           {"4", false},
                 {"900000", false},    {"2147483647", false}, {"99999999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        for (int i = 1; i <= 6; ++i)
            rf->Setkey("M " + QString::number(i), "Zielplatz", 1, 0, i <= 2 ? QString::number(i) : QString());
        Open();
        const QString line = QStringLiteral("M 3;GER 3;") + c.place;
        WriteFile("in.csv", {kCsvImportCode, "ZRGID;Sailno;;Result", line, "M 4;GER 4"});
        ui.shown.clear();
        Import("in.csv");
        EXPECT_EQ(Key("M 3", "Zielplatz"), c.taken ? QString(c.place) : QString());
        EXPECT_EQ(Key("M 4", "Zielplatz"), c.taken ? "4" : "3"); // the next place
        ASSERT_EQ(ui.shown.size(), c.taken ? 3 : 4) << ui.shown.join('|').toStdString();
        if (!c.taken) {
            EXPECT_TRUE(ui.shown[1].startsWith(QStringLiteral("Zeile 3: "))) << ui.shown[1].toStdString();
            EXPECT_TRUE(ui.shown[1].endsWith(u'\r' + line)) << ui.shown[1].toStdString();
            EXPECT_TRUE(ui.shown[1].contains(QByteArray(c.place) == "0" ? "kein Platz" : "höchstens Platz 3"))
                << ui.shown[1].toStdString();
        }
        EXPECT_EQ(FileLines("in.csv")[2], c.taken ? line + ";Bib found - time asigned" : line);
        delete window.data();
    }

    // The places of an export sorted by sail number come in any order: each counts as the dialog would
    // take them in the order of their numbers.
    for (int i = 1; i <= 6; ++i)
        rf->Setkey("M " + QString::number(i), "Zielplatz", 1, 0, i <= 2 ? QString::number(i) : QString());
    Open();
    WriteFile("sorted.csv", {kCsvImportCode, "ZRGID;Sailno;;Result", "M 3;GER 3;5", "M 4;GER 4;3", "M 5;GER 5;4",
                             "M 6;GER 6;7"});
    ui.shown.clear();
    Import("sorted.csv");
    EXPECT_EQ(Key("M 3", "Zielplatz"), "5");
    EXPECT_EQ(Key("M 4", "Zielplatz"), "3");
    EXPECT_EQ(Key("M 5", "Zielplatz"), "4");
    EXPECT_EQ(Key("M 6", "Zielplatz"), "");
    ASSERT_EQ(ui.shown.size(), 4);
    EXPECT_TRUE(ui.shown[1].startsWith(QStringLiteral("Zeile 6: Platz 7 "))) << ui.shown[1].toStdString();
    delete window.data();

    // A place stored as the highest number there is (a file edited by hand) leaves the next place there:
    // never a negative one.
    rf->Setkey("M 2", "Zielplatz", 1, 0, "2147483647");
    Open();
    WriteFile("next.csv", {kCsvImportCode, "ZRGID;Sailno;;Result", "M 6;GER 6"});
    Import("next.csv");
    EXPECT_EQ(Key("M 6", "Zielplatz"), "2147483647");
}

// A file cut inside its last line is refused whole, the line named, and nothing of it is taken or
// written back: read, "2026-12-1" of "2026-12-17" would be the 1st of December, "10:05:0" ten past ten.
// A cut right after a line end leaves a whole file of the lines before it.
TEST_F(RaceCsvWindowTest, AFileCutInsideItsLastLineIsRefusedWhole)
{
    rf->Setkey(kStammdaten, "Zentral_EintaegigeWf", 1, 0, "N");
    Open();
    const QByteArray whole = ToAnsi(kCsvImportCode + "\r\nZRGID;Sailno;;Result-Time;Result-Day\r\n"
                                                     "M 1;GER 1;;10:00:00;2026-12-17\r\nM 2;GER 2;;10:05:00;2026-12-17\r\n");
    const qsizetype lastLine = whole.lastIndexOf("M 2;");
    // Up to the file without the CR LF after its last line: a whole record without its line end.
    for (qsizetype size = lastLine + 1; size <= whole.size() - 2; ++size) {
        const QByteArray cut = whole.left(size);
        SCOPED_TRACE(cut.mid(lastLine).toStdString());
        dir.write("cut.csv", cut);
        ui.shown.clear();
        Import("cut.csv");
        EXPECT_EQ(ui.shown, QStringList{"Die Datei \"" + dir.file("cut.csv")
                                        + "\" endet in Zeile 4 ohne Zeilenende; sie ist abgeschnitten und wird nicht "
                                          "eingelesen:\r"
                                        + QString::fromLatin1(cut.mid(lastLine))});
        EXPECT_EQ(dir.read("cut.csv"), cut);
        EXPECT_EQ(Key("M 1", "Zielzeit"), "");
        EXPECT_EQ(Key("M 2", "Zielzeit"), "");
    }

    dir.write("lines.csv", whole.left(lastLine));
    Import("lines.csv");
    EXPECT_EQ(Key("M 1", "Zielzeit"), "2026-12-17 10:00:00");
    EXPECT_EQ(Key("M 2", "Zielzeit"), "");
    dir.write("cr.csv", whole.chopped(1)); // its CR alone is a line end already
    Import("cr.csv");
    EXPECT_EQ(Key("M 2", "Zielzeit"), "2026-12-17 10:05:00");
}
