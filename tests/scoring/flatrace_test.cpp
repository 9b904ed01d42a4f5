// A race of a series is scored on flat arrays where its result cannot depend on the order of equal
// keys, and the series of such a group is ranked on one flat table of slots. That path must give the
// same series as the general one (race evaluations, race rows copied into the records, ranking on the
// records), field by field, failures included: seeded random regattas with every status, ties, redress,
// penalties, non-participation, discards, points factors, races scored by finishing places (kangaroo
// starts) and the six point systems are scored both ways and compared.

#include "core/racefile.h"
#include "scoring/calculationmodes.h"
#include "scoring/series.h"
#include "support/generatedracefile.h"
#include "support/testsupport.h"

#include <QChar>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {

const QStringList kPointSystems = {QStringLiteral("Low-Point"),   QStringLiteral("Low-Point[0.75]"),
                                   QStringLiteral("Bonuspunkt"),  QStringLiteral("Zurich-LC"),
                                   QStringLiteral("BSVb Formel"), QStringLiteral("High Point")};

// Statuses drawn for a yacht's race, none most often; "ZFP", "SCP", "DPI" and redress c send their
// race the general way in both runs.
const QStringList kStatuses = {QString(), QString(), QString(), QString(), QString(), QString(),
                               QStringLiteral("DNF"), QStringLiteral("DNS"), QStringLiteral("DSQ"),
                               QStringLiteral("DNC"), QStringLiteral("OCS"), QStringLiteral("RET"),
                               QStringLiteral("NSC"), QStringLiteral("BFD"), QStringLiteral("UFD"),
                               QStringLiteral("RAF"), QStringLiteral("DNE"), QStringLiteral("DGM"),
                               QStringLiteral("RDG"), QStringLiteral("RDG"), QStringLiteral("ZFP"),
                               QStringLiteral("SCP"), QStringLiteral("DPI")};

