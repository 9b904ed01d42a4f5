/*
 * Checks how places become points under six point systems, how points are turned back into a
 * place, and how tied, penalised and status rows are scored. The plain tests call PointsForPlace
 * and PlaceForPoints with a header built by hand. The fixture instead collects rows and race file
 * keys, and Run reads the point system, derives the counts from the rows and calls StatusPoints,
 * which writes points and places back into the same rows. Rows have to be added in sorted order,
 * and tests that loop over cases clear them first, while the race file keeps its keys.
 */
#include "scoring/pointsystems.h"

#include "core/racefile.h"
#include "scoring/racecalculationerror.h"
#include "support/testsupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using namespace PointSystem;

// An empty result means that nothing was thrown. Exceptions of an unrelated type pass through and
// fail the test.
QString ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ERaceCalculationError& e) {
        return e.message();
    }
    return QString();
}

// Stands in for CheckPointSystem where no race file exists, so the sign is set by hand: -1 for
// Zurich-LC, where more points are better, and 1 elsewhere.
wDataType Header(const QString& system, int gemeldet = 10, int gestartet = 10)
{
    wDataType header;
    header.pktsystem = system;
    header.pktsystemSign = system == ZurichLC ? -1 : 1;
    header.gemeldet = gemeldet;
    header.gestartet = gestartet;
    return header;
}

constexpr int kScoredRace = 2;

// One race of a race file: rows in the order the corrected-time sort leaves them, first the placed rows,
// then the status rows. Entry M k has sail number k, shown as "AUT      k" in messages.
class StatusPointsTest : public ::testing::Test {
protected:
    void SetUp() override { rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui); }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    // The ID follows from the number of rows, so after rows.clear() the numbering starts again at
    // M 1. The race file still holds the keys of the earlier M 1, including its penalties, unless
    // they are overwritten.
    QString Add(int place, const QString& status = QString())
    {
        wErgInhType row;
        row.ID = QStringLiteral("M %1").arg(rows.size() + 1);
        row.platz = place;
        row.status = status;
        rf->Setkey(row.ID, "Nation", 0, 0, "AUT");
        rf->Setkey(row.ID, "Segelnr", 0, 0, QString::number(rows.size() + 1));
        rows.append(row);
        return row.ID;
    }
    // Places continue from the rows already present: after three finishers and a penalised fourth,
    // Finishers(1) adds place 5.
    void Finishers(int count)
    {
        for (int i = 0; i < count; ++i)
            Add(rows.size() + 1);
    }
    // A status-only row at the end.
    QString AddStatus(const QString& status, RDGModeType rdg = _KeinRDG)
    {
        // Place -1 marks a row without a finishing place. The flag set next is what Run counts as
        // a status-only row.
        const QString id = Add(-1, status);
        rows.last().flag_StatusOnlyNoTimes = true;
        rows.last().RDGMode = rdg;
        return id;
    }
    void Penalty(const QString& id, const char* key, const QString& value) { rf->Setkey(id, key, kScoredRace, 0, value); }
    // The reference points into rows, so use it before the next Add, which may move the elements.
    wErgInhType& Row(const QString& id)
    {
        for (wErgInhType& row : rows)
            if (row.ID == id)
                return row;
        throw std::logic_error("no such row");
    }

    // Runs the step the way the evaluation does: point system read, counts from the rows.
    void Run()
    {
        // Has to come first, as StatusPoints relies on the system name and switches this puts into
        // the header.
        CheckPointSystem(*rf, header);
        int s = 0, nnt = 0, dnc = 0;
        // The comparisons add 0 or 1 each. Five finishers plus DNF, DSQ, DNS, RDG, NimmtNichtTeil
        // and DNC give s = 6, nnt = 1 and dnc = 1.
        for (const wErgInhType& row : rows) {
            s += row.flag_StatusOnlyNoTimes;
            nnt += row.status == u"NimmtNichtTeil";
            dnc += row.status == u"DNC";
        }
        // Entries leave out yachts not taking part, whereas the row count passed below includes
        // them: 10 against 11 in that example.
        header.gemeldet = rows.size() - nnt;
        // The header outlives a run, so the starters are counted from zero again. DNS, DNC and
        // NimmtNichtTeil are no starters, but OCS and DSQ are.
        header.gestartet = 0;
        for (const wErgInhType& row : rows)
            header.gestartet += row.status != u"DNS" && row.status != u"DNC" && row.status != u"NimmtNichtTeil";
        StatusPoints(*rf, kScoredRace, header, rows, rows.size(), s, nnt, dnc);
    }
    QString RunError()
    {
        return ErrorOf([this] { Run(); });
    }
    // Only stores the name; it reaches the header with the next CheckPointSystem.
    void System(const QString& name) { rf->Setkey("STAMMDATEN", "wertungssystem", 0, 0, name); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // Rows and header are shared by the helpers: Add fills the rows, Run updates both, and the
    // tests read the results from them.
    wErgType rows;
    wDataType header;
};

} // namespace

