#include "imports/portalimport.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "imports/importtext.h"
#include "imports/zrg_import.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <random>
#include <utility>

namespace {

QString PortalLine(const QString& id, const QString& nation, const QString& sail, const QString& name,
                   const QString& crewName = QString(), const QString& crewFirst = QString())
{
    QStringList f(24);
    f[0] = id;
    f[1] = nation;
    f[2] = sail;
    f[3] = name;
    f[4] = QStringLiteral("Eva");
    f[13] = QStringLiteral("Zora");
    f[16] = crewName;
    f[17] = crewFirst;
    return f.join(u';');
}

class PortalImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        present = rf->NewMeldungID();
        rf->Setkey(present, "Nation", 0, 0, "AUT");
        rf->Setkey(present, "Nation", 1, 0, "R-7");
        rf->Setkey(present, "Bootsname", 0, 0, "Alt");
        const QString text = "ID;Nation;Segelnummer;...\n" + PortalLine("R-7", "AUT", "7", "Huber") + "\nINFO\nkein Feld\n"
                           + PortalLine("R-9", "GER", "9", "Müller", "Öhler", "Jörg") + "\n" + PortalLine("R-9", "GER", "9", "Müller")
                           + "\n" + PortalLine("", "ITA", "1", "Rossi") + "\n";
        dir.write("portal.csv", "\xEF\xBB\xBF" + text.toUtf8());
    }
    void TearDown() override
    {
        window.reset();
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    std::unique_ptr<TZRGImport> Open()
    {
        auto w = std::make_unique<TZRGImport>(*rf);
        w->PageControl->setCurrentWidget(w->TabSheetPortal);
        w->show();
        return w;
    }
    QString Get(const QString& ID, const char* key, int idx1 = 0) { return rf->Getkey(ID, key, idx1, 0); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QString present;
    std::unique_ptr<TZRGImport> window;
};

TEST_F(PortalImportTest, PreviewFlagsRegistrationsAndAlleCreatesAndRewrites)
{
    ZrgSettings settings;
    settings.WriteString("IMPORTPORTAL", "TEXTDATEI", dir.file("portal.csv"));
    settings.UpdateFile();
    window = Open();
    QTableWidget* grid = window->StringGridImportPortal;
    ASSERT_EQ(grid->rowCount(), 5); // header and four registrations; "INFO" and the line without ";" left out
    EXPECT_EQ(grid->item(0, 4)->text(), "Name");
    EXPECT_EQ(grid->item(1, 0)->text(), present);
    EXPECT_EQ(grid->item(2, 0)->text(), "Neu");
    EXPECT_EQ(grid->item(3, 0)->text(), "Neu"); // the same new ID twice: both new
    EXPECT_EQ(grid->item(4, 0)->text(), "Neu"); // an empty ID is never found
    EXPECT_TRUE(grid->isColumnHidden(1));
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"3  Yachten importiert !\r1 Meldungen aktualiisert"});
    EXPECT_EQ(Get(present, "Steuermann"), "Huber");
    EXPECT_EQ(Get(present, "Bootsname"), "Zora");
    EXPECT_EQ(Get("M 2", "Steuermann"), "Müller");
    EXPECT_EQ(Get("M 2", "Nation", 1), "R-9");
    EXPECT_EQ(Get("M 2", "Vorschoter", 1), "Öhler Jörg");
    EXPECT_EQ(Get("M 3", "Nation", 1), "R-9");
    EXPECT_EQ(Get("M 4", "Nation"), "ITA");
}

TEST_F(PortalImportTest, NurNeuLeavesPresentEntriesAloneAndTheChosenFileIsRemembered)
{
    ScriptedFileDialogs dialogs;
    dialogs.names = {dir.file("portal.csv")};
    SetFileDialogs(&dialogs);
    window = Open();
    EXPECT_EQ(window->StringGridImportPortal->rowCount(), 0);
    QTest::mouseClick(window->BitBtnOpenPortalDatei, Qt::LeftButton);
    EXPECT_EQ(ZrgSettings().ReadString("IMPORTPORTAL", "TEXTDATEI"), dir.file("portal.csv"));
    window->RadioNurNeu->click();
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"3  Yachten importiert !\r0 Meldungen aktualiisert"});
    EXPECT_EQ(Get(present, "Bootsname"), "Alt");
}

