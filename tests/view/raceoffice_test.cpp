// The rules of sending the overall result to RaceOffice, without the window.

#include "view/raceoffice.h"

#include "core/racefile.h"
#include "support/testsupport.h"
#include "view/viewoptions.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Refusals are compared as whole texts, so a change of wording in the program has to be made here
// as well.
const QString kNurGesamt = "Bitte wähle Gesamtergebnisliste für die Übertragung zu RaceOffice!";
const QString kEineGruppe =
    "ACHTUNG: Es kann immer nur eine Wertungsgruppe gewählt werden für die Übertragung zu RaceOffice!";

TEST(RaceOfficeChoiceTest, OnlyTheOverallResultOfOneGroupAtMostGoes)
{
    struct Case {
        int listType, entryMode, ticked;
        QString refusal;
    };
    // An empty refusal means the choice may be sent. Ticks count just when the list is made by
    // groups, where none or one passes and two are refused. The last case breaks both rules and
    // expects the message about the list type, which fixes the order of the checks.
    const Case cases[] = {
        {ListGesamtergebnis, ModeAlleMeldungen, 3, ""}, // all entries: the ticks do not count
        {ListGesamtergebnis, ModeNachWertungsgruppen, 1, ""},
        {ListGesamtergebnis, ModeNachWertungsgruppen, 0, ""},
        {ListGesamtergebnis, ModeNachWertungsgruppen, 2, kEineGruppe},
        {ListMeldeliste, ModeAlleMeldungen, 0, kNurGesamt},
        {-1, ModeNachWertungsgruppen, 2, kNurGesamt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceOfficeChoiceRefusal(c.listType, c.entryMode, c.ticked), c.refusal)
            << c.listType << " " << c.entryMode << " " << c.ticked;
}

TEST(RaceOfficeSendTest, TheFirstMissingPieceRefusesTheSend)
{
    TempProgramDir dir;
    dir.write("page.html", "<html/>");
    // A complete input that the "ready" case expects to pass. The other cases spoil one or two
    // pieces of it, so the refusal they get can be traced to that change.
    TRaceOfficeSendInput ready;
    ready.user = "anna";
    ready.password = "geheim";
    ready.eventID = "E-77";
    ready.hasResult = true;
    ready.pageFile = dir.file("page.html");
    ready.url = "https://127.0.0.1:1/results.php";
    TRaceOfficeChoice choice;
    choice.listType = ListGesamtergebnis;
    choice.entryMode = ModeAlleMeldungen;

    struct Case {
        const char* what;
        std::function<void(TRaceOfficeSendInput&, TRaceOfficeChoice&)> change;
        QString refusal;
    };
    const Case cases[] = {
        {"ready", [](auto&, auto&) {}, ""},
        {"blank user", [](auto& i, auto&) { i.user = "  "; }, "Login oder Passwort nicht definiert!"},
        {"no password", [](auto& i, auto&) { i.password.clear(); }, "Login oder Passwort nicht definiert!"},
        {"login before event",
         [](auto& i, auto&) {
             // Login and event are both missing here, and the login message must win.
             i.user.clear();
             i.eventID.clear();
         },
         "Login oder Passwort nicht definiert!"},
        {"no event", [](auto& i, auto&) { i.eventID.clear(); }, "Es gibt keine RaceOffice Event ID"},
        {"no result", [](auto& i, auto&) { i.hasResult = false; }, "Bitte zuerste eine Gesamtergebnisliste erzeugen!"},
        {"page gone", [&](auto& i, auto&) { i.pageFile = dir.file("gone.html"); },
         "Ergebnisdatei existiert nicht! Bitte zuerst Ergebnis erzeugen."},
        {"no page", [](auto& i, auto&) { i.pageFile.clear(); },
         "Ergebnisdatei existiert nicht! Bitte zuerst Ergebnis erzeugen."},
        {"entry list", [](auto&, auto& c) { c.listType = ListMeldeliste; }, kNurGesamt},
        {"choice before server",
         [](auto& i, auto& c) {
             // The list type is wrong and the server is missing; the list type has to be reported
             // first.
             c.listType = ListMeldeliste;
             i.url.clear();
         },
         kNurGesamt},
        {"no server", [](auto& i, auto&) { i.url.clear(); },
         "Für RaceOffice ist kein Server eingestellt (\"zrg.ini\", Abschnitt \"RaceOffice\", Schlüssel \"Host\")."},
    };
    for (const Case& c : cases) {
        // Each case changes its own copies, so its damage does not reach the next case.
        TRaceOfficeSendInput input = ready;
        TRaceOfficeChoice chosen = choice;
        c.change(input, chosen);
        EXPECT_EQ(RaceOfficeSendRefusal(input, chosen), c.refusal) << c.what;
    }
}

// Race file with the keys that the heading is filled from, and a list that collects the progress
// lines of the file writer.
class RaceOfficeFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("cup.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "regatta", 0, 0, "Herbstpreis");
        rf->Setkey("STAMMDATEN", "Zentral_Vorschoter", 0, 0, "Y");
        rf->Setkey("STAMMDATEN", "Ranglistenpunkte", 0, 0, "25");
        // The section carries the name of the group, as it stands before the semicolon in a group
        // line, and this entry is the one expected as the heading's Sid.
        rf->Setkey("W 1", "Name", 1, 0, "RO-44");
    }
    // The returned function appends to the progress member of this fixture, so it must not outlive
    // the test. Lines add up over several calls until progress is cleared.
    std::function<void(const QString&)> Record()
    {
        return [this](const QString& line) { progress.append(line); };
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QStringList progress;
};

TEST_F(RaceOfficeFileTest, TheHeadingNamesTheTickedGroupOnlyWhenListedByGroups)
{
    const QDateTime now(QDate(2024, 5, 1), QTime(9, 30));
    TRaceOfficeChoice choice;
    choice.entryMode = ModeNachWertungsgruppen;
    // The part before the semicolon leads to the section where RO-44 is stored, and the part after
    // it becomes the Klasse "Laser Std".
    choice.firstGroupLine = "W 1;Laser Std";
    choice.listName = "Ergebnis";
    choice.listKind = "Gesamtergebnis";
    choice.discards = 2;
    const TRaceOfficeHeader byGroup = RaceOfficeHeaderFor(*rf, choice, 12, now);
    EXPECT_EQ(byGroup.Sid, "RO-44");
    EXPECT_EQ(byGroup.Klasse, "Laser Std");
    EXPECT_EQ(byGroup.Regatta, "Herbstpreis");
    EXPECT_EQ(byGroup.Listentyp, "Ergebnis");
    EXPECT_EQ(byGroup.Listenart, "Gesamtergebnis");
    EXPECT_EQ(byGroup.Streicher, 2);
    // This value comes from the key Zentral_Vorschoter, which SetUp stored as "Y".
    EXPECT_EQ(byGroup.Jahrgang, "Y");
    EXPECT_EQ(byGroup.SumStarter, 12);
    EXPECT_EQ(byGroup.DateTime, now);
    EXPECT_EQ(byGroup.Rlpunkte, "25");

    // The unary plus turns both lambdas into plain function pointers of one type. Without it they
    // would have two different types and the braced list would not compile.
    for (auto change : {+[](TRaceOfficeChoice& c) { c.entryMode = ModeAlleMeldungen; },
                        +[](TRaceOfficeChoice& c) { c.firstGroupLine.clear(); }}) {
        // Either change alone is enough to lose the group: listing all entries while a group line
        // is still present, or listing by groups without one. Both must give "Alle" and an empty
        // Sid.
        TRaceOfficeChoice other = choice;
        change(other);
        const TRaceOfficeHeader all = RaceOfficeHeaderFor(*rf, other, 12, now);
        EXPECT_EQ(all.Klasse, "Alle");
        EXPECT_TRUE(all.Sid.isEmpty());
    }
}

TEST_F(RaceOfficeFileTest, TheFileHoldsTheHeadingAndThePageInBase64InANewFolder)
{
    dir.write("page.html", "<p>Ergebnis</p>");
    // Neither of the two levels exists yet, so the writer has to create the whole path.
    const QString folder = dir.file("RaceOffice/sub");
    const TRaceOfficeFile file =
        WriteRaceOfficeFile(folder, "cup_20240501_093000.csv", {"[Head]", "a;b"}, dir.file("page.html"), Record());
    ASSERT_TRUE(file.written) << file.error.toStdString();
    EXPECT_TRUE(file.error.isEmpty());
    EXPECT_EQ(file.fileName, folder + "/cup_20240501_093000.csv");
    // The heading lines come first, unchanged, and the whole page follows as a single Base64 line:
    // its 15 bytes become 20 characters.
    const QStringList lines = {"[Head]", "a;b", QString::fromLatin1(QByteArray("<p>Ergebnis</p>").toBase64())};
    EXPECT_EQ(file.lines, lines);
    // On disk the last line ends in CRLF too, which join() alone would not add.
    EXPECT_EQ(dir.read("RaceOffice/sub/cup_20240501_093000.csv"), lines.join("\r\n").toLatin1() + "\r\n");
    EXPECT_EQ(progress.first(), "Verzeichnis prüfen: " + folder);
    EXPECT_EQ(progress.at(1), "Verzeichnis angelegt: " + folder);
    EXPECT_EQ(progress.last(), "START  Datei Umgewandelt (" + file.fileName + ")");
}

TEST_F(RaceOfficeFileTest, EveryFailingStepStopsWithItsMessage)
{
    dir.write("page.html", "<p/>");
    // A plain file in the place of a parent folder makes creating the subfolder fail.
    dir.write("blocker", "a file where the folder would be");
    // A folder bearing the name of the output file cannot be opened for writing, so this failure
    // does not depend on the rights of the user running the test.
    ASSERT_TRUE(QDir().mkpath(dir.file("out/taken.csv")));

    // The folder cannot be made: the progress lines say so, no message box.
    TRaceOfficeFile file = WriteRaceOfficeFile(dir.file("blocker/RaceOffice"), "r.csv", {"h"}, dir.file("page.html"),
                                               Record());
    EXPECT_FALSE(file.written);
    EXPECT_TRUE(file.error.isEmpty());
    EXPECT_TRUE(progress.last().startsWith("ABBRUCH1, bitte wende dich mit diesen Zeilen an ")) << progress.last().toStdString();

    // The file cannot be opened for writing.
    progress.clear();
    // The folder exists this time, so the step that checks it passes and the run stops at opening
    // the file, marked ABBRUCH2 where the folder step gave ABBRUCH1.
    file = WriteRaceOfficeFile(dir.file("out"), "taken.csv", {"h"}, dir.file("page.html"), Record());
    EXPECT_FALSE(file.written);
    EXPECT_EQ(file.error, "Keine Schreibrechte vorhanden: (" + dir.file("out/taken.csv") + ")");
    EXPECT_TRUE(progress.last().startsWith("ABBRUCH2, "));

    // The page is gone: nothing is written, the message names the page.
    progress.clear();
    file = WriteRaceOfficeFile(dir.file("out"), "r.csv", {"h"}, dir.file("gone.html"), Record());
    EXPECT_FALSE(file.written);
    EXPECT_TRUE(file.error.contains(dir.file("gone.html"))) << file.error.toStdString();
    // The heading line "h" must not be returned either, although it was available before the page
    // turned out to be missing.
    EXPECT_TRUE(file.lines.isEmpty());
    EXPECT_EQ(dir.read("out/r.csv"), QByteArray()); // the write test leaves an empty file, as before
}

} // namespace
