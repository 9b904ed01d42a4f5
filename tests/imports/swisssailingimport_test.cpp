/*
 * Checks the import of a Swiss Sailing XML export into a race file, from the XML text through the
 * parsed data to the stored keys and the log. The fixture tests drive the real window with
 * scripted file choices and answers, then read the result back from the race file in memory and
 * from its working copy. The parse tests skip the window and call the parser or the import
 * function directly. The last ones compare results with Qt's XML reader, which serves as the
 * yardstick for messages and content. Sample documents are built by the small functions at the
 * top, so several tests rely on their exact persons and numbers.
 */
#include "imports/swisssailingimport.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "imports/plainxmlreader.h"
#include "imports/zrg_swisssailing.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A null skipper leaves the skipper element out altogether, which is a different input from
// "false". The other texts are inserted as they are, without XML escaping, so callers must pass
// text that is already valid there.
QByteArray Person(const char* name, const char* first, const char* club, const char* number, const char* born,
                  const char* skipper)
{
    return QByteArray("<p><nachname>") + name + "</nachname><vorname>" + first + "</vorname><club>" + club +
           "</club><swisssailingnr>" + number + "</swisssailingnr><geburtsdatum>" + born + "</geburtsdatum>" +
           (skipper ? QByteArray("<skipper>") + skipper + "</skipper>" : QByteArray()) + "</p>";
}

// Three registrations: a skipper with one crew member, none marked skipper, two skippers and four crew.
QByteArray Export(const char* regattaID, const QByteArray& jury)
{
    // The text is declared as ISO-8859-1 and holds ü as the single byte FC, which is not valid
    // UTF-8. A reader that ignored the declaration could not produce "Zürich". The optional fields
    // vary on purpose: the second registration has a blank start category and no boat name, the
    // third has nothing but an ID and a crew.
    return QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<export>\n"
                      "<regatta><regattaID>") +
           regattaID +
           "</regattaID><club>Yacht Club Z\xFCrich</club>"
           "<wettfahrtleiter><nachname>Meier</nachname><vorname>Hans</vorname><swisssailingnr>1001</swisssailingnr>"
           "</wettfahrtleiter><jury>" +
           jury +
           "</jury></regatta>\n<anmeldungen>\n"
           "<a><startkategorie>Open</startkategorie><registrationid>R-1</registrationid><bootstyp>Laser</bootstyp>"
           "<bootsname>Blitz</bootsname><landeszeichen>SUI</landeszeichen><segelnummer>123</segelnummer><crew>" +
           Person("Keller", "Anna", "YCB", "3003", "1990-05-17", "true") +
           Person("Frei", "Urs", "YCZ", "3004", "1992-01-02", "false") +
           "</crew></a>\n"
           "<a><startkategorie> </startkategorie><registrationid>R-2</registrationid><bootstyp>420</bootstyp><crew>" +
           Person("Graf", "Lea", "SCT", "4001", "2001", "false") + Person("Roth", "Max", "SCT", "4002", "2002", nullptr) +
           "</crew></a>\n"
           "<a><registrationid>R-3</registrationid><crew>" +
           Person("Erster", "Eins", "A", "1", "1980-01-01", "true") + Person("Zweiter", "Zwei", "B", "2", "1981", "TRUE") +
           Person("Dritter", "Drei", "C", "3", "1982", "false") + Person("Vierter", "Vier", "D", "4", "1983", "false") +
           Person("Spaeter", "Fuenf", "E", "5", "1985-07-07", "true") +
           Person("Sechster", "Sechs", "F", "6", "1986", "false") + "</crew></a>\n</anmeldungen>\n</export>\n";
}

// Two members, so that the joining of several names with ", " shows in the stored jury text.
QByteArray Jury()
{
    return "<m><nachname>Huber</nachname><vorname>Eva</vorname><swisssailingnr>2002</swisssailingnr></m>"
           "<m><nachname>Moser</nachname><vorname>Paul</vorname><swisssailingnr>2003</swisssailingnr></m>";
}