TEST_F(StatusPointsTest, CheckPointSystemReadsNameSignAndSwitches)
{
    struct Case {
        QString stored;
        QString system;
        int sign;
    };
    const Case cases[] = {
        {"", LowPoint, 1}, // empty reads as the default
        {LowPoint, LowPoint, 1},     {LowPoint075, LowPoint075, 1}, {Bonuspunkt, Bonuspunkt, 1},
        {ZurichLC, ZurichLC, -1},    {BSVbFormel, BSVbFormel, 1},   {HighPoint, HighPoint, 1},
    };
    rf->Setkey("STAMMDATEN", "DNFbetterDNS", 0, 0, "Y");
    rf->Setkey("STAMMDATEN", "DNCA9", 0, 0, "Y");
    for (const Case& c : cases) {
        System(c.stored);
        wDataType data;
        CheckPointSystem(*rf, data);
        EXPECT_EQ(data.pktsystem, c.system);
        EXPECT_EQ(data.pktsystemSign, c.sign) << c.system.toStdString();
        EXPECT_EQ(data.DNFbetterDNS, "Y");
        EXPECT_EQ(data.DNCaccA9, "Y");
    }
    // Names must match exactly: a different case, a blank for the hyphen or a missing blank is
    // rejected instead of falling back to the default.
    for (const char* wrong : {"low-point", "Low Point", "HighPoint"}) {
        System(wrong);
        wDataType data;
        EXPECT_EQ(ErrorOf([&] { CheckPointSystem(*rf, data); }),
                  QStringLiteral("[E:598] Invalid point system: \"") + wrong + u'"');
    }
}

TEST_F(StatusPointsTest, PointsForPlaceReadsThePointSystemOnlyWhenNotYetRead)
{
    System(Bonuspunkt);
    // The empty system name in a fresh header is what makes the first call read the race file and
    // store the name it found.
    wDataType data;
    EXPECT_FLOAT_EQ(PointsForPlace(*rf, 3, data), 5.7f);
    EXPECT_EQ(data.pktsystem, Bonuspunkt);
    data.pktsystem = LowPoint; // already read: the race file is not asked again
    EXPECT_FLOAT_EQ(PointsForPlace(*rf, 3, data), 3.0f);
    // A name already in the header is still checked when it is used, so an unknown one fails here
    // too.
    data.pktsystem = "Bogus";
    EXPECT_EQ(ErrorOf([&] { PointsForPlace(*rf, 3, data); }), "[E:598] Invalid point system: \"Bogus\"");
}