QString Clock(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

// A small regatta drawn from `seed`: a few groups, entries and races, finishing times in minute steps
// (so yachts tie), statuses, redress of every kind, penalties, yachts that do not take part, races
// that may not be discarded, points factors, fixed DNF points and kangaroo starts, whose races are
// scored by the finishing places.
struct Regatta {
    QByteArray bytes;
    int races = 0;
};

Regatta RandomRegatta(std::uint64_t seed)
{
    Sequence random(seed);
    // The kangaroo starts and finishing places from a sequence of their own, so that every other draw
    // stays what it was without them.
    Sequence places(seed * 7919 + 13);
    const QChar element(0xFF);
    const QChar subElement(0xFE);
    const int entries = 2 + int(random.next(14));
    const int races = 1 + int(random.next(6));
    const int groups = 1 + int(random.next(3));
    const QString& pointSystem = kPointSystems[int(seed % std::uint64_t(kPointSystems.size()))];
    QString text;
    auto line = [&](const QString& key, const QString& value) { text += key + u'=' + value + QStringLiteral("\r\n"); };
    auto perRace = [&](const std::function<QString(int)>& value) {
        QString v;
        for (int race = 1; race <= races; ++race)
            v += element + value(race);
        return v;
    };
    text += QStringLiteral("[STAMMDATEN]\r\n");
    line("anzahl_wettfahrten", QString::number(races));
    line("wettfahrtstart", perRace([](int) { return QStringLiteral("10:00:00"); }));
    line("wertungssystem", pointSystem);
    line("WertungZLC_PointsDNF", "1");
    line("WertungZLC_PointsDSQ", "0");
    line("NumDiscards", QString::number(random.next(3)));
    if (random.next(2))
        line("AssumeA9ifNotScored", "Y");
    if (random.next(2))
        line("DNCA9", "Y");
    line("wettfahrtpunktefak", perRace([&](int) {
             const std::uint32_t roll = random.next(6);
             return roll == 0 ? QStringLiteral("2") : roll == 1 ? QStringLiteral("1.5") : QStringLiteral("1.00");
         }));
    line("fixDNFpoints", perRace([&](int) { return random.next(5) == 0 ? QStringLiteral("9") : QString(); }));
    line("Zentral_RaceDiscardable", perRace([&](int) { return random.next(6) == 0 ? QStringLiteral("N") : QString(); }));
    line("KanguruhStart", perRace([&](int) { return places.next(5) == 0 ? QStringLiteral("Y") : QString(); }));
    text += QStringLiteral("[Counter]\r\n");
    line("Meldungen", QString::number(entries));
    line("Gruppen", QString::number(groups));
    text += QStringLiteral("[FormatConversions]\r\n");
    line("ClassAndParticipationAssignments", "DONE");
    line("CertificatesIMSORCunificationV2", "DONE");
    for (int g = 1; g <= groups; ++g) {
        text += QStringLiteral("[G %1]\r\n").arg(g);
        line("Name", QStringLiteral("Class %1").arg(g));
        line("Wertungsart", "Class");
        line("RelStartzeit", perRace([&](int) { return Clock(g * 300); }));
    }
    for (int e = 1; e <= entries; ++e) {
        const int group = int(random.next(std::uint32_t(groups))) + 1;
        text += QStringLiteral("[M %1]\r\n").arg(e);
        line("Nation", "AUT");
        line("Segelnr", QString::number(100 + e));
        line("ClassesAssignedToYacht", QStringLiteral("G %1;").arg(group));
        QString finish, place, status, redress, participation, discardable, zfpCount, percentage, dpi, rdgc;
        for (int race = 1; race <= races; ++race) {
            QString s = kStatuses[int(random.next(std::uint32_t(kStatuses.size())))];
            QString f;
            // Finishers and some yachts with redress or a penalty get a time; the others none (with
            // "AssumeA9ifNotScored" a yacht without time or status does not take part).
            const bool timed = s.isEmpty() || ((s == "RDG" || s == "ZFP" || s == "SCP" || s == "DPI") && random.next(2));
            if (timed && random.next(12) != 0)
                f = Clock(10 * 3600 + group * 300 + 1800 + int(random.next(8)) * 60);
            if (f.isEmpty() && s.isEmpty() && random.next(3) == 0)
                s = QString(); // left without time: scored only where the regatta assumes non-participation
            finish += element + f;
            // Where the race is scored by places, some yachts with redress or without time have one too.
            place += element + (places.next(4) == 0 ? QString() : QString::number(1 + places.next(std::uint32_t(entries))));
            status += element + s;
            const std::uint32_t kind = random.next(3);
            redress += element + (s == "RDG" ? (kind == 0 ? "RDGa" : kind == 1 ? "RDGb" : "RDGc") : QString());
            participation += subElement + (random.next(15) == 0 ? QStringLiteral("N") : QString());
            discardable += element + (random.next(8) == 0 ? QStringLiteral("N") : QString());
            zfpCount += element + QString::number(1 + random.next(2));
            percentage += element + QStringLiteral("20");
            dpi += element + QStringLiteral("2");
            rdgc += element + QString::number(1 + random.next(5));
        }
        line("Zielzeit", finish);
        line("Zielplatz", place);
        line("Status", status);
        line("RDG-Type", redress);
        line("ParticipationsOfYacht", participation);
        line("StreichenErlaubt", discardable);
        line("ZFP-Count", zfpCount);
        line("ZFP-PlacesPercentage", percentage);
        line("SCP-Count", zfpCount);
        line("SCP-PlacesPercentage", percentage);
        line("DPI-Points", dpi);
        line("RDGc-Points", rdgc);
    }
    Regatta regatta{QByteArray(text.size(), '\0'), races};
    for (qsizetype i = 0; i < text.size(); ++i)
        regatta.bytes[i] = char(text[i].unicode() & 0xFF);
    return regatta;
}

struct Scored {
    QString errText;
    gErgType rows;
    gDataType header;
    int racesFlat = 0;
};

// The series of `raceList` into `scored`, whose records may be those of an earlier calculation.
void ScoreInto(Scored& scored, TData_RaceFile& rf, const QString& raceList, const QString& group, const QString& mode,
               SeriesRaceScoring scoring)
{
    scored.racesFlat =
        SeriesCalculationScored(rf, group, mode, raceList, false, scored.rows, scored.header, scored.errText, scoring);
}

Scored Score(TData_RaceFile& rf, int races, const QString& group, const QString& mode, SeriesRaceScoring scoring)
{
    Scored scored;
    ScoreInto(scored, rf, QStringLiteral("1-%1").arg(races), group, mode, scoring);
    return scored;
}

// Every field of the series records, compared as tuples so a difference prints both sides.
auto HeaderFields(const gDataType& h)
{
    return std::tie(h.gesamtzahl, h.wettfahrtanzahl, h.anzstreicher, h.wettfahrtnummern, h.gemeldet, h.gestartet,
                    h.gezeitet, h.pktsystem, h.pktsystemSign, h.wertungsart, h.lastSeriesEffectiveWfIdx);
}

auto RowFields(const gErgInhType& r)
{
    return std::tie(r.ID, r.gPunkte, r.gPlatz, r.tPunkte, r.tPlatz);
}

auto SlotFields(const gErgWfErg& s)
{
    return std::make_tuple(s.wGesZeit, s.wBerZeit, s.wflag_StatusOnlyNoTimes, s.wPunkte, s.wPlatz, s.wStatus,
                           s.wStatus.isNull(), s.teilgenommen, int(s.gestrichen), int(s.RDGMode));
}

void ExpectSameSeries(const Scored& flat, const Scored& general, const std::string& label)
{
    ASSERT_EQ(flat.errText, general.errText) << label;
    EXPECT_EQ(HeaderFields(flat.header), HeaderFields(general.header)) << label;
    ASSERT_EQ(flat.rows.size(), general.rows.size()) << label;
    for (qsizetype i = 0; i < general.rows.size(); ++i) {
        const gErgInhType& a = flat.rows[i];
        const gErgInhType& b = general.rows[i];
        ASSERT_EQ(RowFields(a), RowFields(b)) << label << ", row " << i;
        ASSERT_EQ(a.wErgs.size(), b.wErgs.size()) << label << ", row " << i;
        for (qsizetype j = 0; j < b.wErgs.size(); ++j)
            ASSERT_EQ(SlotFields(a.wErgs[j]), SlotFields(b.wErgs[j])) << label << ", row " << i << ", race " << j;
    }
}

// `bytes` written as the race file `name` in `dir`, and opened.
std::unique_ptr<TData_RaceFile> OpenedIn(const TempProgramDir& dir, const QString& name, const QByteArray& bytes,
                                         RecordingUi& ui)
{
    dir.write(name, bytes);
    return std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(name)}, ui);
}