// Holds a race file in a temporary folder with one entry made by hand, which no import may touch.
// Both global hooks set in SetUp, the program folder and the file dialogs, point at things this
// object owns, so TearDown has to take them back.
class SwissSailingImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&dialogs);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        // Created before any import, so the hand-made entry takes the first ID and the imported
        // ones follow from "M 2".
        handMade = rf->NewMeldungID();
        rf->Setkey(handMade, "Bootsname", 0, 0, "Von Hand");
        dir.write("swiss.xml", Export("1234", Jury()));
    }
    void TearDown() override
    {
        // The window works on *rf, so it goes while the race file still exists. If no window was
        // opened or it is already gone, the QPointer is null and the delete does nothing.
        delete window.data();
        // Objects given to deleteLater() are destroyed only when their DeferredDelete event is
        // delivered. No event loop runs here, so the events are sent by hand, before the objects
        // they may refer to disappear.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The registered dialogs object is a member of this fixture; leaving the pointer set would
        // let it dangle into the next test.
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    // Opens the window as the entry list does, chooses the file with "..." and presses "Import".
    QStringList Import(const QString& file)
    {
        // Can be called repeatedly in one test; window then refers to the window of the latest
        // call. The messages in ui are not reset here, so a test that counts them clears them
        // itself.
        ShowSwissSailingWindow(*rf);
        window = ZRGSwissSailing;
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a list.
        EXPECT_FALSE(window.isNull());
        // The scripted choice must be in place before the click, since the click on SpeedButton1
        // asks for the file name at once.
        dialogs.names = {dir.file(file)};
        QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(window->EditFile->text(), dir.file(file));
        QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
        // One list element for each log line. An empty log gives a list with one empty string, not
        // an empty list.
        return window->MemoLog->toPlainText().split(u'\n');
    }
    // idx1 selects the slot within a key: for crew keys the crew number from 1, for the helm 0.
    // The last index is 0 in all lookups here.
    QString Get(const QString& ID, const char* key, int idx1 = 0) { return rf->Getkey(ID, key, idx1, 0); }
    QStringList Entries()
    {
        // Entries are the sections whose name begins with "M " including the blank; the master
        // data section is thereby left out.
        QStringList ids;
        for (const QString& s : rf->MemIniFile.ReadSections())
            if (s.startsWith("M "))
                ids.append(s);
        return ids;
    }

    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    // Declared after dir and ui, so it is destroyed before them; it was constructed with the
    // folder's path and the ui object.
    std::unique_ptr<TData_RaceFile> rf;
    QString handMade;
    QPointer<TZRGSwissSailing> window;
};