TEST(PointsForPlace, EveryPointSystem)
{
    struct Case {
        QString system;
        int gemeldet, gestartet;
        QList<float> points; // places 1, 2, ...
    };
    // Bonuspunkt is the place plus 6 from place 7 on. Both square-root systems give 10 *
    // sqrt(place / starters), so place 2 of 5 starters scores 10 * sqrt(0.4) = 6.325; the 6
    // entries do not enter into it. Past the starters the larger of 10 and the place counts: place
    // 10 gives 10, place 11 gives 11. Zurich-LC gives 5 to the place after the last entry and 0
    // throughout with two entries.
    const Case cases[] = {
        {LowPoint, 10, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {LowPoint075, 10, 10, {0.75f, 2, 3, 4}},
        {Bonuspunkt, 10, 10, {0, 3, 5.7f, 8, 10, 11.7f, 13, 14, 15}},
        {ZurichLC, 10, 10, {86, 78, 70, 62, 54, 46, 38, 29, 21, 13, 5}},
        {ZurichLC, 3, 3, {73, 50, 28, 5}},
        {ZurichLC, 2, 2, {0, 0, 0}},
        // Beyond the starters a place scores at least the last starter's 10.
        {BSVbFormel, 10, 10, {3.16227766f, 4.47213595f, 5.47722558f, 6.32455532f, 7.07106781f, 7.74596669f,
                              8.36660027f, 8.94427191f, 9.48683298f, 10, 11, 12}},
        {BSVbFormel, 6, 5, {4.47213595f, 6.32455532f, 7.74596669f, 8.94427191f, 10, 10, 10, 10, 10, 10, 11}},
        {HighPoint, 6, 5, {4.47213595f, 6.32455532f, 7.74596669f, 8.94427191f, 10, 10, 10, 10, 10, 10, 11}},
        {HighPoint, 0, 0, {10, 10}},
    };
    for (const Case& c : cases) {
        const wDataType header = Header(c.system, c.gemeldet, c.gestartet);
        // Places count from 1 and the list from 0. The tolerance allows for float rounding of the
        // square roots.
        for (int p = 1; p <= c.points.size(); ++p)
            EXPECT_NEAR(PointsForPlace(p, header), c.points[p - 1], 1e-5)
                << c.system.toStdString() << " N " << c.gemeldet << " S " << c.gestartet << " place " << p;
    }
}

TEST(PlaceForPoints, NearestPlaceFirstOfEquallyNear)
{
    struct Case {
        QString system;
        float points;
        int place;
    };
    // 3.5 lies midway between places 3 and 4, and the earlier one wins. Values outside the scale
    // end at its nearest place: -4 gives place 1. The search is not limited to the 10 entries: 30
    // points give place 30, and 20 Bonuspunkt points give 14, as 14 + 6 = 20.
    const Case cases[] = {
        {LowPoint, 3.5f, 3},    {LowPoint, 3.49f, 3}, {LowPoint, 3.51f, 4},   {LowPoint, 0.2f, 1},
        {LowPoint, -4, 1},      {LowPoint, 30, 30},   {LowPoint075, 0.75f, 1}, {LowPoint075, 1.5f, 2},
        {Bonuspunkt, 5.7f, 3},  {Bonuspunkt, 2.9f, 2}, {Bonuspunkt, 20, 14},
        {ZurichLC, 62, 4},      {ZurichLC, 5, 11},    {ZurichLC, 100, 1},
        {BSVbFormel, 10, 10},   {BSVbFormel, 6.5f, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceForPoints(c.points, Header(c.system)), c.place)
            << c.system.toStdString() << " " << c.points;
}

TEST(PlaceForPoints, PointsNoPlaceCanHaveFailInsteadOfHanging)
{
    const wDataType header = Header(LowPoint);
    // NaN compares false with any number and infinity is never reached, so neither can end a
    // search by comparison. 5e6 is finite, but lies beyond the places searched.
    for (float points : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 5e6f})
        EXPECT_THROW(PlaceForPoints(points, header), EInternalCalculationError) << points;
}

TEST_F(StatusPointsTest, TiedPlacesShareTheMeanOfTheirPoints)
{
    struct Case {
        QString system;
        QList<int> places;
        QList<float> points;
    };
    // A tie uses up as many places as it has yachts. Three on place 1 under Bonuspunkt share (0 +
    // 3 + 5.7) / 3 = 2.9, and two on place 4 share (8 + 10) / 2 = 9.
    const Case cases[] = {
        {LowPoint, {1, 1, 1, 4}, {2, 2, 2, 4}},
        {Bonuspunkt, {1, 1, 1, 4}, {2.9f, 2.9f, 2.9f, 8}},
        {LowPoint, {1, 2, 2, 4}, {1, 2.5f, 2.5f, 4}},
        {Bonuspunkt, {1, 2, 2, 4, 4}, {0, 4.35f, 4.35f, 9, 9}},
    };
    for (const Case& c : cases) {
        rows.clear();
        System(c.system);
        for (int place : c.places)
            Add(place);
        Run();
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_NEAR(rows[i].punkte, c.points[i], 1e-5) << c.system.toStdString() << " row " << i;
    }
}

TEST_F(StatusPointsTest, YachtsNotYetFinishedShareThePlaceAfterTheFinishers)
{
    Finishers(5);
    // These rows hold place 6 and are not status-only, so they are scored as a tie: (6 + 7 + 8) /
    // 3 = 7.
    for (int i = 0; i < 3; ++i)
        Add(6, "NochNichtDurchsZiel");
    Run();
    for (int i = 5; i < 8; ++i)
        EXPECT_FLOAT_EQ(rows[i].punkte, 7);
}

TEST_F(StatusPointsTest, DncCountsForTheDnfReferenceUnlessScoredAsEntriesPlusOne)
{
    struct Case {
        const char* dncA9;
        float dnf, dnc, notTakingPart;
    };
    // 12 rows: 8 finishers, a DNF, a DNC and 2 not taking part.
    const Case cases[] = {{"Y", 10, 13, 13}, {"N", 11, 11, 13}};
    // With "Y" the DNC is taken out of the DNF reference, 12 - 2 - 1 + 1 = 10, and scores 12 + 1 =
    // 13 itself. With "N" it stays in, 12 - 2 + 1 = 11, and scores the same as the DNF. Yachts not
    // taking part get 13 either way.
    for (const Case& c : cases) {
        rows.clear();
        rf->Setkey("STAMMDATEN", "DNCA9", 0, 0, c.dncA9);
        Finishers(8);
        const QString dnf = AddStatus("DNF");
        const QString dnc = AddStatus("DNC");
        const QString nnt = AddStatus("NimmtNichtTeil");
        AddStatus("NimmtNichtTeil");
        Run();
        EXPECT_FLOAT_EQ(Row(dnf).punkte, c.dnf) << c.dncA9;
        EXPECT_FLOAT_EQ(Row(dnc).punkte, c.dnc) << c.dncA9;
        EXPECT_FLOAT_EQ(Row(nnt).punkte, c.notTakingPart) << c.dncA9;
    }
}

TEST_F(StatusPointsTest, StatusRowsUnderEverySystem)
{
    struct Case {
        QString system;
        float dnf, dsq, dns, rdgA, notTakingPart, dncA9;
    };
    // 5 finishers, then DNF, DSQ, DNS, RDG a without finish, not taking part, DNC scored as entries + 1:
    // n = 11, the DNF reference is the points of place 11 - 1 - 1 + 1 = 10, 8 starters.
    const Case cases[] = {
        {LowPoint, 10, 10, 10, 12, 12, 12},
        {LowPoint075, 10, 10, 10, 12, 12, 12},
        {Bonuspunkt, 16, 16, 16, 18, 18, 18},
        {ZurichLC, 5, 3, 3, 0, 0, 0},
        {BSVbFormel, 10, 11, 11, 11, 11, 11},
        {HighPoint, 10, 11, 11, 12, 12, 12},
    };
    for (const Case& c : cases) {
        rows.clear();
        System(c.system);
        rf->Setkey("STAMMDATEN", "DNCA9", 0, 0, "Y");
        Finishers(5);
        const QString dnf = AddStatus("DNF"), dsq = AddStatus("DSQ"), dns = AddStatus("DNS");
        const QString rdg = AddStatus("RDG", _RDGa), nnt = AddStatus("NimmtNichtTeil"), dnc = AddStatus("DNC");
        Run();
        const std::string name = c.system.toStdString();
        EXPECT_FLOAT_EQ(Row(dnf).punkte, c.dnf) << name;
        EXPECT_FLOAT_EQ(Row(dsq).punkte, c.dsq) << name;
        EXPECT_FLOAT_EQ(Row(dns).punkte, c.dns) << name;
        EXPECT_FLOAT_EQ(Row(rdg).punkte, c.rdgA) << name;
        EXPECT_FLOAT_EQ(Row(nnt).punkte, c.notTakingPart) << name;
        EXPECT_FLOAT_EQ(Row(dnc).punkte, c.dncA9) << name;
    }
}

TEST_F(StatusPointsTest, StatusesOfTheSecondClass)
{
    Finishers(2);
    QStringList ids;
    // DNC belongs in this list because DNCA9 is not set to "Y" here; with "Y" it would score 0
    // under Zurich-LC, as in the table above.
    for (const char* status : {"DNS", "OCS", "DSQ", "UFD", "DNE", "DGM", "BFD", "RAF", "RET", "DNC"})
        ids << AddStatus(status);
    System(ZurichLC);
    // A value other than the default 3 shows that the points are read from the race file,
    // fractions included.
    rf->Setkey("STAMMDATEN", "WertungZLC_PointsDSQ", 0, 0, "2.5");
    Run();
    for (const QString& id : ids)
        EXPECT_FLOAT_EQ(Row(id).punkte, 2.5f) << Row(id).status.toStdString();
}

TEST_F(StatusPointsTest, FixedDnfPointsReplaceTheReferenceAndCapPenalties)
{
    // The fixed points are stored per race, so they have to be set for the race that Run scores.
    rf->Setkey("STAMMDATEN", "fixDNFpoints", kScoredRace, 0, "30");
    Finishers(2);
    const QString zfp = Add(3, "ZFP");
    // 10 x 100 % of the 6 taking part adds 60 places, giving place 63; the fixed 30 points cap it.
    // Under Low-Point 30 points belong to place 30, which becomes the new place.
    Penalty(zfp, "ZFP-Count", "10");
    Penalty(zfp, "ZFP-PlacesPercentage", "100");
    Finishers(1);
    const QString dnf = AddStatus("DNF"), dsq = AddStatus("DSQ"), nnt = AddStatus("NimmtNichtTeil");
    Run();
    EXPECT_FLOAT_EQ(Row(dnf).punkte, 30);
    EXPECT_FLOAT_EQ(Row(dsq).punkte, 30);
    // Yachts not taking part ignore the fixed points: 7 rows + 1 = 8.
    EXPECT_FLOAT_EQ(Row(nnt).punkte, 8); // n + 1
    EXPECT_FLOAT_EQ(Row(zfp).punkte, 30);
    EXPECT_EQ(Row(zfp).platz, 30);
}

TEST_F(StatusPointsTest, PercentagePenaltiesRoundHalvesUp)
{
    struct Case {
        int taking, count, percentage, places;
    };
    // 20 % of 12 is 2.4 and gives 2 places, 20 % of 13 is 2.6 and gives 3. 10 % of 25 is exactly
    // 2.5 and gives 3, where rounding halves to even would give 2.
    const Case cases[] = {
        {10, 1, 20, 2}, {12, 1, 20, 2}, {13, 1, 20, 3}, {25, 1, 10, 3}, {7, 1, 10, 1}, {10, 2, 20, 4}, {10, 1, 0, 0},
    };
    for (const char* kind : {"ZFP", "SCP"}) {
        for (const Case& c : cases) {
            rows.clear();
            Finishers(2);
            const QString id = Add(3, kind);
            Penalty(id, kind + QByteArray("-Count"), QString::number(c.count));
            Penalty(id, kind + QByteArray("-PlacesPercentage"), QString::number(c.percentage));
            // Fills the fleet up to the number taking part that the percentage refers to; three
            // rows exist already.
            Finishers(c.taking - 3);
            Run();
            EXPECT_EQ(Row(id).platz, 3 + c.places) << kind << " " << c.percentage << " % of " << c.taking;
            // The penalised yacht gets the full points of its new place, with no averaging with
            // the finisher already there: place 3 plus 2 scores 5, not 5.5.
            EXPECT_FLOAT_EQ(Row(id).punkte, 3 + c.places);
        }
    }
}

TEST_F(StatusPointsTest, PenaltiesAreCappedAtTheDnfPoints)
{
    Finishers(3);
    const QString id = Add(4, "ZFP");
    Penalty(id, "ZFP-Count", "3");
    Penalty(id, "ZFP-PlacesPercentage", "40"); // 3 x 40 % of the 5 taking part: place 10
    Finishers(1);
    // Leaves the number taking part at 5 although there are 6 rows, so the test tells a cap of 5 +
    // 1 from one of 6 + 1.
    AddStatus("NimmtNichtTeil");
    Run();
    EXPECT_FLOAT_EQ(Row(id).punkte, 6); // entries taking part + 1
    EXPECT_EQ(Row(id).platz, 6);
}

TEST_F(StatusPointsTest, PenaltyInputErrors)
{
    struct Case {
        const char* status;
        QString count, percentage, dpi, rdgc;
        bool placed;
        QString error;
    };
    const QString yacht = QStringLiteral("\"AUT      2\" in race 2");
    // A count has to be a whole number from 1 to 10, and a percentage a whole number that is not
    // negative; empty text counts as invalid for both. For DPI and RDG no points are stored at
    // all, which is reported as invalid points.
    const Case cases[] = {
        {"ZFP", "", "20", "", "", true, "[E:617] Invalid ZFP count given for yacht " + yacht},
        {"ZFP", "11", "20", "", "", true, "[E:617] Invalid ZFP count given for yacht " + yacht},
        {"ZFP", "x", "20", "", "", true, "[E:617] Invalid ZFP count given for yacht " + yacht},
        {"ZFP", "1", "20.5", "", "", true, "[E:634] Invalid input for penalty calculation \"20.5"},
        {"ZFP", "1", "", "", "", true, "[E:634] Invalid input for penalty calculation \""},
        {"ZFP", "1", "-20", "", "", true, "[E:634] Invalid input for penalty calculation \"-20"},
        // ZFP reads the percentage before it asks for the place, SCP the other way round.
        {"ZFP", "1", "bad", "", "", false, "[E:634] Invalid input for penalty calculation \"bad"},
        {"ZFP", "1", "20", "", "", false, "[E:618] ZFP scoring needs regular finishing place. " + yacht},
        {"SCP", "0", "20", "", "", true, "[E:621] Invalid SCP count given for yacht " + yacht},
        {"SCP", "1", "bad", "", "", false, "[E:622] SCP scoring needs regular finishing place. " + yacht},
        {"SCP", "1", "bad", "", "", true, "[E:634] Invalid input for penalty calculation \"bad"},
        {"DPI", "", "", "", "", false, "[E:622] DPI scoring needs regular finishing place. " + yacht},
        {"DPI", "", "", "", "", true, "[E:625] Invalid points for DPI scoring given for yacht " + yacht},
        {"RDG", "", "", "", "", true, "[E:625] Invalid points for RDG c) scoring given for yacht " + yacht},
    };
    for (const Case& c : cases) {
        rows.clear();
        Finishers(1);
        const QString id = Add(c.placed ? 2 : -1, c.status);
        // Set for each case, though it matters only for RDG, where mode c is the one that needs
        // points from the race file.
        rows.last().RDGMode = _RDGc;
        const QString kind = c.status;
        if (kind != u"DPI" && kind != u"RDG") {
            // Written even when empty, because M 2 returns in each case and would otherwise keep
            // the count and percentage of the case before.
            Penalty(id, (kind + "-Count").toLatin1(), c.count);
            Penalty(id, (kind + "-PlacesPercentage").toLatin1(), c.percentage);
        }
        Finishers(2);
        EXPECT_EQ(RunError(), c.error);
    }
}

TEST_F(StatusPointsTest, PointPenaltyAndRedressC)
{
    Finishers(1);
    const QString dpi = Add(2, "DPI");
    // Added to the points of the place: 2 + 2.5 = 4.5. That is equally near places 4 and 5, so the
    // row gets place 4.
    Penalty(dpi, "DPI-Points", "2.5");
    const QString rdgc = Add(3, "RDG");
    Row(rdgc).RDGMode = _RDGc;
    // Redress c replaces the points instead of adding to them, and the place follows: 1.4 is
    // nearest to place 1.
    Penalty(rdgc, "RDGc-Points", "1.4");
    const QString rdgcNoFinish = AddStatus("RDG", _RDGc);
    Penalty(rdgcNoFinish, "RDGc-Points", "99");
    Run();
    EXPECT_FLOAT_EQ(Row(dpi).punkte, 4.5f);
    EXPECT_EQ(Row(dpi).platz, 4);
    EXPECT_FLOAT_EQ(Row(rdgc).punkte, 1.4f);
    EXPECT_EQ(Row(rdgc).platz, 1);
    EXPECT_FLOAT_EQ(Row(rdgcNoFinish).punkte, 5); // capped at entries + 1, kept by the status step
    EXPECT_EQ(Row(rdgcNoFinish).platz, 5);
}

TEST_F(StatusPointsTest, ZurichLcPointPenaltyLowersPointsDownToTheDnfPoints)
{
    System(ZurichLC);
    Finishers(3);
    const QString small = Add(4, "DPI");
    // Penalty points are subtracted here because more points are better: place 4 of 10 has 62, and
    // 62 - 5 = 57.
    Penalty(small, "DPI-Points", "5");
    Finishers(5);
    const QString large = Add(10, "DPI");
    // Place 10 has 13 points and 13 - 10 = 3 would fall below a DNF, so the 5 DNF points hold;
    // they belong to place 11.
    Penalty(large, "DPI-Points", "10");
    Run();
    EXPECT_FLOAT_EQ(Row(small).punkte, 57);
    EXPECT_FLOAT_EQ(Row(large).punkte, 5);
    EXPECT_EQ(Row(large).platz, 11);
}

TEST_F(StatusPointsTest, ZurichLcReferencePointErrors)
{
    System(ZurichLC);
    Finishers(3);
    // The reference points are checked even though none of the rows has a status that would use
    // them.
    rf->Setkey("STAMMDATEN", "WertungZLC_PointsDNF", 0, 0, "x");
    EXPECT_EQ(RunError(), "[E:614] Invalid DNF point number for ZLC point system. \"x\"");
    // Made valid again so that the DSQ value alone can cause the second error.
    rf->Setkey("STAMMDATEN", "WertungZLC_PointsDNF", 0, 0, "5");
    rf->Setkey("STAMMDATEN", "WertungZLC_PointsDSQ", 0, 0, "y");
    EXPECT_EQ(RunError(), "[E:615] Invalid DSQ point number for ZLC point system. \"y\"");
}

// Under Zurich-LC with fewer than three yachts every finisher scores 0, so 5 points for a DNF would rank
// it ahead of them (more points are better).
TEST_F(StatusPointsTest, ZurichLcSmallFleetStatusesDoNotBeatFinishers)
{
    System(ZurichLC);
    for (const char* status : {"DNF", "DSQ", "DNS", "ZFP", "DPI"}) {
        rows.clear();
        Add(1);
        // ZFP and DPI need a finishing place, so these yachts finish second; the other statuses
        // get a row without a place.
        const QString other = QString(status) == "ZFP" || QString(status) == "DPI" ? Add(2, status) : AddStatus(status);
        // The keys are written for each status, as M 2 is used again and each kind of penalty
        // reads its own.
        Penalty(other, "ZFP-Count", "1");
        Penalty(other, "ZFP-PlacesPercentage", "50");
        Penalty(other, "DPI-Points", "4");
        // Makes three rows but only two entries, which shows that the small-fleet rule goes by
        // entries taking part and not by rows.
        AddStatus("NimmtNichtTeil");
        Run();
        ASSERT_EQ(header.gemeldet, 2);
        EXPECT_FLOAT_EQ(rows[0].punkte, 0);
        EXPECT_FLOAT_EQ(Row(other).punkte, 0) << status;
    }
}

// Five starters under "BSVb Formel": the 4th scores 8.944. Capped at entries + 1 = 6, a one-place penalty
// (10 points) or a point penalty would have ranked it 2nd, ahead of the unpenalised 2nd (6.325).
TEST_F(StatusPointsTest, BsvbSmallFleetPenaltiesDoNotBeatYachtsAhead)
{
    System(BSVbFormel);
    Finishers(3);
    const QString zfp = Add(4, "ZFP");
    Penalty(zfp, "ZFP-Count", "1");
    // 20 % of 5 is one place, so the yacht moves from 4 to 5 and scores 10 * sqrt(5 / 5) = 10.
    Penalty(zfp, "ZFP-PlacesPercentage", "20");
    Finishers(1);
    Run();
    EXPECT_FLOAT_EQ(Row(zfp).punkte, 10);
    EXPECT_EQ(Row(zfp).platz, 5);
    EXPECT_GT(Row(zfp).punkte, rows[1].punkte);

    rows.clear();
    Finishers(3);
    const QString dpi = Add(4, "DPI");
    Penalty(dpi, "DPI-Points", "3");
    Finishers(1);
    Run();
    EXPECT_FLOAT_EQ(Row(dpi).punkte, 10); // 11.944 capped at BSVb's DNF points
    EXPECT_EQ(Row(dpi).platz, 5);
}

// In a large BSVb fleet a DNF scores 10; a penalised finisher must not score more.
TEST_F(StatusPointsTest, BsvbLargeFleetPenaltiesAreCappedAtTheDnfPoints)
{
    System(BSVbFormel);
    Finishers(11);
    const QString zfp = Add(12, "ZFP");
    Penalty(zfp, "ZFP-Count", "1");
    // 20 % of 13 is 2.6, so 3 places are added to 12. Place 15 would score 15 and is cut to the 10
    // points of a DNF.
    Penalty(zfp, "ZFP-PlacesPercentage", "20");
    const QString dnf = AddStatus("DNF");
    Run();
    EXPECT_FLOAT_EQ(Row(dnf).punkte, 10);
    EXPECT_FLOAT_EQ(Row(zfp).punkte, 10);
    EXPECT_EQ(Row(zfp).platz, 13); // the first place worth 10 of 13 starters
}

// Five starters of six entries under "High Point": a reference of entries + 1 = 7 points would rank a DNF
// and a DNS ahead of the 3rd (7.746) and 4th (8.944) finishers.
TEST_F(StatusPointsTest, HighPointSmallFleetStatusesScoreBehindEveryFinisher)
{
    System(HighPoint);
    Finishers(4);
    const QString dnf = AddStatus("DNF"), dns = AddStatus("DNS");
    // Six entries put the DNF at place 7 of 5 starters, where the square-root scale gives at least
    // 10. The DNS scores one point more.
    Run();
    EXPECT_FLOAT_EQ(Row(dnf).punkte, 10);
    EXPECT_FLOAT_EQ(Row(dns).punkte, 11);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(rows[i].punkte, Row(dnf).punkte);
}

TEST_F(StatusPointsTest, CountsThatDoNotFitTheRowsFail)
{
    Finishers(2);
    // Reads a valid point system first, so that the counts are what makes the calls below fail.
    CheckPointSystem(*rf, header);
    // Claims 3 rows where 2 exist; the next call claims 3 status-only rows among 2.
    EXPECT_THROW(StatusPoints(*rf, kScoredRace, header, rows, 3, 0, 0, 0), EInternalCalculationError);
    EXPECT_THROW(StatusPoints(*rf, kScoredRace, header, rows, 2, 3, 0, 0), EInternalCalculationError);
}

TEST_F(StatusPointsTest, NoStatusRanksAheadOfOneItMustTrailInAnyFleetSize)
{
    // DNF <= DNS (and the other not-started statuses) <= the third class (DNC under DNCA9 "Y", not
    // taking part, redress without a finish), in small fleets too.
    rf->Setkey("STAMMDATEN", "DNCA9", 0, 0, "Y");
    for (const QString& system : {HighPoint, BSVbFormel}) {
        for (const int fleet : {3, 9, 12}) {
            rows.clear();
            System(system);
            // The fleet of 3 is one yacht of each class; the larger ones add finishers and more statuses.
            const bool small = fleet == 3;
            // Six status rows follow in the larger fleets, so 9 has 3 finishers and 12 has 6. The
            // fleet of 3 has no finisher at all.
            Finishers(small ? 0 : fleet - 6);
            const QString dnf = AddStatus("DNF"), dns = AddStatus("DNS");
            // In the small fleet this is the DNS row itself, so the equality check below holds
            // trivially; the redress and not-taking-part IDs stay empty and are skipped.
            const QString ocs = small ? dns : AddStatus("OCS");
            const QString rdg = small ? QString() : AddStatus("RDG", _RDGa);
            const QString nnt = small ? QString() : AddStatus("NimmtNichtTeil");
            const QString dnc = AddStatus("DNC");
            // Guards the sum above: adding or dropping a status row without changing the 6 stops
            // the test here.
            ASSERT_EQ(rows.size(), fleet);
            Run();
            const std::string what = system.toStdString() + " fleet " + std::to_string(fleet);
            EXPECT_LE(Row(dnf).punkte, Row(dns).punkte) << what;
            EXPECT_FLOAT_EQ(Row(dns).punkte, Row(ocs).punkte) << what;
            for (const QString& third : {rdg, nnt, dnc}) {
                if (!third.isEmpty()) {
                    EXPECT_LE(Row(dns).punkte, Row(third).punkte) << what << " " << third.toStdString();
                }
            }
            // The comparisons above accept equal points; for High Point with 3 or 9 rows the DNF
            // must be strictly better than the DNC.
            if (system == HighPoint && fleet <= 9) {
                EXPECT_LT(Row(dnf).punkte, Row(dnc).punkte) << what; // no tie with a DNF
            }
        }
    }
}
