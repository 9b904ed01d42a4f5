#include "view/resultlists.h"

#include "core/entrykeyvalues.h"
#include "view/seriesrows.h"

#include "core/errors.h"
#include "core/racefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

gErgWfErg RaceSlot(int place, float points, const QString& status = QString(), bool discarded = false)
{
    gErgWfErg slot;
    slot.wPlatz = place;
    slot.wPunkte = points;
    slot.wStatus = status;
    slot.teilgenommen = true;
    slot.gestrichen = discarded ? _ja : _NeinDarf;
    return slot;
}

gErgInhType SeriesRow(const QString& id, float points, int place, const QList<gErgWfErg>& races)
{
    gErgInhType row;
    row.ID = id;
    row.gPunkte = points;
    row.gPlatz = place;
    row.wErgs = races;
    return row;
}

wErgInhType RaceRow(const QString& id, int place, float points, const QString& status = QString())
{
    wErgInhType row;
    row.ID = id;
    row.platz = place;
    row.punkte = points;
    row.status = status;
    row.gesZeit = 3600 + place * 60;
    return row;
}

// A one-design regatta of three boats; the records stand in for the engine's.
class ResultListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale.SetLocale(QLocale(QLocale::German, QLocale::Germany));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("series.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
        const QStringList sails = {"12", "7", "301"};
        const QStringList boats = {"<b>Bold</b>;Boat", "Möwe", "Wind"};
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("M %1").arg(i + 1);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, sails.at(i));
            rf->Setkey(id, "Bootsname", 0, 0, QString::fromUtf8(boats.at(i).toUtf8()));
        }
        options.entryMode = ModeAlleMeldungen;
        options.raceSet = "1-3";
        options.race = 1;
        options.bootsname = true;
        options.platz = true;
        options.punkte = true;

        // Races 1-3, one discard; M 1 and M 2 tie on points, M 3 has a DNF (discarded) and M 2 an SCP.
        seriesHeader.gesamtzahl = 3;
        seriesHeader.wettfahrtanzahl = 3;
        seriesHeader.anzstreicher = 1;
        seriesHeader.wettfahrtnummern = {1, 2, 3};
        series = {SeriesRow("M 1", 4, 1, {RaceSlot(1, 1), RaceSlot(3, 3, {}, true), RaceSlot(3, 3)}),
                  SeriesRow("M 2", 4, 2, {RaceSlot(2, 2), RaceSlot(1, 1), RaceSlot(2, 2.5f, "SCP"), }),
                  SeriesRow("M 3", 5, 3, {RaceSlot(3, 3), RaceSlot(4, 4, "DNF", true), RaceSlot(1, 1)})};
        series[1].wErgs[0].gestrichen = _ja;

        raceHeader.wettfahrtnummer = 1;
        raceHeader.gesamtzahl = 3;
        raceHeader.gemeldet = 3;
        raceHeader.gestartet = 3;
        raceHeader.gezeitet = 2;
        race = {RaceRow("M 2", 1, 1), RaceRow("M 1", 2, 2), RaceRow("M 3", 4, 4, "DNF")};
    }

    ResultListEngine Engine()
    {
        ResultListEngine engine;
        engine.singleRace = [this](TData_RaceFile&, const QString& group, const QString& mode, const QString& raceText,
                                   bool, wErgType& rows, wDataType& header, QString& err) {
            calls << group + '|' + mode + '|' + raceText;
            rows = race;
            header = raceHeader;
            err = errors.value(group);
        };
        engine.series = [this](TData_RaceFile&, const QString& group, const QString& mode, const QString& races,
                               gErgType& rows, gDataType& header, QString& err) {
            calls << group + '|' + mode + '|' + races;
            rows = series;
            header = seriesHeader;
            err = errors.value(group);
        };
        engine.team = engine.series;
        return engine;
    }
    GeneratedList Run(ListOutput output)
    {
        return CreateResultList(options, *rf, output, Engine(), QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    ViewOptions options;
    gErgType series;
    gDataType seriesHeader;
    wErgType race;
    wDataType raceHeader;
    QStringList calls;
    QHash<QString, QString> errors;
};

TEST_F(ResultListTest, SeriesPageShowsRaceColumnsDiscardsAndStatusMarks)
{
    options.listType = ListGesamtergebnis;
    const GeneratedList list = Run(ListOutput::Html);
    ASSERT_TRUE(list.available);
    EXPECT_EQ(list.pageFileName, "tempE.html");
    EXPECT_EQ(calls, QStringList{"|specialcalculation_classoverall|1-3"});
    const QString page = PageText(list);
    for (const char* head : {"PL(1.Wf)", "PKT(1.Wf)", "PL(2.Wf)", "PKT(3.Wf)", "G-PKT", "G-PL", "BOOTSNAME", "SEGELNR"})
        EXPECT_TRUE(page.contains(QStringLiteral("class=\"normalhead\">") + head + "</TD>")) << head;
    EXPECT_TRUE(page.contains("Wettfahrten: 1.Wf, 2.Wf, 3.Wf  (1 Streicher:)"));
    // M 3's discarded DNF, struck through; M 2's SCP with its sign and legend.
    EXPECT_TRUE(page.contains("<TD align=\"center\" class=\"normal\"><span style=\"text-decoration: line-through;\">DNF</span></TD>"));
    EXPECT_TRUE(page.contains("<TD align=\"center\" class=\"normal\"><span style=\"text-decoration: line-through;\">3,00</span></TD>"));
    EXPECT_TRUE(page.contains("<TD align=\"center\" class=\"normal\">2 s)</TD>"));
    EXPECT_TRUE(page.contains("<P class=\"klein\">s) SCP</P>"));
    EXPECT_FALSE(page.contains("Yacht not scored yet"));
    // The tie: both on 4,00, places as the engine gave them.
    EXPECT_EQ(page.count("<TD align=\"center\" class=\"normal\">4,00</TD>"), 2); // M 3 has its 4,00 struck
    // The boat name is data: escaped, never markup.
    EXPECT_TRUE(page.contains("&lt;b&gt;Bold&lt;/b&gt;;Boat"));
    EXPECT_FALSE(page.contains("<b>Bold</b>"));
    EXPECT_TRUE(page.contains("M&ouml;we"));
    EXPECT_TRUE(list.hasSeriesResult);
    EXPECT_EQ(list.gerg.size(), 3);
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ResultListTest, SeriesPageInAnEightBitCharsetReferencesWhatItCannotHold)
{
    options.listType = ListGesamtergebnis;
    rf->Setkey("M 3", "Bootsname", 0, 0, QString::fromUtf8("€uro"));
    struct Case {
        const char* charset;
        const char* boat; // as the page text holds it
    };
    const Case cases[] = {{"ISO-8859-1", "&#8364;uro"}, {"windows-1252", "€uro"}, {"UTF-8", "€uro"}};
    for (const Case& c : cases) {
        options.charset = c.charset;
        const QString page = PageText(Run(ListOutput::Html));
        EXPECT_TRUE(page.contains(QStringLiteral("class=\"normal\">") + QString::fromUtf8(c.boat) + "</TD>")) << c.charset;
        EXPECT_TRUE(page.contains("M&ouml;we")) << c.charset; // Latin-1 holds the umlaut: only the entity
    }
}

// A race's place and points are copied as one kept line; where the locale writes a points value with a
// character beyond ASCII (the French group separator), the two cells show it all the same.
TEST_F(ResultListTest, SeriesPointsBeyondAsciiShowAsTheLocaleWritesThem)
{
    locale.SetLocale(QLocale(QLocale::French, QLocale::France));
    const QString separator = QLocale().groupSeparator();
    ASSERT_GT(separator.size(), 0);
    ASSERT_GE(separator.at(0).unicode(), 0x80);
    options.listType = ListGesamtergebnis;
    options.charset = QStringLiteral("UTF-8");
    series[0].wErgs[0].wPunkte = 1234.5f;
    series[0].wErgs[1].wPunkte = 1234.5f; // struck through
    const QString page = PageText(Run(ListOutput::Html));
    const QString points = QStringLiteral("1") + separator + QStringLiteral("234,50");
    EXPECT_TRUE(page.contains(QStringLiteral("<TD align=\"center\" class=\"normal\">1</TD>\r\n"
                                             "<TD align=\"center\" class=\"normal\">")
                              + points + QStringLiteral("</TD>\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("<span style=\"text-decoration: line-through;\">") + points
                              + QStringLiteral("</span></TD>")));
}

TEST_F(ResultListTest, SeriesCsvKeepsColumnsWhenANameHoldsASemicolon)
{
    options.listType = ListGesamtergebnis;
    const QStringList lines = Run(ListOutput::Csv).csvLines;
    const int head = lines.indexOf("G-PL;SEGELNR;BOOTSNAME;PL(1.Wf);PKT(1.Wf);PL(2.Wf);PKT(2.Wf);PL(3.Wf);PKT(3.Wf);G-PKT;");
    ASSERT_GE(head, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.at(head + 1), "1;GER 12;\"<b>Bold</b>;Boat\";1;1,00;(3);(3,00);3;3,00;4,00;");
    EXPECT_EQ(lines.at(head + 3), "3;GER 301;Wind;3;3,00;(DNF);(4,00);1;1,00;5,00;"); // discards in brackets
    EXPECT_TRUE(lines.contains("SCP"));
    EXPECT_TRUE(lines.contains("Wettfahrten: 1.Wf, 2.Wf, 3.Wf  (1) Streicher:"));
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains("<TD")) << line.toStdString();
}