TEST_F(SwissSailingImportTest, ImportWritesMasterDataEntriesAndTheLog)
{
    const QStringList log = Import("swiss.xml");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join(" | ").toStdString();
    EXPECT_EQ(window->windowTitle(), "Ostrel RS Swiss Sailing");
    // The stored value repeats the prefix "SwissSailingRegattaID=" in front of the number. The
    // same full text tags each imported entry and appears in the question asked on a second
    // import.
    EXPECT_EQ(rf->Getkey(kStammdaten, "swissSailingRegattaID", 0, 0), "SwissSailingRegattaID=1234");
    EXPECT_EQ(rf->Getkey(kStammdaten, "yachtclub", 0, 0), "Yacht Club Zürich"); // the declared encoding holds
    EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtleiter", 0, 0), "Meier, Hans [SSNr 1001]");
    EXPECT_EQ(rf->Getkey(kStammdaten, "schiedsgericht", 0, 0), "Huber, Eva [SSNr 2002], Moser, Paul [SSNr 2003]");
    ASSERT_EQ(Entries().size(), 4);

    // IDs count upwards in file order: the hand-made entry comes first, then R-1, R-2 and R-3
    // become M 2, M 3 and M 4.
    const QString first = "M 2", second = "M 3", third = "M 4";
    EXPECT_EQ(Get(first, "YachtImportFromSwissSailingRegattaID"), "SwissSailingRegattaID=1234");
    EXPECT_EQ(Get(first, "CrewAkreditierungen"), "R-1");
    EXPECT_EQ(Get(first, "Bootsklasse"), "Laser");
    EXPECT_EQ(Get(first, "Bootsname"), "Blitz");
    EXPECT_EQ(Get(first, "Nation"), "SUI");
    EXPECT_EQ(Get(first, "Segelnr"), "123");
    EXPECT_EQ(Get(first, "Steuermann"), "Keller");
    // For the helm, index 0 holds the family name and index 1 the first name, while for the crew
    // the index is the crew number.
    EXPECT_EQ(Get(first, "Steuermann", 1), "Anna");
    EXPECT_EQ(Get(first, "ClubKz"), "YCB");
    // Helm and crew share this key: index 0 is the helm's number, index 1 and up are those of the
    // crew.
    EXPECT_EQ(Get(first, "SwissSailingMitgliedsID"), "3003");
    // Only the year is kept: "1990-05-17" becomes "1990". A birth date given as a bare year, such
    // as "2002" for Roth below, is kept unchanged.
    EXPECT_EQ(Get(first, "SteuermannJG"), "1990");
    EXPECT_EQ(Get(first, "Vorschoter", 1), "Frei"); // a crew member by family name only
    EXPECT_EQ(Get(first, "VorschoterClubKz", 1), "YCZ");
    EXPECT_EQ(Get(first, "SwissSailingMitgliedsID", 1), "3004");
    EXPECT_EQ(Get(first, "VorschoterJG", 1), "1992");

    // Without a skipper: no helm, the crew numbered from 1.
    EXPECT_EQ(Get(second, "Steuermann"), "");
    EXPECT_EQ(Get(second, "Vorschoter", 1), "Graf");
    EXPECT_EQ(Get(second, "Vorschoter", 2), "Roth");
    EXPECT_EQ(Get(second, "VorschoterJG", 2), "2002");

    // Two skippers: the later stands; "TRUE" is no skipper; all four crew members are kept.
    EXPECT_EQ(Get(third, "Steuermann"), "Spaeter");
    EXPECT_EQ(Get(third, "SteuermannJG"), "1985");
    EXPECT_EQ(Get(third, "ClubKz"), "E");
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Get(third, "Vorschoter", n), QStringList({"Zweiter", "Dritter", "Vierter", "Sechster"})[n - 1]);
    EXPECT_EQ(Get(third, "SwissSailingMitgliedsID", 4), "6");

    EXPECT_EQ(Get(handMade, "Bootsname"), "Von Hand");
    EXPECT_FALSE(rf->IsChangedSinceLastFlush()); // the working copy was written

    // Covers the log up to the start of the second registration. Its start category is a single
    // blank, so no "Startkat" line stands between "Meldung 2:" and "Registr.ID". The padding
    // before "=" is part of the expected text.
    const QStringList expectedStart = {
        "Importiere neue Daten:",
        "SwissSailingRegattaID=1234",
        "Regatta-Club: Yacht Club Zürich",
        "Wettfahrtleiter      =Meier, Hans [SSNr 1001]",
        "Jury                 =Huber, Eva [SSNr 2002], Moser, Paul [SSNr 2003]",
        "Lese 3 Anmeldungen.",
        "Meldung 1:",
        "Startkat     =Open z.Zt. nicht weiterverwendet in OstrelNG!",
        "Registr.ID   =R-1",
        "Bootsklasse     =Laser",
        "Bootsname    =Blitz",
        "Landeszeichen=SUI",
        "Segelnummer  =123",
        "Skipper (für Meldung 1) = Keller; YCB; 3003",
        "Crew-Mitglied 1 (für Meldung 1) = Frei; YCZ; 3004",
        "Meldung 2:",
        "Registr.ID   =R-2",
    };
    ASSERT_GE(log.size(), expectedStart.size());
    EXPECT_EQ(log.mid(0, expectedStart.size()), expectedStart);
    const qsizetype later = log.indexOf("Skipper (für Meldung 3) = Spaeter; E; 5");
    ASSERT_GT(later, 0);
    // The second skipper is logged like any other, and the error follows on the very next line. It
    // does not stop the import, as the crew line of Sechster below shows.
    EXPECT_EQ(log.value(later + 1), "Error in XML: Mehr als ein Skipper angegeben für Meldung 3.");
    EXPECT_TRUE(log.contains("Crew-Mitglied 4 (für Meldung 3) = Sechster; F; 6"));
}