TEST(SeriesScoringPaths, FlatAndGeneralRacesGiveTheSameSeriesOnRandomRegattas)
{
    int racesFlat = 0;
    int seriesScored = 0;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        TempProgramDir dir;
        const Regatta regatta = RandomRegatta(seed);
        RecordingUi ui;
        auto rf = OpenedIn(dir, QStringLiteral("random.zrg"), regatta.bytes, ui);
        for (const auto& [group, mode] : {std::pair{QStringLiteral("G 1"), QString()},
                                          std::pair{QStringLiteral("G 2"), QString()},
                                          std::pair{QString(), CalculationMode::ClassOverall}}) {
            const qsizetype before = ui.shown.size();
            const Scored general = Score(*rf, regatta.races, group, mode, SeriesRaceScoring::General);
            const QStringList generalShown = ui.shown.mid(before);
            const Scored flat = Score(*rf, regatta.races, group, mode, SeriesRaceScoring::FlatWherePossible);
            const QStringList flatShown = ui.shown.mid(before + generalShown.size());
            const std::string label = QStringLiteral("seed %1, %2").arg(seed).arg(group + mode).toStdString();
            EXPECT_EQ(flatShown, generalShown) << label;
            EXPECT_EQ(general.racesFlat, 0) << label;
            ExpectSameSeries(flat, general, label);
            if (testing::Test::HasFatalFailure())
                return;
            racesFlat += flat.racesFlat;
            seriesScored += general.errText.isEmpty();
        }
    }
    // The comparison means something only where both ways ran: most series score, many races flat.
    EXPECT_GT(seriesScored, 200);
    EXPECT_GT(racesFlat, 300);
}