TEST_F(ResultListTest, RaceResultShowsPlacesPointsAndStatistics)
{
    options.listType = ListWettfahrtergebnis;
    const GeneratedList list = Run(ListOutput::Html);
    EXPECT_EQ(calls, QStringList{"|specialcalculation_classoverall|1"});
    const QString page = PageText(list);
    EXPECT_TRUE(page.contains("class=\"normalhead\">PL</TD>"));
    EXPECT_TRUE(page.contains("class=\"normalhead\">Punkte</TD>"));
    EXPECT_TRUE(page.contains("<TD align=\"center\" class=\"normal\">4,00</TD>")); // DNF points, no sign
    EXPECT_TRUE(page.contains("<TD align=\"left\" class=\"normal\">GER      7</TD>"));
    EXPECT_TRUE(page.contains("Statistik:  gemeldet: 3,     gestartet: 3,     gezeitet: 2"));
    EXPECT_TRUE(page.contains("<TR BGCOLOR=\"#C0C0C0\">")); // first row: "Zeile 2,4,6..."
}

TEST_F(ResultListTest, FinishingOrderRunsInFinishingTimesMode)
{
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
    options.listType = ListZieldurchgang;
    options.lfdNr = true;
    const QString page = PageText(Run(ListOutput::Html));
    EXPECT_EQ(calls, QStringList{"|specialcalculation_finishingtimes|1"});
    EXPECT_TRUE(page.contains("<P align=\"center\" class=\"big\">Zielliste<br>1. Wettfahrt</P>"));
    EXPECT_TRUE(page.contains("class=\"normalhead\">LAUFENDE NR</TD>"));
    EXPECT_TRUE(page.contains("<TD align=\"center\" class=\"normal\">-</TD>")); // the DNF yacht gets no number
}