TEST_F(SwissSailingImportTest, ReimportYesReplacesEveryTaggedEntryAndNoChangesNothing)
{
    Import("swiss.xml");
    ASSERT_EQ(Entries().size(), 4);
    // Comparing the bytes of the whole race file catches any change, also in keys that this test
    // does not name.
    const QByteArray before = rf->MemIniFile.ToBytes();

    ui.answers = {CoreUi::Answer::No};
    // The log consists of this one line, so neither a new import nor lines of the earlier log
    // appear in it.
    EXPECT_EQ(Import("swiss.xml"), QStringList{"Alter Import bleibt erhalten. Nichts getan."});
    // An exact match of the whole list also proves that the first import, into a file without a
    // tag, asked nothing.
    EXPECT_EQ(ui.shown, QStringList{"Import \"SwissSailingRegattaID=1234\" existiert!\rAlle Daten des alten Imports "
                                    "löschen und mit neuem Import fortfahren?"});
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);

    // Another regatta, with an empty jury: the earlier import goes whatever regatta it came from.
    dir.write("other.xml", Export("999", QByteArray()));
    ui.answers = {CoreUi::Answer::Yes};
    const QStringList log = Import("other.xml");
    EXPECT_EQ(log.value(0), "Daten aus altem Import werden gelöscht.");
    EXPECT_EQ(log.value(1), "Importiere neue Daten:");
    EXPECT_EQ(rf->Getkey(kStammdaten, "swissSailingRegattaID", 0, 0), "SwissSailingRegattaID=999");
    // The first import stored two jury members. An empty jury must overwrite that text, otherwise
    // the old names would stand beside the new regatta.
    EXPECT_EQ(rf->Getkey(kStammdaten, "schiedsgericht", 0, 0), "");
    const QStringList entries = Entries();
    // Without the deletion there would be seven: one made by hand, three old and three new.
    ASSERT_EQ(entries.size(), 4); // the hand-made entry and three new ones
    EXPECT_TRUE(entries.contains(handMade));
    for (const QString& ID : entries) {
        if (ID != handMade) {
            EXPECT_EQ(Get(ID, "YachtImportFromSwissSailingRegattaID"), "SwissSailingRegattaID=999") << ID.toStdString();
        }
    }
}