// The records of the last calculation are made over in place: where they held other races' results
// (statuses, places, discards), every field must still come out as in fresh records.
TEST(SeriesScoringPaths, RecordsOfAnEarlierSeriesAreMadeOverInPlace)
{
    int compared = 0;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        TempProgramDir dir;
        const Regatta regatta = RandomRegatta(seed);
        if (regatta.races < 2)
            continue;
        RecordingUi ui;
        auto rf = OpenedIn(dir, QStringLiteral("random.zrg"), regatta.bytes, ui);
        QString reversed;
        for (int race = regatta.races; race >= 1; --race)
            reversed += QString::number(race) + (race > 1 ? QStringLiteral(",") : QString());
        const QString mode = CalculationMode::ClassOverall;
        Scored reused;
        ScoreInto(reused, *rf, QStringLiteral("1-%1").arg(regatta.races), QString(), mode,
                  SeriesRaceScoring::FlatWherePossible);
        ScoreInto(reused, *rf, reversed, QString(), mode, SeriesRaceScoring::FlatWherePossible);
        Scored fresh;
        ScoreInto(fresh, *rf, reversed, QString(), mode, SeriesRaceScoring::General);
        const std::string label = QStringLiteral("seed %1").arg(seed).toStdString();
        ExpectSameSeries(reused, fresh, label);
        if (testing::Test::HasFatalFailure())
            return;
        compared += fresh.errText.isEmpty() && reused.racesFlat > 0;
    }
    EXPECT_GT(compared, 20);
}

// The yachts of a series in the order of its records.
QStringList IDsOf(const gErgType& rows)
{
    QStringList IDs;
    for (const gErgInhType& row : rows)
        IDs << row.ID;
    return IDs;
}

// The records of the last calculation stand in the order of that ranking: after a yacht's results
// change, the series is ranked afresh and comes out as in fresh records.
TEST(SeriesScoringPaths, RecordsOfAnEarlierRankingAreRankedAfresh)
{
    int reranked = 0;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        TempProgramDir dir;
        const Regatta regatta = RandomRegatta(seed);
        RecordingUi ui;
        auto rf = OpenedIn(dir, QStringLiteral("random.zrg"), regatta.bytes, ui);
        const QString mode = CalculationMode::ClassOverall;
        const QString races = QStringLiteral("1-%1").arg(regatta.races);
        Scored reused;
        ScoreInto(reused, *rf, races, QString(), mode, SeriesRaceScoring::FlatWherePossible);
        const QStringList before = IDsOf(reused.rows);
        // The first yacht of the ranking finishes every race first, the last one not at all.
        if (reused.rows.size() < 2)
            continue;
        for (int race = 1; race <= regatta.races; ++race) {
            rf->Setkey(reused.rows.first().ID, "Zielzeit", race, 0, "");
            rf->Setkey(reused.rows.first().ID, "Status", race, 0, "DNF");
            rf->Setkey(reused.rows.last().ID, "Zielzeit", race, 0, "10:30:00");
            rf->Setkey(reused.rows.last().ID, "Status", race, 0, "");
        }
        ScoreInto(reused, *rf, races, QString(), mode, SeriesRaceScoring::FlatWherePossible);
        Scored fresh;
        ScoreInto(fresh, *rf, races, QString(), mode, SeriesRaceScoring::General);
        ExpectSameSeries(reused, fresh, QStringLiteral("seed %1").arg(seed).toStdString());
        if (testing::Test::HasFatalFailure())
            return;
        reranked += fresh.errText.isEmpty() && reused.racesFlat > 0 && IDsOf(fresh.rows) != before;
    }
    EXPECT_GT(reranked, 20);
}

// A series with more than one discard rule (a second of one race, a third restricted to the first two
// races) is ranked alike both ways: every rule discards in turn.
TEST(SeriesScoringPaths, SeveralDiscardRulesGiveTheSameSeriesBothWays)
{
    int compared = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        TempProgramDir dir;
        const Regatta regatta = RandomRegatta(seed);
        RecordingUi ui;
        auto rf = OpenedIn(dir, QStringLiteral("random.zrg"), regatta.bytes, ui);
        rf->Setkey("STAMMDATEN", "NumDiscards", 0, 0, "1");
        rf->Setkey("STAMMDATEN", "NumDiscards", 1, 0, "1");
        if (seed % 2 == 0) {
            rf->Setkey("STAMMDATEN", "NumDiscards", 2, 0, "1");
            rf->Setkey("STAMMDATEN", "DiscardsRacesRestrictions", 2, 0, "1-2");
        }
        const QString mode = CalculationMode::ClassOverall;
        const Scored general = Score(*rf, regatta.races, QString(), mode, SeriesRaceScoring::General);
        const Scored flat = Score(*rf, regatta.races, QString(), mode, SeriesRaceScoring::FlatWherePossible);
        ExpectSameSeries(flat, general, QStringLiteral("seed %1").arg(seed).toStdString());
        if (testing::Test::HasFatalFailure())
            return;
        compared += general.errText.isEmpty() && flat.racesFlat > 0 && regatta.races >= 3;
    }
    EXPECT_GT(compared, 10);
}