TEST_F(ResultListTest, EngineErrorIsAnEscapedHelpLinkAndOtherPassesGoOn)
{
    options.listType = ListWettfahrtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = {{"G 1", "G 1;Opti <A> (Class)", true}, {"G 2", "G 2;Laser (Class)", true},
                          {"G 3", "G 3;Pirat (Class)", false}};
    errors.insert("G 1", "[E:657] Status <X> von GER 12 in 1. Wettfahrt");
    const QString page = PageText(Run(ListOutput::Html));
    EXPECT_EQ(calls, (QStringList{"G 1||1", "G 2||1"})); // the unticked group is left out
    EXPECT_TRUE(page.contains("<b>GruppeOpti &lt;A&gt; (Class)</b><br>"));
    EXPECT_TRUE(page.contains("ERROR: <address><a href=\"documentation/errors.html#[E:657]\""));
    EXPECT_TRUE(page.contains("Status &lt;X&gt; von GER 12"));
    EXPECT_TRUE(page.contains(" [Internal:G 1;Opti &lt;A&gt; (Class)]<br>"));
    EXPECT_FALSE(page.contains("<X>"));
    EXPECT_TRUE(page.contains("Laser (Class)"));
    EXPECT_TRUE(page.contains("<TD align=\"left\" class=\"normal\">GER      7</TD>"));
}

TEST_F(ResultListTest, AnExceptionInAPassShowsItsOwnMessageAndOtherPassesGoOn)
{
    options.listType = ListWettfahrtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = {{"G 1", "G 1;Opti (Class)", true}, {"G 2", "G 2;Laser (Class)", true}};
    ResultListEngine engine = Engine();
    const auto scored = engine.singleRace;
    engine.singleRace = [&scored](TData_RaceFile& rf, const QString& group, const QString& mode, const QString& race,
                                  bool preliminary, wErgType& rows, wDataType& header, QString& err) {
        if (group == u"G 1")
            throw EZrgError(QStringLiteral("Wertung <G 1> fehlt"));
        if (group == u"G 2")
            throw std::runtime_error("kein Speicher");
        scored(rf, group, mode, race, preliminary, rows, header, err);
    };
    const QString page =
        PageText(CreateResultList(options, *rf, ListOutput::Html, engine, QDateTime(QDate(2024, 5, 1), QTime(18, 0))));
    EXPECT_TRUE(page.contains("Calculation Error by try except 1: Wertung &lt;G 1&gt; fehlt")) << page.toStdString();
    EXPECT_TRUE(page.contains("Calculation Error by try except 1: kein Speicher")) << page.toStdString();
}