// A file that cannot be read in full changes nothing: no question, the earlier import, its tag and the
// working copy stay as they were.
TEST_F(SwissSailingImportTest, BrokenReimportChangesNothing)
{
    dir.write("secret.txt", "GEHEIM");
    // Each reason is a part of the expected message. cut.xml breaks off after 700 bytes with
    // elements still open. entity.xml refers to the text file written above and internal.xml to an
    // entity defined in place; both are refused because of the DTD. nested.xml is well-formed, but
    // its club field holds an element where only text may stand.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"cut.xml", Export("55", Jury()).left(700), "Fehler in der XML-Datei"},
        {"entity.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE export [<!ENTITY geheim SYSTEM \"file://" + dir.file("secret.txt").toUtf8() +
             "\">]>\n<export><regatta><regattaID>&geheim;</regattaID><club>&geheim;</club></regatta></export>\n",
         "DTD"},
        {"internal.xml",
         "<!DOCTYPE export [<!ENTITY x \"X\">]><export><regatta><regattaID>&x;</regattaID></regatta></export>", "DTD"},
        {"nested.xml", "<export><regatta><regattaID>7</regattaID><club><name>YCB</name></club></regatta></export>",
         "\"club\" enthält Unterelemente"},
    };
    // A complete import comes first, so that each broken file meets a tagged race file, the state
    // in which a readable file would lead to the question.
    Import("swiss.xml");
    const QByteArray before = rf->MemIniFile.ToBytes();
    const QByteArray workingCopy = dir.read("regatta.~zrg");
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        ui.shown.clear();
        // A Yes lies ready although no question may come. If one did, it would use up the answer
        // and the old import would be deleted, which the checks on answers and bytes below would
        // show.
        ui.answers = {CoreUi::Answer::Yes};
        Import(c.name);
        // ASSERT, because the next lines read shown[0].
        ASSERT_EQ(ui.shown.size(), 1) << c.name << ": only the error, no question";
        EXPECT_TRUE(ui.shown[0].contains(c.reason)) << ui.shown[0].toStdString();
        EXPECT_FALSE(ui.shown[0].contains("GEHEIM"));
        EXPECT_EQ(ui.answers.size(), 1u) << c.name << ": nothing may be asked";
        EXPECT_EQ(rf->MemIniFile.ToBytes(), before) << c.name;
        // The file on disk is compared as well as the data in memory, so a flush of half-imported
        // data would be noticed.
        EXPECT_EQ(dir.read("regatta.~zrg"), workingCopy) << c.name;
        EXPECT_FALSE(rf->MemIniFile.ToBytes().contains("GEHEIM"));
    }
    // A missing file is no import either.
    ui.shown.clear();
    // This name was never written to the folder. The dialog still delivers it, so the failure
    // arises only when the import tries to read the file.
    Import("fehlt.xml");
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
}

TEST(SwissSailingParse, MissingElementsReadEmptyAndTheRootNameDoesNotMatter)
{
    TSwissSailingExport data;
    QString error;
    // Registrations and persons are taken by position: x and y both count as registrations and p
    // as a person, whatever they are called. Fixed names are needed only for the containers and
    // fields.
    ASSERT_TRUE(ParseSwissSailingXML("<irgendwas><anmeldungen><x/><y><crew><p><skipper> true </skipper></p></crew>"
                                     "</y></anmeldungen></irgendwas>",
                                     data, error))
        << error.toStdString();
    // An absent regatta element is no error; its fields read as empty text.
    EXPECT_EQ(data.regattaID, "");
    EXPECT_EQ(data.jury.size(), 0);
    ASSERT_EQ(data.anmeldungen.size(), 2);
    EXPECT_EQ(data.anmeldungen[0].crew.size(), 0);
    ASSERT_EQ(data.anmeldungen[1].crew.size(), 1);
    // Blanks around a value are removed, so " true " still marks a skipper.
    EXPECT_EQ(data.anmeldungen[1].crew[0].skipper, "true");
}

