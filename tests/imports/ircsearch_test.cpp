/*
 * Checks the search through the lines of an IRC certificate file, first as plain functions on
 * string lists and then through the window that applies a found certificate to a race file entry.
 * Both halves use kLines: the function tests expect positions in it, and the window fixture writes
 * it to a temporary irc.csv and compares the rows shown. A search cleans the typed texts, collects
 * line indices in passes and reports lines with too few fields separately. The window tests need
 * the program folder, file, settings and race file in place before the window is built, and the
 * window gone before the race file.
 */
#include "imports/ircsearch.h"
#include "imports/zrg_ircsearch.h"

#include "core/ansicodepage.h"
#include "core/certificates.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/messageboxui.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// BoatName, SailNo, CertNo, ValidDate, CertYear, TCC, E, ShortHanded, NonSpi, then the rest.
QString IrcLine(const QString& boat, const QString& sail, const QString& cert, const QString& tcc = "1.025")
{
    // The four texts go in unquoted, so a comma in one of them would add a field to the 23. The
    // arg call with several arguments fills all places in one go, so a percent sign in a boat name
    // is not replaced again.
    return QStringLiteral("%1,%2,%3,2024-12-31,2024,%4,0,1.010,0.990,6,1,150,10.5,3.2,1.9,3,2024-01-01,2010,UK,0,0,0,A")
        .arg(boat, sail, cert, tcc);
}

// The tests refer to these lines by index and to their number, 5, so inserting, removing or
// reordering lines changes the expected values below.
const QStringList kLines{
    // a header line, naming every column, is read like any other
    QStringLiteral("BoatName,SailNo,CertNo,ValidDate,CertYear,TCC,E,ShortHanded,NonSpi,Crew,HullFactor,DLR,LOA,Beam,"
                   "Draft,Headsails,SeriesDate,AgeDate,Racingarea,SSSBaseValue,STIX,AVS,Category"),
    IrcLine("Donner", "GBR 12345", "777"),                 // its sail number contains GBR1234
    IrcLine("Blitz", "GBR-1234", "12345"),
    IrcLine("Blitzschlag", "FRA 9", "555"),
    IrcLine("Wind", "GER 1234", "12 345 9"),
};

// The criteria are given by position: certificate number, sail number, boat name, search all.
struct SearchCase {
    const char* name;
    TIrcSearchCriteria criteria;
    // Indices in the order of listing, which the comparison checks too: {2, 1} is not the same
    // result as {1, 2}.
    QList<int> expected;
};

class IrcSearchCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(IrcSearchCases, ListsTheLinesInPassOrder)
{
    EXPECT_EQ(SearchIrcLines(kLines, GetParam().criteria), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Passes, IrcSearchCases,
    ::testing::Values(
        SearchCase{"empty texts list every line", {"", " ", "-", false}, {0, 1, 2, 3, 4}},
        SearchCase{"certificate number cleaned of blanks and dashes, pass 0 only", {"12-345 ", "", "", false}, {2}},
        SearchCase{"equal sail number before contained ones", {"", "gbr 1234", "", false}, {2, 1}},
        SearchCase{"the boat name also lists sail numbers containing the searched one",
                   {"", "1234", "blitz", false},
                   {1, 2, 3, 4}},
        SearchCase{"a certificate match is listed once, ahead of everything", {"12345", "GBR1234", "", false}, {2, 1}},
        SearchCase{"search all ignores the texts", {"555", "x", "y", true}, {0, 1, 2, 3, 4}},
        SearchCase{"nothing found", {"999", "", "", false}, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A certificate line cut off anywhere before its last field is not offered to apply: its later columns
// would replace the entry's certificate with empty ones. The search names it instead; a comma inside a
// quoted field parts no fields.
TEST(IrcSearchCutLines, ALineThatEndsBeforeItsLastFieldIsNotListed)
{
    const QString whole = QStringLiteral("\"Blitz, der zweite\",GBR 1234,12345,2024-12-31,2024,1.025,0,1.010,0.990,6,1,"
                                         "150,10.5,3.2,1.9,3,2024-01-01,2010,UK,0,0,0,A");
    ASSERT_EQ(IrcFieldCount(whole), IrcLineFieldCount);
    // Without the final A the line still ends in the comma before it, which opens an empty 23rd
    // field. The count therefore cannot tell this cut from a whole line.
    EXPECT_EQ(IrcFieldCount(whole.left(whole.size() - 1)), IrcLineFieldCount) << "a cut inside the last field looks whole";
    EXPECT_EQ(IrcFieldCount(whole + ","), IrcLineFieldCount + 1);
    EXPECT_EQ(IrcFieldCount(QStringLiteral("  ")), 0);
    const qsizetype lastField = whole.lastIndexOf(u',') + 1;
    // Each cut loses at least the last comma, so at most 22 fields remain. The short cuts end
    // inside the quoted boat name, with its closing quote missing.
    for (qsizetype cut = 1; cut < lastField; ++cut) {
        const QStringList lines{IrcLine("Donner", "GBR 12345", "777"), whole.left(cut)};
        // A line that is too short must stay out of both kinds of search: the one that lists all,
        // and the one for "bli", which the whole line's boat name would match.
        for (const TIrcSearchCriteria& criteria : {TIrcSearchCriteria{"", "", "", true}, TIrcSearchCriteria{"", "", "bli", false}}) {
            QList<int> cutLines;
            const QList<int> found = SearchIrcLines(lines, criteria, {}, &cutLines);
            EXPECT_FALSE(found.contains(1)) << cut;
            if (criteria.showAll) {
                EXPECT_EQ(cutLines, QList<int>{1}) << cut;
            }
        }
    }
    QList<int> cutLines;
    EXPECT_EQ(SearchIrcLines({whole}, {"", "", "", true}, {}, &cutLines), QList<int>{0});
    EXPECT_TRUE(cutLines.isEmpty());
    EXPECT_EQ(IrcCutLinesText("irc.csv", {1, 4, 5, 6, 7, 8, 9}),
              "irc.csv: lines 2, 5, 6, 7, 8 and 2 more end before the last field of a certificate (23 fields); not "
              "listed.");
    EXPECT_EQ(IrcCutLinesText("irc.csv", {1}), "irc.csv: line 2 ends before the last field of a certificate (23 fields); "
                                               "not listed.");
}

// Listing all goes through the lines once and ends at 5 - 1 = 4, while a text search ends at three
// times that, 12. The search-all flag wins over a certificate number that is filled in.
TEST(IrcSearchListsAll, WithSearchAllOrNoTextLeftAfterCleaningAndTheProgressFollows)
{
    const struct {
        TIrcSearchCriteria criteria;
        bool all;
        int progressEnd; // over 5 lines
    } cases[] = {
        {{"", "", "", false}, true, 4},
        {{" - ", " ", "--", false}, true, 4},
        {{"555", "", "", true}, true, 4},
        {{"555", "", "", false}, false, 12},
        {{"", "gbr", "", false}, false, 12},
        {{"", "", "Blitz", false}, false, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IrcSearchListsAll(c.criteria), c.all) << c.criteria.certNo.toStdString();
        EXPECT_EQ(IrcSearchProgressEnd(c.criteria, 5), c.progressEnd) << c.criteria.certNo.toStdString();
    }
    // With no lines the end stays 0 instead of turning negative, in either kind of search.
    EXPECT_EQ(IrcSearchProgressEnd({"555", "", "", false}, 0), 0);
    EXPECT_EQ(IrcSearchProgressEnd({"", "", "", false}, 0), 0);
}

TEST(IrcSearchText, IsCleanedByCaseBlanksAndDashes)
{
    // Upper case follows the locale (a Turkish one gives "BLİTZ", see below): these cases are German.
    const LocaleGuard locale{QLocale(QLocale::German)};
    EXPECT_EQ(CleanIrcSearchText(" gbr - 12 34 "), "GBR1234");
    EXPECT_EQ(CleanIrcSearchText("Blitz"), "BLITZ");
}

// Tabs and no-break spaces go at the ends only, while plain blanks and dashes go everywhere. Upper
// case can lengthen a text: the sharp s becomes SS.
TEST(IrcSearchText, FollowsTheLocaleBeyondPlainAsciiAndKeepsInnerTabs)
{
    const struct {
        QLocale::Language language;
        const char16_t* text;
        const char16_t* cleaned;
    } cases[] = {
        {QLocale::German, u"\t gbr-1 2\t", u"GBR12"},
        {QLocale::German, u" a\tb ", u"A\tB"},
        {QLocale::German, u"Gr\u00fc\u00dfe-1", u"GR\u00dcSSE1"},
        {QLocale::German, u"\u00a0kiel\u00a0", u"KIEL"},
        {QLocale::Turkish, u"izmir 1", u"\u0130ZM\u0130R1"},
    };
    const LocaleGuard locale;
    for (const auto& c : cases) {
        LocaleGuard::SetLocale(QLocale(c.language));
        EXPECT_EQ(CleanIrcSearchText(QString::fromUtf16(c.text)), QString::fromUtf16(c.cleaned))
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(IrcSearch, ATurkishLocaleMatchesDottedCapitalsOnly)
{
    const LocaleGuard locale{QLocale(QLocale::Turkish)};
    const QStringList lines{IrcLine("Izmir", "TUR 1", "1"), IrcLine("izmir", "TUR 2", "2")};
    EXPECT_EQ(SearchIrcLines(lines, {"", "", "izmir", false}), QList<int>{1});
}

class IrcSearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        dir.write("irc.csv", ToAnsi(kLines.join("\r\n") + "\r\n"));
        ZrgSettings settings;
        settings.WriteString("OSTRELNG", "ZRG_IRCFile", dir.file("irc.csv"));
        // The path must be stored before the window is built, since the window takes the file it
        // shows on opening from these settings.
        settings.UpdateFile();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        entry = rf->NewMeldungID();
        rf->Setkey(entry, "Segelnr", 0, 0, "4711");
        window = std::make_unique<TZRGIRCSearch>(*rf);
        window->show();
        // Called directly, so that the tests do not depend on the window system activating the
        // window.
        window->FormActivate();
    }
    void TearDown() override
    {
        // The window was built on *rf and has to go while the race file still exists.
        window.reset();
        SetProgramFolder(QString());
    }
    void SelectRows(const QList<int>& rows)
    {
        QTreeWidget* list = window->ListViewCertificateSearch;
        list->clearSelection();
        for (int row : rows) {
            // The rectangle is in viewport coordinates, hence the click on the viewport. Control
            // adds the row to the selection, where a plain click would replace it.
            const QRect rect = list->visualItemRect(list->topLevelItem(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        }
    }
    QStringList Column(int column) const
    {
        QStringList texts;
        for (int row = 0; row < window->ListViewCertificateSearch->topLevelItemCount(); ++row)
            texts.append(window->ListViewCertificateSearch->topLevelItem(row)->text(column));
        return texts;
    }
    QStringList Entries() const
    {
        // A list built anew on each call, so that entries created by the window since the last
        // call are included.
        TData_Meldeliste list(*rf);
        list.GetMeldeliste("", "", "", "", false, "", 0, 0);
        QStringList ids;
        for (int i = 0; i < list.anzahl(); ++i)
            ids.append(list.id(i));
        return ids;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QString entry;
    std::unique_ptr<TZRGIRCSearch> window;
};

TEST_F(IrcSearchWindowTest, OpeningWithEmptyFieldsListsEveryLineAndTypedSearchFindsTheCertificate)
{
    EXPECT_EQ(window->EditFile->text(), dir.file("irc.csv"));
    EXPECT_EQ(Column(0), (QStringList{"CertNo", "777", "12345", "555", "12 345 9"}));
    EXPECT_TRUE(window->ListViewCertificateSearch->isColumnHidden(7));

    QTest::keyClicks(window->EditSailno, "GBR 1234");
    QTest::mouseClick(window->BitBtnSearch, Qt::LeftButton);
    // Column 2 holds the boat name. The equal sail number GBR-1234 puts Blitz ahead of Donner,
    // although Donner comes first in the file.
    EXPECT_EQ(Column(2), (QStringList{"Blitz", "Donner"}));

    QTest::mouseClick(window->BitBtnAll, Qt::LeftButton);
    EXPECT_EQ(Column(0).size(), 5);
    QTest::mouseClick(window->BitBtnClearSearch, Qt::LeftButton);
    EXPECT_TRUE(window->EditSailno->text().isEmpty());
    EXPECT_EQ(Column(0).size(), 5);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(IrcSearchWindowTest, ApplyWithoutSelectionKeepsTheWindowOpen)
{
    QTest::mouseClick(window->BitBtnApply, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"No certificate was selected."});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IRCLineOutput.isEmpty());
}

// The first selected row is handed back in IRCLineOutput in any case; the question concerns only
// the other two rows.
TEST_F(IrcSearchWindowTest, ApplyWithThreeRowsAnsweredNoReturnsTheFirstAndCreatesNoEntry)
{
    SelectRows({1, 2, 3});
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(window->BitBtnApply, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->IRCLineOutput, kLines[1]);
    EXPECT_EQ(Entries(), QStringList{entry});
}

TEST_F(IrcSearchWindowTest, ApplyWithThreeRowsAnsweredYesMakesTheOthersNewEntries)
{
    SelectRows({1, 2, 3});
    ui.answers = {CoreUi::Answer::Yes};
    QTest::mouseClick(window->BitBtnApply, Qt::LeftButton);
    EXPECT_EQ(window->IRCLineOutput, kLines[1]);
    const QStringList ids = Entries();
    ASSERT_EQ(ids.size(), 3);
    QStringList certificates;
    // The first id is the entry from SetUp, so the new ones start at 1 and follow the order of the
    // selected rows.
    for (const QString& id : ids.mid(1))
        certificates.append(rf->Getkey(id, "IRCbrief_CertNo", 0, 0));
    EXPECT_EQ(certificates, (QStringList{"12345", "555"}));
    EXPECT_EQ(rf->Getkey(ids[1], "Bootsname", 0, 0), "Blitz");
    EXPECT_EQ(rf->Getkey(entry, "IRCbrief_CertNo", 0, 0), ""); // the opener stores the first one
}

TEST_F(IrcSearchWindowTest, AMissingFileIsReportedAtTheSearch)
{
    window->EditFile->setText(dir.file("gone.csv"));
    QTest::mouseClick(window->BitBtnSearch, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"File not found: " + dir.file("gone.csv")});
    // The five rows from opening the window are gone too, so no certificate of the former file can
    // be applied.
    EXPECT_EQ(window->ListViewCertificateSearch->topLevelItemCount(), 0);
}

// A sail number typed but not searched yet, then "Apply" without a row: back from the window's own message
// the list is the one shown before, the typed text and the focus stay; the search runs when asked for.
TEST_F(IrcSearchWindowTest, ItsOwnMessageAnsweredByKeyLeavesListAndTypedTextAsTheyWere)
{
    // Real message boxes replace the recording, so the race file and the window have to be built
    // again with them.
    MessageBoxUi boxes;
    window.reset();
    rf.reset();
    rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
    window = std::make_unique<TZRGIRCSearch>(*rf);
    officer::ShowActive(window.get());
    ASSERT_EQ(Column(0).size(), 5);
    window->EditSailno->setFocus(Qt::TabFocusReason);
    officer::Type("GBR 1234");
    window->BitBtnApply->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        // The answer is arranged before the key press, because the message box is modal and holds
        // up the code that opened it.
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"No certificate was selected."});
        officer::ActivationComesBack(window.get());
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Column(0).size(), 5);
    EXPECT_EQ(window->EditSailno->text(), "GBR 1234");
    EXPECT_EQ(QApplication::focusWidget(), window->BitBtnApply);
    window->BitBtnSearch->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(Column(2), (QStringList{"Blitz", "Donner"}));
    // Both were built with the local message boxes and must go before these do; TearDown would run
    // too late.
    window.reset();
    rf.reset();
}

} // namespace