// The program's series makes over the rows it is handed: each group's series gets the records its
// group's series left in the list before (of the same state of the file), a pass that fails is scored
// again from no rows, and what it leaves is what it leaves when listed alone and nothing for the next
// list; a change of the file drops what was kept.
TEST_F(ResultListTest, EachGroupsSeriesGetsTheRecordsItLeftInTheListBefore)
{
    options.listType = ListGesamtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = {{"G 1", "G 1;Opti (Class)", true}, {"G 2", "G 2;Laser (Class)", true}};
    ResultListEngine engine = Engine();
    engine.seriesMakesRowsOver = true;
    // Each group's records told apart by their first yacht: G 2 ranks the yachts the other way round.
    gErgType reversed(series.rbegin(), series.rend());
    engine.series = [&](TData_RaceFile&, const QString& group, const QString&, const QString&, gErgType& rows,
                        gDataType& header, QString& err) {
        calls << group + '|' + (rows.isEmpty() ? QStringLiteral("none") : rows.first().ID);
        err = errors.value(group);
        if (err.isEmpty()) { // a failing pass leaves the rows as they came
            rows = group == "G 2" ? reversed : series;
            header = seriesHeader;
        }
    };
    const QString first = "G 1|" + series.first().ID;
    const QString second = "G 2|" + reversed.first().ID;
    ASSERT_NE(series.first().ID, reversed.first().ID);
    const auto listCalls = [&] {
        calls.clear();
        const GeneratedList list =
            CreateResultList(options, *rf, ListOutput::Html, engine, QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
        EXPECT_TRUE(list.hasSeriesResult);
        return std::pair(calls, list);
    };
    const QString failure = "[E:657] Status von GER 12 in 1. Wettfahrt";
    errors.insert("G 2", failure);
    auto [firstCalls, firstList] = listCalls();
    EXPECT_EQ(firstCalls, (QStringList{"G 1|none", "G 2|none"}));
    EXPECT_TRUE(firstList.gerg.isEmpty()); // not the rows of G 1
    EXPECT_TRUE(PageText(firstList).contains("documentation/errors.html#[E:657]"));
    EXPECT_EQ(listCalls().first, (QStringList{first, "G 2|none"}));
    errors.remove("G 2");
    EXPECT_EQ(listCalls().first, (QStringList{first, "G 2|none"}));
    EXPECT_EQ(listCalls().first, (QStringList{first, second}));
    options.groupLines[0].checked = false; // a list of G 2 alone gets G 2's records, and keeps only those
    EXPECT_EQ(listCalls().first, (QStringList{second}));
    options.groupLines[0].checked = true;
    EXPECT_EQ(listCalls().first, (QStringList{"G 1|none", second}));
    errors.insert("G 2", failure);
    auto [failedCalls, failedList] = listCalls();
    EXPECT_EQ(failedCalls, (QStringList{first, second, "G 2|none"}));
    EXPECT_TRUE(failedList.gerg.isEmpty());
    rf->Setkey("M 1", "Bootsname", 0, 0, "Neu");
    EXPECT_EQ(listCalls().first, (QStringList{"G 1|none", "G 2|none"}));
}

// The passes of a list mostly score the same races, whose heading is then made once; a group scored
// over other races heads its table with its own.
TEST_F(ResultListTest, EachGroupsHeadingNamesTheRacesOfItsOwnSeries)
{
    options.listType = ListGesamtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = {{"G 1", "G 1;Opti (Class)", true},
                          {"G 2", "G 2;Laser (Class)", true},
                          {"G 3", "G 3;Pirat (Class)", true}};
    ResultListEngine engine = Engine();
    engine.series = [this](TData_RaceFile&, const QString& group, const QString&, const QString&, gErgType& rows,
                           gDataType& header, QString&) {
        rows = series;
        header = seriesHeader;
        if (group == u"G 2") { // races 1 and 3 only
            header.wettfahrtnummern = {1, 3};
            header.wettfahrtanzahl = 2;
            for (gErgInhType& row : rows)
                row.wErgs.removeAt(1);
        }
    };
    const QString page =
        PageText(CreateResultList(options, *rf, ListOutput::Html, engine, QDateTime(QDate(2024, 5, 1), QTime(18, 0))));
    const QString all = QStringLiteral("Wettfahrten: 1.Wf, 2.Wf, 3.Wf");
    const QString some = QStringLiteral("Wettfahrten: 1.Wf, 3.Wf");
    const qsizetype first = page.indexOf(all);
    const qsizetype second = page.indexOf(some);
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    EXPECT_GT(page.indexOf(all, second), second); // the third group's races again
}

TEST_F(ResultListTest, NoTickedGroupWritesNothing)
{
    options.listType = ListGesamtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = {{"G 1", "G 1;Opti (Class)", false}};
    const GeneratedList list = Run(ListOutput::Html);
    EXPECT_TRUE(list.pageFileName.isEmpty());
    EXPECT_TRUE(PageText(list).isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(ui.shown, QStringList{"Keine Gruppe selektiert !"});
    ui.shown.clear();
}

TEST_F(ResultListTest, TeamResultGroupsTeamMembersAndDropsYachtsWithoutTeam)
{
    rf->Setkey("M 1", "Mannschaftskennung", 0, 0, "Nord");
    rf->Setkey("M 2", "Mannschaftskennung", 0, 0, "Nord");
    series[0].tPunkte = 8;
    series[0].tPlatz = 1;
    options.listType = ListTeamErgebnis;
    const QString page = PageText(Run(ListOutput::Html));
    EXPECT_TRUE(page.contains("<P align=\"center\" class=\"big\">Team<br>wettfahrt 1-3</P>"));
    EXPECT_EQ(page.count("<b>Nord</b>"), 1);
    EXPECT_TRUE(page.contains("<TD align=\"center\" class=\"normal\"><b>8,00</b></TD>"));
    EXPECT_FALSE(page.contains("Wind")); // M 3 has no team
}

TEST_F(ResultListTest, ScratchSheetsGiveOneSheetPerRow)
{
    options.listType = ListScratchSheets;
    rf->Setkey("STAMMDATEN", "yachtclub", 0, 0, "YC <See>");
    QString page = PageText(Run(ListOutput::Html));
    EXPECT_EQ(calls, QStringList{"|specialcalculation_handicapsonly|1"});
    EXPECT_EQ(page.count("Scratch Sheet for "), 3);
    EXPECT_TRUE(page.contains("Scratch Sheet for GER      7, M&ouml;we, "));
    EXPECT_EQ(page.count("<P align=\"center\" class=\"klein\">YC &lt;See&gt;</P>"), 3); // a compact head per sheet
    EXPECT_FALSE(page.contains("class=\"big\">YC")); // no page head beyond <BODY>

    raceHeader.gesamtzahl = 0;
    race.clear();
    page = PageText(Run(ListOutput::Html));
    EXPECT_FALSE(page.contains("Scratch Sheet for"));
    EXPECT_TRUE(page.contains("<HR width=\"50%\" ALIGN=\"center\">"));
}

TEST_F(ResultListTest, ProtocolOnlyWithFinishOrCourseLength)
{
    options.listType = ListWettfahrtergebnis;
    options.protoStart = true;
    options.protoWetter = true;
    rf->Setkey("STAMMDATEN", "wettfahrterster", 1, 0, "10:15:00");
    rf->Setkey("STAMMDATEN", "wettfahrtwetter", 1, 0, "sonnig");
    EXPECT_FALSE(Run(ListOutput::Csv).csvLines.contains("Protokoll::"));
    options.protoErster = true;
    const QStringList lines = Run(ListOutput::Csv).csvLines;
    const int at = lines.indexOf("Protokoll::");
    ASSERT_GE(at, 0);
    EXPECT_TRUE(lines.mid(at).contains("Erster:: 10:15:00"));
    EXPECT_TRUE(lines.mid(at).contains("Wetter:: sonnig"));
    EXPECT_TRUE(PageText(Run(ListOutput::Html)).contains("<CAPTION align=\"left\" class=\"klein\"><b>Protokoll::</b></CAPTION>"));
}

// The engine's own series of a one-design group with two discards, a DNF and a redress.
// The series rows copied from lines made once, against the lines of the cell rules.
class SeriesRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        locale.SetLocale(QLocale(QLocale::German, QLocale::Germany));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("series.zrg")}, ui);
        for (int i = 1; i <= 3; ++i) {
            rf->Setkey(QStringLiteral("M %1").arg(i), "Nation", 0, 0, "GER");
            rf->Setkey(QStringLiteral("M %1").arg(i), "Segelnr", 0, 0, QString::number(i));
        }
        rf->Setkey("M 2", "Bootsname", 0, 0, "Möwe & Co");
        numbers = std::make_unique<ListNumberCache>();
        options.listType = ListGesamtergebnis;
        header.wettfahrtnummern = {1, 2};
        header.wettfahrtanzahl = 2;
        columns = {{"ID", 1}, {"G-PL", 1}, {"Segelnr", 1}, {"Bootsname", 1}, {"PL(1)", 1}, {"PKT(1)", 1},
                   {"PL(2)", 1}, {"PKT(2)", 1}, {"PL/PKT(2)", 1}, {"G-PKT", 1}};
    }

    ResultCellContext Context(ResultFootnotes& flags)
    {
        return {options, *rf, false, QString(), true, raceHeader, header, flags, buoyFlag, numbers.get()};
    }
    // The lines of the cell rules, cell by cell.
    QString LinesOfTheRules(const gErgInhType& row, ResultFootnotes& flags) { return LinesOfTheRules(row, flags, labels); }
    QString LinesOfTheRules(const gErgInhType& row, ResultFootnotes& flags, const QStringList& raceLabels)
    {
        const ResultCellContext context = Context(flags);
        const std::vector<ResultCellFrame> frames = ResultCellFrames(columns);
        QString lines;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (frames[i].skip)
                continue;
            const SeriesColumnPlan plan = PlanSeriesColumn(context, columns[i].Name, raceLabels);
            lines += frames[i].open + CellShownText(frames[i], SeriesColumnValue(context, plan, row, raceLabels),
                                                    options.sonderzeichen)
                     + QStringLiteral("</TD>\r\n");
        }
        return lines;
    }

    // Writes `rows` one after the other with one row writer (its footnotes in `quickFlags`) and holds
    // each row's cells against the lines of the rules (their footnotes in `ruleFlags`).
    void ExpectEachRowAsItsRules(const gErgType& rows, ResultFootnotes& quickFlags, ResultFootnotes& ruleFlags)
    {
        SeriesRowWriter writer;
        const ResultCellContext context = Context(quickFlags);
        writer.SetColumns(context, columns, labels);
        EntryKeyValues entries(*rf);
        entries.PrepareFor(rows.size());
        for (const gErgInhType& r : rows) {
            SCOPED_TRACE(r.ID.toStdString() + ", place " + std::to_string(r.gPlatz) + ", points "
                         + std::to_string(r.gPunkte) + (r.wErgs[0].gestrichen == _ja ? ", struck" : ""));
            std::u16string lines;
            writer.AppendCells(lines, context, r, labels, entries);
            EXPECT_EQ(QString::fromStdU16String(lines), LinesOfTheRules(r, ruleFlags));
        }
    }

    // The row's cells as a list of its own writes them: its own writer, footnotes and entry keys.
    QString CellsOfAListOfItsOwn(const gErgInhType& row, ResultFootnotes& flags)
    {
        SeriesRowWriter writer;
        const ResultCellContext context = Context(flags);
        writer.SetColumns(context, columns, labels);
        EntryKeyValues entries(*rf);
        entries.PrepareFor(1);
        std::u16string lines;
        writer.AppendCells(lines, context, row, labels, entries);
        return QString::fromStdU16String(lines);
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    ViewOptions options;
    gDataType header;
    wDataType raceHeader;
    bool buoyFlag = false;
    std::unique_ptr<ListNumberCache> numbers; // made in the list's locale, as a list makes its own
    ResultColumns columns;
    const QStringList labels = {"1", "2"};
};