// An export with more element names than an export usually has, the person's fields named last: each
// field is still found, the first of two with one name decides, and a field holding elements is named
// in the message.
TEST(SwissSailingParse, FieldsAreFoundAmongManyElementNames)
{
    // Forty distinct names, feld0 to feld39, placed before the known fields, so a lookup that
    // handles only a limited number of names would miss those that follow.
    QByteArray others;
    for (int i = 0; i < 40; ++i)
        others += "<feld" + QByteArray::number(i) + ">x</feld" + QByteArray::number(i) + ">";
    const QByteArray member = "<member>" + others +
                              "<nachname>Berg</nachname><nachname>Lang</nachname><vorname> Ida </vorname>"
                              "<club>YCB</club><skipper>true</skipper></member>";
    TSwissSailingExport data;
    QString error;
    // The filler names stand in the regatta as well as in the person. The empty member element
    // after the full one must still count as a second person.
    ASSERT_TRUE(ParseSwissSailingXML("<export><regatta>" + others + "<regattaID>77</regattaID></regatta><anmeldungen>"
                                     "<anmeldung><crew>" + member + "<member/></crew></anmeldung></anmeldungen></export>",
                                     data, error))
        << error.toStdString();
    EXPECT_EQ(data.regattaID, "77");
    ASSERT_EQ(data.anmeldungen.size(), 1);
    ASSERT_EQ(data.anmeldungen[0].crew.size(), 2);
    const TSwissSailingPerson& first = data.anmeldungen[0].crew[0];
    // Berg wins over the later Lang, " Ida " loses its blanks, and the number that the file does
    // not contain reads as empty.
    EXPECT_EQ(QStringList({first.nachname, first.vorname, first.club, first.skipper, first.swisssailingnr}),
              QStringList({"Berg", "Ida", "YCB", "true", ""}));
    EXPECT_EQ(data.anmeldungen[0].crew[1].nachname, "");

    // An element inside a text field fails the whole parse, even this deep in the file and after
    // many unknown names.
    EXPECT_FALSE(ParseSwissSailingXML("<export><anmeldungen><anmeldung><crew><member>" + others +
                                      "<vorname><b>Ida</b></vorname></member></crew></anmeldung></anmeldungen></export>",
                                      data, error));
    EXPECT_EQ(error, SwissSailingTexte::TextExpected.arg("vorname"));
    // Of two such fields the message names the one read first, whatever their order in the file.
    EXPECT_FALSE(ParseSwissSailingXML("<export><anmeldungen><anmeldung><crew><member><club><b/></club>"
                                      "<nachname><b/></nachname></member></crew></anmeldung></anmeldungen></export>",
                                      data, error));
    EXPECT_EQ(error, SwissSailingTexte::TextExpected.arg("nachname"));
}

// An export far larger than the pieces the reader is given, with what may stand after the crew.
QByteArray LargeExport(const QByteArray& afterCrew, const QByteArray& afterRoot)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><export><anmeldungen><anmeldung><crew>\n";
    for (int i = 0; i < 2000; ++i)
        bytes += "<member><nachname>M\xC3\xBCller " + QByteArray::number(i) + "</nachname></member>\n";
    return bytes + afterCrew + "</crew></anmeldung></anmeldungen></export>\n" + afterRoot;
}

// The message the XML reader gives for the whole file at once, as the import words it.
QString WholeFileError(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    // atEnd() also becomes true after an error, so the loop ends at the first fault, and the line
    // number is the one where reading stopped.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? QStringLiteral("Zeile %1: %2").arg(reader.lineNumber()).arg(reader.errorString())
                             : QString();
}

TEST(SwissSailingParse, ALargeExportReadsAsAWholeFileDoes)
{
    TSwissSailingExport data;
    QString error;
    ASSERT_TRUE(ParseSwissSailingXML(LargeExport("", "<!-- exported -->\n"), data, error)) << error.toStdString();
    ASSERT_EQ(data.anmeldungen.size(), 1);
    ASSERT_EQ(data.anmeldungen[0].crew.size(), 2000);
    // The last person shows that neither a member nor a character was lost on the way through the
    // pieces.
    EXPECT_EQ(data.anmeldungen[0].crew[1999].nachname, QString::fromUtf8("Müller 1999"));

    // Faults far into the file are found, with the message the whole file gives.
    const QByteArray broken[] = {
        LargeExport("", "<zweite/>"),          // content after the root element
        LargeExport("Luv ]]> Lee", ""),        // a sequence text may not hold
        LargeExport("<member>\xFF</member>", ""), // a byte that is no UTF-8
        LargeExport("<member>", ""),           // an element left open
    };
    // The faults lie behind all 2000 members, so each is met only after most of the file has been
    // read without complaint.
    for (const QByteArray& bytes : broken) {
        const QString expected = WholeFileError(bytes);
        // Guards the sample itself: if Qt's reader found no fault in it, there would be no message
        // to compare with.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_FALSE(ParseSwissSailingXML(bytes, data, error)) << expected.toStdString();
        // The message includes the line number, so line counting must carry on across the pieces
        // and not start again with each one.
        EXPECT_EQ(error, expected);
    }
}