// A Low-Point regatta of one group, each race with the points factor `factor` and the fixed DNF
// points `fixedDNF` ("" for none). `finish[e][r]` is yacht e's finishing time in race r ("" for none),
// `status[e][r]` its status.
QByteArray SmallRegatta(const std::vector<std::vector<QString>>& finish, const std::vector<std::vector<QString>>& status,
                        const QString& factor, const QString& fixedDNF)
{
    const QChar element(0xFF);
    const int races = int(finish[0].size());
    QString text;
    auto line = [&](const QString& key, const QString& value) { text += key + u'=' + value + QStringLiteral("\r\n"); };
    auto perRace = [&](const std::function<QString(int)>& value) {
        QString v;
        for (int race = 0; race < races; ++race)
            v += element + value(race);
        return v;
    };
    text += QStringLiteral("[STAMMDATEN]\r\n");
    line("anzahl_wettfahrten", QString::number(races));
    line("wettfahrtstart", perRace([](int) { return QStringLiteral("10:00:00"); }));
    line("wertungssystem", "Low-Point");
    line("wettfahrtpunktefak", perRace([&](int) { return factor; }));
    line("fixDNFpoints", perRace([&](int) { return fixedDNF; }));
    text += QStringLiteral("[Counter]\r\n");
    line("Meldungen", QString::number(finish.size()));
    line("Gruppen", "1");
    text += QStringLiteral("[FormatConversions]\r\n");
    line("ClassAndParticipationAssignments", "DONE");
    line("CertificatesIMSORCunificationV2", "DONE");
    text += QStringLiteral("[G 1]\r\n");
    line("Name", "Class 1");
    line("Wertungsart", "Class");
    line("RelStartzeit", perRace([](int) { return QStringLiteral("00:05:00"); }));
    for (int e = 0; e < int(finish.size()); ++e) {
        text += QStringLiteral("[M %1]\r\n").arg(e + 1);
        line("Nation", "AUT");
        line("Segelnr", QString::number(101 + e));
        line("ClassesAssignedToYacht", "G 1;");
        line("Zielzeit", perRace([&](int race) { return finish[std::size_t(e)][std::size_t(race)]; }));
        line("Status", perRace([&](int race) { return status[std::size_t(e)][std::size_t(race)]; }));
    }
    QByteArray bytes(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}

// A regatta of four yachts in one group whose two races weigh 5e37 times the points (or `factor`), so
// that series totals of 3.5e38 or more leave single precision.
QByteArray HeavyRegatta(const std::vector<std::vector<QString>>& finish, const std::vector<std::vector<QString>>& status,
                        const QString& factor = QStringLiteral("5e37"))
{
    return SmallRegatta(finish, status, factor, QString());
}

// Where a status scores better than a place (fixed DNF points below the finishers' places), the
// order of the points keys decides every place; where a race's points times its factor leave single
// precision, the race fails naming the first position in order whose points do (a place, before the
// statuses). Both must come out as the general way gives them; a series that fails later, as its
// totals leave single precision, gives the same message (its records differ, see below).
TEST(SeriesScoringPaths, StatusesBetterThanPlacesAndPointsBeyondSinglePrecisionGiveTheSameSeriesBothWays)
{
    // Six yachts over three races: ties, a DNF and a DNS in each race, in different positions.
    const std::vector<std::vector<QString>> finish = {{"10:30:00", "", "10:33:00"},
                                                      {"10:31:00", "10:30:00", ""},
                                                      {"", "10:31:00", "10:31:00"},
                                                      {"10:31:00", "10:31:00", "10:30:00"},
                                                      {"", "", "10:32:00"},
                                                      {"10:32:00", "10:34:00", "10:34:00"}};
    const std::vector<std::vector<QString>> status = {{"", "DNF", ""}, {"", "", "DNS"}, {"DNS", "", ""},
                                                      {"", "", ""},    {"DNF", "DNS", ""}, {"", "", ""}};
    const struct {
        const char* factor;
        const char* fixedDNF;
        const char* failure; // the start of the series' message, "" for none
    } cases[] = {
        {"1", "1", ""},
        {"2", "0.5", ""},
        {"1e38", "", "Internal calculation error: race points out of range: 3.999999872e+38 (group G 1, race 1)"},
        {"5e37", "1", "Internal calculation error: series points out of range"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string("factor ") + c.factor + ", DNF points " + c.fixedDNF;
        TempProgramDir dir;
        RecordingUi ui;
        auto rf = OpenedIn(dir, QStringLiteral("small.zrg"),
                           SmallRegatta(finish, status, QString::fromLatin1(c.factor), QString::fromLatin1(c.fixedDNF)),
                           ui);
        const Scored general = Score(*rf, 3, QStringLiteral("G 1"), QString(), SeriesRaceScoring::General);
        const Scored flat = Score(*rf, 3, QStringLiteral("G 1"), QString(), SeriesRaceScoring::FlatWherePossible);
        EXPECT_EQ(general.errText.left(int(std::strlen(c.failure))), QLatin1String(c.failure)) << label;
        if (!general.errText.isEmpty()) {
            EXPECT_EQ(flat.errText, general.errText) << label;
            continue;
        }
        ExpectSameSeries(flat, general, label);
        EXPECT_EQ(flat.racesFlat, 3) << label;
    }
}

// A total that leaves single precision fails the series in the middle of a race, with the general
// way's message. The flat table takes a race's rows in list order: the records show the yachts before
// the one that failed with that race (one with a status among them), the others without it. (The
// general way takes them in the order of the race's result, so its records differ there.)
TEST(SeriesScoringPaths, ATotalBeyondSinglePrecisionLeavesTheRecordsOfTheYachtsBefore)
{
    // Race 1: A 1 point, B 5 (DNF), C 2, D 3; race 2: A 5 (DNF, total 6), B 2 (total 7: 3.5e38, too
    // large), C 1, D 3.
    const std::vector<std::vector<QString>> finish = {
        {"10:30:00", ""}, {"", "10:31:00"}, {"10:31:00", "10:30:00"}, {"10:32:00", "10:32:00"}};
    const std::vector<std::vector<QString>> status = {{"", "DNF"}, {"DNF", ""}, {"", ""}, {"", ""}};
    TempProgramDir dir;
    RecordingUi ui;
    auto rf = OpenedIn(dir, QStringLiteral("heavy.zrg"), HeavyRegatta(finish, status), ui);
    const Scored general = Score(*rf, 2, QStringLiteral("G 1"), QString(), SeriesRaceScoring::General);
    const Scored flat = Score(*rf, 2, QStringLiteral("G 1"), QString(), SeriesRaceScoring::FlatWherePossible);
    EXPECT_EQ(flat.racesFlat, 1); // the second race fails as the series takes it
    ASSERT_FALSE(general.errText.isEmpty());
    EXPECT_EQ(flat.errText, general.errText);
    struct Expected {
        float total;
        std::int32_t place2; // race 2: -1 not taken
        float points2;
        const char* status2;
    };
    const Expected expected[] = {{3e38f, 4, 2.5e38f, "DNF"}, {2.5e38f, -1, -1, ""}, {1e38f, -1, -1, ""}, {1.5e38f, -1, -1, ""}};
    ASSERT_EQ(flat.rows.size(), 4);
    for (int r = 0; r < 4; ++r) {
        const gErgInhType& row = flat.rows[r];
        EXPECT_EQ(row.ID, QStringLiteral("M %1").arg(r + 1));
        EXPECT_FLOAT_EQ(row.gPunkte, expected[r].total) << r;
        ASSERT_EQ(row.wErgs.size(), 2);
        EXPECT_NE(row.wErgs[0].wPlatz, -1) << r; // race 1 taken by all
        EXPECT_EQ(row.wErgs[1].wPlatz, expected[r].place2) << r;
        EXPECT_FLOAT_EQ(row.wErgs[1].wPunkte, expected[r].points2) << r;
        EXPECT_EQ(row.wErgs[1].wStatus, QLatin1String(expected[r].status2)) << r;
    }
    EXPECT_EQ(flat.rows[1].wErgs[0].wStatus, QStringLiteral("DNF"));
}

// A first race of 2e36 times the points (A 1 point, B 2, C 3, D 4), a second of 6.8e37 (A 1, B 5 for
// DNF, C 2, D 3): the totals after the first are far from the end of single precision, B's second
// takes its total beyond it. A shows both races, the others the first race's totals.
TEST(SeriesScoringPaths, ATotalThatFailsInALaterRaceLeavesTheTotalsOfTheRacesBefore)
{
    const std::vector<std::vector<QString>> finish = {
        {"10:30:00", "10:30:00"}, {"10:31:00", ""}, {"10:32:00", "10:31:00"}, {"10:33:00", "10:32:00"}};
    const std::vector<std::vector<QString>> status = {{"", ""}, {"", "DNF"}, {"", ""}, {"", ""}};
    TempProgramDir dir;
    RecordingUi ui;
    auto rf = OpenedIn(dir, QStringLiteral("heavy.zrg"), HeavyRegatta(finish, status, "6.8e37"), ui);
    rf->Setkey("STAMMDATEN", "wettfahrtpunktefak", 1, 0, "2e36");
    const Scored general = Score(*rf, 2, QStringLiteral("G 1"), QString(), SeriesRaceScoring::General);
    const Scored flat = Score(*rf, 2, QStringLiteral("G 1"), QString(), SeriesRaceScoring::FlatWherePossible);
    EXPECT_EQ(flat.racesFlat, 1);
    ASSERT_FALSE(general.errText.isEmpty());
    EXPECT_EQ(flat.errText, general.errText);
    const float totals[] = {7e37f, 4e36f, 6e36f, 8e36f};
    const std::int32_t places2[] = {1, -1, -1, -1};
    ASSERT_EQ(flat.rows.size(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_FLOAT_EQ(flat.rows[r].gPunkte, totals[r]) << r;
        ASSERT_EQ(flat.rows[r].wErgs.size(), 2);
        EXPECT_EQ(flat.rows[r].wErgs[1].wPlatz, places2[r]) << r;
    }
}

// Races of 1.5e5 times the points (race 1 A 1 point, B 5 for DNF, C 2, D 3; race 2 A 5 for DNF, B 2,
// C 1, D 3), one discard: A counts 1.5e5 points, B 3e5, whose points key (in ten-thousandths) leaves 32
// bits, so the ranking fails at B. A and B show their counting totals, C and D the sums of their races
// (4.5e5, 9e5).
TEST(SeriesScoringPaths, AFailureWhileRankingLeavesTheRunningTotalsOfTheYachtsAfter)
{
    const std::vector<std::vector<QString>> finish = {
        {"10:30:00", ""}, {"", "10:31:00"}, {"10:31:00", "10:30:00"}, {"10:32:00", "10:32:00"}};
    const std::vector<std::vector<QString>> status = {{"", "DNF"}, {"DNF", ""}, {"", ""}, {"", ""}};
    TempProgramDir dir;
    RecordingUi ui;
    auto rf = OpenedIn(dir, QStringLiteral("heavy.zrg"), HeavyRegatta(finish, status, "1.5e5"), ui);
    rf->Setkey("STAMMDATEN", "NumDiscards", 0, 0, "1");
    const Scored flat = Score(*rf, 2, QStringLiteral("G 1"), QString(), SeriesRaceScoring::FlatWherePossible);
    EXPECT_EQ(flat.racesFlat, 2);
    EXPECT_TRUE(flat.errText.contains(QStringLiteral("points key"))) << flat.errText.toStdString();
    const float totals[] = {1.5e5f, 3e5f, 4.5e5f, 9e5f};
    ASSERT_EQ(flat.rows.size(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_FLOAT_EQ(flat.rows[r].gPunkte, totals[r]) << r;
}

} // namespace