TEST_F(SeriesRowsTest, EveryCellIsTheLineOfItsRulesAfterTheSameTextsWereCopied)
{
    // The same places, points and statuses struck and not, a status that sets a footnote, points that
    // are no whole quarter, a place and points beyond the kept lines, and a row missing its second race.
    const gErgType rows = {
        SeriesRow("M 1", 3.5f, 1, {RaceSlot(1, 1), RaceSlot(3, 2.5f, {}, true)}),
        SeriesRow("M 2", 4.25f, 2, {RaceSlot(3, 2.5f), RaceSlot(1, 1.0f / 3, "SCP", true)}),
        SeriesRow("M 3", 99999.5f, 5000, {RaceSlot(5000, 5000.75f), RaceSlot(4, 4, "DNF")}),
        SeriesRow("M 1", -0.0f, 0, {RaceSlot(1, 1, {}, true)}),
        SeriesRow("M 2", 8, 3, {RaceSlot(4, 4, "DNF", true), RaceSlot(4, 4, "DNF")}),
        SeriesRow("M 3", 9, 4, {RaceSlot(4, 4, "DNF"), RaceSlot(2, 2, "DNF", true)}),
    };
    ResultFootnotes quickFlags;
    ResultFootnotes ruleFlags;
    ExpectEachRowAsItsRules(rows, quickFlags, ruleFlags);
    EXPECT_TRUE(quickFlags.scp);
    EXPECT_EQ(quickFlags.scp, ruleFlags.scp);
    EXPECT_EQ(quickFlags.notScored, ruleFlags.notScored);
    // What the lines hold, in a few words: the strike, the points in the locale, escaping and entities.
    ResultFootnotes flags;
    const QString text = CellsOfAListOfItsOwn(rows[1], flags);
    EXPECT_TRUE(text.contains("<TD align=\"center\" class=\"normal\">3</TD>\r\n"));
    EXPECT_TRUE(text.contains("<TD align=\"center\" class=\"normal\">2,50</TD>\r\n"));
    EXPECT_TRUE(text.contains("<TD align=\"left\" class=\"normal\">M&ouml;we &amp; Co</TD>\r\n"));
    EXPECT_TRUE(text.contains("<span style=\"text-decoration: line-through;\">0,33</span>"));
}