// An export the plain reader takes imports as it does when Qt's reader reads it (a processing
// instruction, which only Qt's reader takes, sends it there): the same race file, the same log.
TEST(SwissSailingParse, APlainExportImportsAsWhenQtsReaderReadsIt)
{
    // Gathers the cases in which two readers could differ. 8&#48; must read as 80 and &#x31;&#x32;
    // as 12. CDATA holds characters that would otherwise be markup. XML turns a written CR LF or
    // lone CR into LF, but keeps a CR given as &#13;. A comment stands between two fields, and one
    // club contains the ";" that also separates values in the log.
    const QByteArray special =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<export>\r\n<regatta><regattaID>8&#48;</regattaID>"
        "<club><![CDATA[YC <Luv> & Lee]]></club><wettfahrtleiter><nachname> M&#252;ller\r\n</nachname><!-- kein "
        "Vorname --><vorname/><swisssailingnr>\r7\r</swisssailingnr></wettfahrtleiter></regatta>\r\n<anmeldungen>"
        "<a><bootsname>Zora\r\nII\rIII&#13;&#10;IV</bootsname><segelnummer>&#x31;&#x32;</segelnummer><crew>\r\n<p><nachname>"
        "B&amp;B &lt;&gt;&quot;&apos;</nachname><club>YC;B</club><skipper>true</skipper></p>\r\n<p><nachname>Wei"
        "\xC3\x9F</nachname><geburtsdatum>2001-02-03</geburtsdatum></p></crew></a></anmeldungen></export>\r\n";
    // Together these cover a Latin-1 declaration, the special characters above, a large file and
    // one without any XML declaration.
    const QByteArray files[] = {
        Export("1234", Jury()),
        special,
        LargeExport("", "<!-- exported -->\n"),
        "<irgendwas><anmeldungen><x/><y><crew><p><skipper> true </skipper></p></crew></y></anmeldungen></irgendwas>",
    };
    for (const QByteArray& bytes : files) {
        // Makes sure that the plain reader gets through the whole file. If it stopped with
        // NotMine, Qt's reader would handle both runs below and the comparison would prove
        // nothing.
        PlainXmlReader reader(bytes);
        PlainXmlReader::Token token = reader.Next();
        while (token != PlainXmlReader::Token::EndDocument && token != PlainXmlReader::Token::NotMine)
            token = reader.Next();
        ASSERT_EQ(token, PlainXmlReader::Token::EndDocument) << bytes.left(80).toStdString();
        // An XML declaration may stand only at the very start, so the instruction goes right
        // behind it. In the special sample "?>" is found at 36, which gives position 38; without a
        // declaration the position is 0.
        const qsizetype declarationEnd = bytes.startsWith("<?xml") ? bytes.indexOf("?>") + 2 : 0;
        // insert() changes the array it is called on, hence the copy. Element 0 is for the plain
        // reader, element 1 for Qt's.
        const QByteArray read[] = {bytes, QByteArray(bytes).insert(declarationEnd, "<?exporter 2.1?>")};
        QByteArray raceFiles[2];
        QStringList logs[2];
        for (int i = 0; i < 2; ++i) {
            // Each run gets its own folder but the same file names, so the two results can differ
            // only through the reader. Inside this loop the name files means the folder, not the
            // array of samples.
            const TempProgramDir files;
            // No answers are prepared, and the list of messages must stay empty: a first import
            // neither asks nor reports an error.
            RecordingUi silent;
            files.write("export.xml", read[i]);
            TData_RaceFile imported(files.path(), QStringList{files.file("regatta.zrg")}, silent);
            EXPECT_TRUE(ImportSwissSailingXML(imported, files.file("export.xml"), logs[i]));
            EXPECT_TRUE(silent.shown.isEmpty()) << silent.shown.join(" | ").toStdString();
            raceFiles[i] = imported.MemIniFile.ToBytes();
        }
        EXPECT_EQ(raceFiles[0], raceFiles[1]) << bytes.left(80).toStdString();
        EXPECT_EQ(logs[0], logs[1]);
        // Two empty logs would be equal too; this makes sure that something was really imported.
        EXPECT_GT(logs[0].size(), 4);
    }
}

} // namespace