// A crew member's element is the family name and the first name, each trimmed, joined by a blank; a
// letter the code page lacks is kept as it came.
TEST_F(PortalImportTest, CrewMemberIsFamilyNameThenFirstName)
{
    rf->Setkey(present, "Vorschoter", 1, 0, "Alt Crew");
    const struct {
        const char* name;
        QString registrationID; // "R-7" is the entry present before the import
        QString crewName;
        QString crewFirst;
        QString stored;
    } cases[] = {
        {"both", "N-1", "Öhler", "Jörg", "Öhler Jörg"},
        {"first name only", "N-2", "", "Jörg", "Jörg"},
        {"family name only", "N-3", "Berg", "", "Berg"},
        {"blanks around", "N-4", " Berg ", "\tIda ", "Berg Ida"},
        {"escaped character", "N-5", "a#b", "Ida", "a#b Ida"},
        {"separator in the name", "N-6", QChar(0xFF) + QStringLiteral("z"), "Ida", "z Ida"},
        {"name beyond the code page", "N-7", "Łukasz", "Eva", "Łukasz Eva"},
        {"first name beyond the code page", "N-8", "Lang", "Łukasz", "Lang Łukasz"},
        {"present entry rewritten", "R-7", "Neu", "Max", "Neu Max"},
        {"present entry cleared", "R-7", "", "", ""},
    };
    for (const auto& c : cases) {
        const TPortalPreview preview =
            BuildPortalPreviewOfText(*rf, "header\n" + PortalLine(c.registrationID, "GER", "1", "Huber", c.crewName, c.crewFirst));
        const TPortalImportResult result = ImportPortalPreview(*rf, preview, false);
        EXPECT_TRUE(result.refusal.isEmpty()) << c.name;
        const QString ID = FindEntryByPortalID(*rf, c.registrationID);
        EXPECT_EQ(Get(ID, "Vorschoter", 1), c.stored) << c.name;
    }
}

// The preview read from the file's text: its first line that is not empty is the header, empty lines are
// passed over wherever they stand, every kind of line end ends a line, and lines equal to "INFO" or
// without ";" are left out.
TEST_F(PortalImportTest, PreviewOfTheTextTakesTheLinesAfterTheFirstNonEmptyOne)
{
    struct Case {
        const char* text;
        QList<QStringList> rows; // below the header row
    } cases[] = {
        {"ID;Nation\nR-1;GER\n", {{"Neu", "R-1", "GER"}}},
        {"\r\n\r\nID;Nation\r\nR-1;GER\r\n\r\nR-2;ITA", {{"Neu", "R-1", "GER"}, {"Neu", "R-2", "ITA"}}},
        {"ID\rR-1;GER\rINFO\rkein Feld\rR-7;AUT;12\n", {{"Neu", "R-1", "GER"}, {"M 1", "R-7", "AUT", "12"}}},
        {"ID;Nation\n;\nR-3;\n", {{"Neu", ""}, {"Neu", "R-3"}}},
        {"ID;Nation\n\n\n", {}},
        {"", {}},
    };
    ASSERT_EQ(present, "M 1"); // holds registration R-7
    for (const Case& c : cases) {
        const TPortalPreview preview = BuildPortalPreviewOfText(*rf, QString::fromUtf8(c.text));
        ASSERT_FALSE(preview.cells.IsEmpty()) << c.text;
        EXPECT_EQ(preview.cells.FieldCount(0), PortalImportColumnCount) << c.text;
        QList<QStringList> rows;
        for (qsizetype r = 1; r < preview.cells.RowCount(); ++r)
            rows.append(preview.cells.RowTexts(r));
        EXPECT_EQ(rows, c.rows) << c.text;
    }
}

// Lines and fields are found several characters at a time: wherever a ";", a line end or the text's end falls
// in such a block, and whatever characters share their low or high byte, the preview's rows are the lines
// after the first that is not empty, each with a ";", cut as CutImportFields cuts it behind the status.
TEST_F(PortalImportTest, PreviewRowsAreTheLinesCutAlikeWhereverTheirFieldsFall)
{
    const char16_t alphabet[] = {u'a', u' ', u';', u';', u'\r', u'\n', u'\u00D6', u'\u013B', u'\u3B00', u'\u010A', u'\u0D00'};
    std::mt19937 random(20261216);
    ASSERT_EQ(present, "M 1"); // holds registration R-7
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = int(random() % 90);
        for (int i = 0; i < length; ++i) {
            if (random() % 12 == 0)
                text.append(u"R-7;"); // the present entry's registration, as a field of its own where it starts a line
            else
                text.append(QChar(random() % 3 == 0 ? alphabet[random() % std::size(alphabet)] : u'x'));
        }
        QList<QStringList> expected;
        bool header = true;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = start;
            while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
                ++end;
            const QStringView line = QStringView(text).sliced(start, end - start);
            if (!line.isEmpty() && !std::exchange(header, false) && line.contains(u';')) {
                TImportFieldViews fields;
                CutImportFields(line, u';', fields);
                QStringList row{fields[0].trimmed() == u"R-7" ? present : QStringLiteral("Neu")};
                for (const QStringView field : fields)
                    row.append(field.toString());
                expected.append(row);
            }
            start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        }
        const TPortalPreview preview = BuildPortalPreviewOfText(*rf, text);
        QList<QStringList> rows;
        for (qsizetype r = 1; r < preview.cells.RowCount(); ++r)
            rows.append(preview.cells.RowTexts(r));
        ASSERT_EQ(rows, expected) << QStringView(text).toUtf8().toHex().toStdString();
    }
}