TEST_F(SeriesRowsTest, APlaceWithManyPointsShowsEachRacesOwnPoints)
{
    // One place with more points than the lines kept beside it, struck and not, then the same again
    // from the kept lines: every race shows its own points.
    const float points[] = {2, 2.5f, 3, 1.75f, 4, 5, 6.25f};
    gErgType rows;
    for (int round = 0; round < 2; ++round)
        for (const float p : points)
            for (const bool struck : {false, true})
                rows.append(SeriesRow("M 1", p, 1, {RaceSlot(2, p, {}, struck), RaceSlot(2, p + 1, {}, !struck)}));
    ResultFootnotes quickFlags;
    ResultFootnotes ruleFlags;
    ExpectEachRowAsItsRules(rows, quickFlags, ruleFlags);
}

TEST_F(SeriesRowsTest, RacesOfWholeQuartersAndOfOtherPointsFollowEachOtherInAnyOrder)
{
    // The place and points of a race with points in whole quarters are written from short kept texts
    // between fixed pieces, joined to those of the race before; other points have whole lines. Both
    // kinds one after the other in either order, struck and not, each row twice: first as the lines
    // are made, then from the kept ones.
    const float third = 1.0f / 3;
    gErgType rows;
    for (int round = 0; round < 2; ++round) {
        rows.append(SeriesRow("M 1", 5, 1, {RaceSlot(2, 2), RaceSlot(3, 3 + third)}));
        rows.append(SeriesRow("M 2", 5, 2, {RaceSlot(4, 4 + third), RaceSlot(5, 5)}));
        rows.append(SeriesRow("M 3", 5, 3, {RaceSlot(6, 6, {}, true), RaceSlot(7, 7 + third, {}, true)}));
        rows.append(SeriesRow("M 1", 5, 4, {RaceSlot(8, 8 + third, {}, true), RaceSlot(9, 9.25f)}));
        rows.append(SeriesRow("M 2", 5, 5, {RaceSlot(2, 2, {}, true), RaceSlot(3, 3)}));
        rows.append(SeriesRow("M 3", 5, 6, {RaceSlot(2, 2), RaceSlot(3, 3, {}, true)}));
        rows.append(SeriesRow("M 1", 5, 7, {RaceSlot(2, 2), RaceSlot(1, 4, "DNF")}));
    }
    ResultFootnotes quickFlags;
    ResultFootnotes ruleFlags;
    ExpectEachRowAsItsRules(rows, quickFlags, ruleFlags);
}

TEST_F(SeriesRowsTest, EachTableIsWrittenWithItsOwnColumnsAndRaces)
{
    const gErgInhType row = SeriesRow("M 1", 3.5f, 1, {RaceSlot(1, 1), RaceSlot(3, 2.5f, {}, true)});
    struct Table {
        ResultColumns columns;
        QStringList labels;
    };
    const Table tables[] = {
        {columns, labels},
        {columns, labels},             // the same again
        {columns, {"2", "1"}},         // the same columns over other races
        {{{"ID", 1}, {"PKT(1)", 1}, {"Bootsname", 1}, {"PL(1)", 1}, {"G-PL", 1}}, {"2", "1"}}, // other columns
    };
    SeriesRowWriter writer;
    ResultFootnotes quickFlags;
    const ResultCellContext context = Context(quickFlags);
    EntryKeyValues entries(*rf);
    entries.PrepareFor(1);
    for (std::size_t t = 0; t < std::size(tables); ++t) {
        SCOPED_TRACE(t);
        writer.SetColumns(context, tables[t].columns, tables[t].labels);
        std::u16string lines;
        writer.AppendCells(lines, context, row, tables[t].labels, entries);
        columns = tables[t].columns;
        ResultFootnotes ruleFlags;
        EXPECT_EQ(QString::fromStdU16String(lines), LinesOfTheRules(row, ruleFlags, tables[t].labels));
    }
}