// A registration line cut off before its last field is no registration: wherever in the last line the
// file ends (a cut inside the last field leaves a line that is whole to see), the preview names the line
// and the import changes nothing, where it would have cleared the fields the line lacks.
TEST_F(PortalImportTest, AFileCutInsideARegistrationImportsNothing)
{
    rf->Setkey(present, "Vorschoter", 4, 0, "Alt Crew");
    rf->Setkey(present, "Yardstick", 0, 0, "105");
    const QByteArray before = rf->MemIniFile.ToBytes();
    const QString last = QString::fromUtf8("R-7;ITA;8;Huber;Eva;YCA;Gasse 1;1010;Wien;AT;0123;a@b.at;Laser;Zora;105;"
                                           "2024-05-01;Öhler;Jörg;Berg;Ida;Kern;Max;Lang;Gerda");
    ASSERT_EQ(last.count(u';'), PortalLineFieldCount - 1);
    const qsizetype lastFieldStart = last.lastIndexOf(u';') + 1;
    const QString head = "ID;Nation;Segelnummer;...\n" + PortalLine("N-1", "GER", "9", "Müller") + "\n";
    // A line cut before its first ";" is no registration line at all (as "INFO" is none), and the file
    // whole to its line before.
    for (qsizetype cut = last.indexOf(u';') + 1; cut < lastFieldStart; ++cut) {
        for (const QString& end : {QString(), QStringLiteral("\r\n")}) {
            const TPortalPreview preview = BuildPortalPreviewOfText(*rf, head + last.left(cut) + end);
            EXPECT_EQ(preview.cutLine, 3) << cut;
            EXPECT_EQ(preview.cutLineFields, last.left(cut).count(u';') + 1) << cut;
            const TPortalImportResult result = ImportPortalPreview(*rf, preview, false);
            EXPECT_EQ(result.created + result.updated, 0) << cut;
            EXPECT_TRUE(PortalImportResultMessage(result).startsWith("Zeile 3 endet nach ")) << cut;
        }
    }
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
    // The whole line imports.
    const TPortalImportResult whole = ImportPortalPreview(*rf, BuildPortalPreviewOfText(*rf, head + last), false);
    EXPECT_TRUE(whole.refusal.isEmpty());
    EXPECT_EQ(Get(present, "Vorschoter", 4), "Lang Gerda");

    // The window names the file and the line, and offers nothing to import.
    rf->Setkey(present, "Bootsname", 0, 0, "Alt");
    dir.write("abgeschnitten.csv", (head + last.left(40)).toUtf8());
    ZrgSettings settings;
    settings.WriteString("IMPORTPORTAL", "TEXTDATEI", dir.file("abgeschnitten.csv"));
    settings.UpdateFile();
    window = Open();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith("Die Datei \"" + dir.file("abgeschnitten.csv") + "\" kann nicht gelesen werden: Zeile 3 "))
        << ui.shown[0].toStdString();
    ui.shown.clear();
    EXPECT_EQ(window->StringGridImportPortal->rowCount(), 0);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(Get(present, "Bootsname"), "Alt");
}

TEST_F(PortalImportTest, HeaderOnlyFileImportsNothing)
{
    dir.write("leer.csv", "ID;Nation\n");
    QString text, error;
    ASSERT_TRUE(ReadPortalFileText(dir.file("leer.csv"), text, error));
    const TPortalPreview preview = BuildPortalPreviewOfText(*rf, text);
    EXPECT_EQ(preview.cells.RowCount(), 1);
    const TPortalImportResult result = ImportPortalPreview(*rf, preview, false);
    EXPECT_EQ(PortalImportResultMessage(result), "0  Yachten importiert !\r0 Meldungen aktualiisert");
}

} // namespace