TEST_F(SeriesRowsTest, EachListsLinesAreThoseOfItsOwnNumberFormat)
{
    // Lists one after the other, each with its own writer and number texts, as each page makes them:
    // the lines one list kept must not show in a list of another format.
    const gErgInhType row = SeriesRow("M 1", 1234.5f, 1, {RaceSlot(1, 2.5f), RaceSlot(3, 1234.25f, {}, true)});
    struct List {
        QLocale locale;
        const char* points; // the second race's points as the list shows them
    };
    const List lists[] = {
        {QLocale(QLocale::German, QLocale::Germany), "1.234,25"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,234.25"},
        {QLocale(QLocale::German, QLocale::Germany), "1.234,25"},
    };
    for (const List& list : lists) {
        SCOPED_TRACE(list.locale.name().toStdString());
        locale.SetLocale(list.locale);
        numbers = std::make_unique<ListNumberCache>();
        ResultFootnotes quickFlags;
        const QString lines = CellsOfAListOfItsOwn(row, quickFlags);
        ResultFootnotes ruleFlags;
        EXPECT_EQ(lines, LinesOfTheRules(row, ruleFlags));
        EXPECT_TRUE(lines.contains(QString::fromLatin1(list.points)));
    }
}

TEST_F(SeriesRowsTest, AFootnotedCellSetsItsFootnotesInEveryListThatShowsIt)
{
    // Statuses whose place cell sets a footnote, with and without redress and strike, and points that
    // are no whole quarter; each list one after the other, so the second finds every line already kept.
    struct Slot {
        const char* status;
        RDGModeType redress;
        bool struck;
    };
    const Slot slots[] = {{"SCP", _KeinRDG, false}, {"ZFP", _KeinRDG, true}, {"DPI", _KeinRDG, false},
                          {"RDG", _RDGa, false},    {"NimmtNichtTeil", _RDGb, false},
                          {"NimmtNichtTeil", _KeinRDG, true}, {"NochNichtDurchsZiel", _KeinRDG, false}};
    // Without the place-and-points column, whose cells are always made by the rules themselves.
    columns = {{"ID", 1}, {"G-PL", 1}, {"Segelnr", 1}, {"PL(1)", 1}, {"PKT(1)", 1}, {"PL(2)", 1}, {"PKT(2)", 1}, {"G-PKT", 1}};
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.status + std::string(slot.struck ? " struck" : ""));
        gErgWfErg race = RaceSlot(7, 7.1f, slot.status, slot.struck);
        race.RDGMode = slot.redress;
        const gErgInhType row = SeriesRow("M 1", 12.7f, 1, {RaceSlot(1, 1), race});
        for (int list = 0; list < 2; ++list) {
            ResultFootnotes quickFlags;
            const QString lines = CellsOfAListOfItsOwn(row, quickFlags);
            ResultFootnotes ruleFlags;
            EXPECT_EQ(lines, LinesOfTheRules(row, ruleFlags)) << list;
            EXPECT_EQ(quickFlags.scp, ruleFlags.scp) << list;
            EXPECT_EQ(quickFlags.zfp, ruleFlags.zfp) << list;
            EXPECT_EQ(quickFlags.dpi, ruleFlags.dpi) << list;
            EXPECT_EQ(quickFlags.rdg, ruleFlags.rdg) << list;
            EXPECT_EQ(quickFlags.notTakingPart, ruleFlags.notTakingPart) << list;
            EXPECT_EQ(quickFlags.notScored, ruleFlags.notScored) << list;
        }
    }
}

TEST(ResultListWithEngine, SeriesPageOfAOneDesignGroup)
{
    const LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
    TempProgramDir dir;
    RecordingUi ui;
    QFile source(TestDataFile("series_discards.zrg"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    dir.write("series_discards.zrg", source.readAll());
    TData_RaceFile rf(dir.path(), QStringList{dir.file("series_discards.zrg")}, ui);
    ViewOptions options;
    options.listType = ListGesamtergebnis;
    options.entryMode = ModeNachWertungsgruppen;
    options.groupLines = {{"G 1", "G 1;Laser (Class)", true}};
    options.raceSet = "1-5";
    options.platz = true;
    options.punkte = true;
    const GeneratedList list = CreateResultList(options, rf, ListOutput::Html);
    const QString page = PageText(list);
    EXPECT_FALSE(page.contains("ERROR")) << page.toStdString();
    EXPECT_TRUE(page.contains("Wettfahrten: 1.Wf, 2.Wf, 3.Wf, 4.Wf, 5.Wf  (2 Streicher:)"));
    EXPECT_TRUE(page.contains("class=\"normalhead\">PKT(5.Wf)</TD>"));
    EXPECT_EQ(page.count("text-decoration: line-through;"), 5 * 2 * 2); // two discards per row, place and points
    EXPECT_TRUE(page.contains("<span style=\"text-decoration: line-through;\">DNF</span>")); // M 4, race 5
    EXPECT_TRUE(page.contains("r)</span>") || page.contains("r)</TD>"));                      // M 5, race 2
    EXPECT_TRUE(page.contains("<P class=\"klein\">r) RDG</P>"));
    ASSERT_EQ(list.gerg.size(), 5);
    EXPECT_EQ(list.gerg.first().ID, "M 2");
    // Race 5 counts double: its first place is worth 2 points.
    const QStringList csv = CreateResultList(options, rf, ListOutput::Csv).csvLines;
    EXPECT_TRUE(csv.contains("1;GER 102;(2);(2,00);1;1,00;1;1,00;(3);(3,00);1;2,00;4,00;")) << csv.join('\n').toStdString();
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST(ResultPassMode, FollowsListTypeAndRegattaType)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("mode.zrg")}, ui);
    rf.Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    EXPECT_EQ(ResultPassMode(rf, ListWettfahrtergebnis, false, ""), "specialcalculation_classoverall");
    EXPECT_EQ(ResultPassMode(rf, ListWettfahrtergebnis, true, "G 1"), "");
    EXPECT_EQ(ResultPassMode(rf, ListScratchSheets, true, "G 1"), "specialcalculation_handicapsonly");
    rf.Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
    EXPECT_EQ(ResultPassMode(rf, ListGesamtergebnis, false, ""), "specialcalculation_yardoverall");
}

} // namespace
