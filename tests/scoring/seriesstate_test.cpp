// What the series read from the race file is kept for the file's state and shared by every series of
// it. Any change made through the program's setters, a reload or another file opened must give the
// series a fresh reading: after each change the series of the changed file must equal the series of
// the same file saved and opened afresh.

#include "core/racefile.h"
#include "scoring/calculationmodes.h"
#include "scoring/seriesstate.h"
#include "scoring/zrg_racecalculation.h"
#include "support/generatedracefile.h"
#include "support/testsupport.h"

#include <QFile>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kRaces = 4;
constexpr int kGroups = 3;
const GeneratedRaceFileShape kShape{30, kRaces, kGroups, true};

struct SeriesCall {
    QString groupID;
    QString mode;
    bool teamFlag = false;
};

// Each group, the class overall, and a group's team series (the team filter keeps a state of its own).
const SeriesCall kCalls[] = {
    {QStringLiteral("G 1"), QString()},
    {QStringLiteral("G 2"), QString()},
    {QStringLiteral("G 3"), QString()},
    {QString(), CalculationMode::ClassOverall},
    {QStringLiteral("G 1"), QString(), true},
};

// Every field of every series record of one call, one text per record, so that a difference names it.
QStringList SeriesTexts(TData_RaceFile& rf, const SeriesCall& call)
{
    gErgType rows;
    gDataType header;
    QString errText;
    SeriesCalculation(rf, call.groupID, call.mode, QStringLiteral("1-%1").arg(kRaces), call.teamFlag, rows, header,
                      errText);
    const auto numbers = [](const QList<std::int32_t>& values) {
        QString text;
        for (const std::int32_t v : values)
            text += QString::number(v) + u',';
        return text;
    };
    QStringList texts{errText, QStringLiteral("%1 %2 %3 %4 %5 %6")
                                   .arg(header.gesamtzahl)
                                   .arg(header.anzstreicher)
                                   .arg(header.pktsystem, numbers(header.gemeldet), numbers(header.gestartet),
                                        numbers(header.gezeitet))};
    for (const gErgInhType& row : rows) {
        QString text = QStringLiteral("%1 %2 %3:").arg(row.ID).arg(double(row.gPunkte)).arg(row.gPlatz);
        for (const gErgWfErg& slot : row.wErgs)
            text += QStringLiteral(" %1/%2/%3/%4/%5/%6/%7")
                        .arg(slot.wGesZeit)
                        .arg(slot.wBerZeit)
                        .arg(double(slot.wPunkte))
                        .arg(slot.wPlatz)
                        .arg(slot.wStatus)
                        .arg(int(slot.gestrichen))
                        .arg(int(slot.RDGMode));
        texts << text;
    }
    return texts;
}

struct StateChange {
    const char* name;
    std::function<void(TData_RaceFile& rf, TempProgramDir& dir)> change;
};

void Set(TData_RaceFile& rf, const char* ID, const char* key, int idx1, const QString& value)
{
    rf.Setkey(QString::fromLatin1(ID), QString::fromLatin1(key), idx1, 0, value);
}

const StateChange kChanges[] = {
    {"finish time", [](TData_RaceFile& rf, TempProgramDir&) { Set(rf, "M 1", "Zielzeit", 2, "10:20:00"); }},
    {"status DNF", [](TData_RaceFile& rf, TempProgramDir&) { Set(rf, "M 4", "Status", 1, "DNF"); }},
    {"redress",
     [](TData_RaceFile& rf, TempProgramDir&) {
         Set(rf, "M 7", "Status", 3, "RDG");
         Set(rf, "M 7", "RDG-Type", 3, "RDGa");
     }},
    {"group start time", [](TData_RaceFile& rf, TempProgramDir&) { Set(rf, "G 2", "RelStartzeit", 1, "00:30:00"); }},
    {"points system",
     [](TData_RaceFile& rf, TempProgramDir&) { Set(rf, "STAMMDATEN", "wertungssystem", 0, "High Point"); }},
    {"discards", [](TData_RaceFile& rf, TempProgramDir&) { Set(rf, "STAMMDATEN", "NumDiscards", 0, "0"); }},
    {"entry moved to another group",
     [](TData_RaceFile& rf, TempProgramDir&) { Set(rf, "M 1", "ClassesAssignedToYacht", 0, "G 2;"); }},
    {"entry added",
     [](TData_RaceFile& rf, TempProgramDir&) {
         const QString ID = rf.NewMeldungID();
         rf.Setkey(ID, QStringLiteral("Segelnr"), 0, 0, QStringLiteral("4711"));
         rf.Setkey(ID, QStringLiteral("ClassesAssignedToYacht"), 0, 0, QStringLiteral("G 3;"));
         for (int race = 1; race <= kRaces; ++race)
             rf.Setkey(ID, QStringLiteral("Zielzeit"), race, 0, QStringLiteral("11:00:00"));
     }},
    {"entry deleted", [](TData_RaceFile& rf, TempProgramDir&) { rf.DeleteID(QStringLiteral("M 3")); }},
    {"changes taken back to the last flush",
     [](TData_RaceFile& rf, TempProgramDir&) {
         Set(rf, "M 5", "Status", 1, "DNC"); // kept by the flush
         rf.flushfile();
         Set(rf, "M 2", "Zielzeit", 1, "10:15:00");
         Set(rf, "M 2", "Status", 2, "DSQ");
         for (const SeriesCall& call : kCalls)
             SeriesTexts(rf, call); // the state of the edit, to be dropped with it
         rf.ReturnToFlushFileData();
     }},
    {"another file opened",
     [](TData_RaceFile& rf, TempProgramDir& dir) {
         dir.write(QStringLiteral("other.zrg"), GenerateRaceFile({36, kRaces, kGroups, false}));
         rf.OpenOrNewfile(dir.file(QStringLiteral("other.zrg")));
     }},
};

void PrintTo(const StateChange& change, std::ostream* os)
{
    *os << change.name;
}

class SeriesAfterChange : public testing::TestWithParam<StateChange> {};

TEST_P(SeriesAfterChange, EqualsTheSeriesOfTheSavedFileOpenedAfresh)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("regatta.zrg"), GenerateRaceFile(kShape));
    RecordingUi ui;
    auto rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(QStringLiteral("regatta.zrg"))}, ui);
    // Mark an entry of each group as a team member, so that the team series has rows.
    for (const char* ID : {"M 1", "M 4", "M 7", "M 10"})
        Set(*rf, ID, "Mannschaftskennung", 0, "Team A");
    std::vector<QStringList> before;
    for (const SeriesCall& call : kCalls)
        before.push_back(SeriesTexts(*rf, call));

    GetParam().change(*rf, dir);

    std::vector<QStringList> after;
    for (const SeriesCall& call : kCalls)
        after.push_back(SeriesTexts(*rf, call));
    ASSERT_TRUE(rf->savefile());
    const QString fresh = dir.file(QStringLiteral("fresh.zrg"));
    ASSERT_TRUE(QFile::copy(rf->filename(), fresh));
    RecordingUi freshUi;
    TData_RaceFile reopened(dir.path(), QStringList{fresh}, freshUi);
    bool anyChanged = false;
    for (std::size_t c = 0; c < std::size(kCalls); ++c) {
        const std::string label = std::string(GetParam().name) + ", series " + std::to_string(c);
        EXPECT_EQ(after[c], SeriesTexts(reopened, kCalls[c])) << label;
        EXPECT_EQ(after[c].first(), QString()) << label;
        anyChanged = anyChanged || after[c] != before[c];
    }
    EXPECT_TRUE(anyChanged) << GetParam().name << ": the change must show in some series";
}

INSTANTIATE_TEST_SUITE_P(EachChange, SeriesAfterChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<StateChange>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The series of a state, asked again without a change, reads the same: the kept state gives what a
// fresh reading gives, for every call in any order.
TEST(SeriesState, RepeatedSeriesOfOneStateEqualTheFirst)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("regatta.zrg"), GenerateRaceFile(kShape));
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file(QStringLiteral("regatta.zrg"))}, ui);
    std::vector<QStringList> first;
    for (const SeriesCall& call : kCalls)
        first.push_back(SeriesTexts(rf, call));
    for (int round = 0; round < 2; ++round) {
        for (std::size_t c = std::size(kCalls); c-- > 0;)
            EXPECT_EQ(SeriesTexts(rf, kCalls[c]), first[c]) << "series " << c << ", round " << round;
    }
    EXPECT_EQ(ui.shown, QStringList());
}

// A state keeps each race list it parsed by its text: lists asked in turn, and again, keep their own
// races, a race named twice counting once where it is named first.
TEST(SeriesState, EachRaceListKeepsItsOwnRaces)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("regatta.zrg"), GenerateRaceFile(kShape));
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file(QStringLiteral("regatta.zrg"))}, ui);
    const struct {
        const char* text;
        QList<int> races;
    } lists[] = {{"1-3", {1, 2, 3}}, {"4,2", {4, 2}}, {"3,1-3,1", {3, 1, 2}}, {"", {}}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& list : lists)
            EXPECT_EQ(SeriesRaces(rf, QString::fromLatin1(list.text)), list.races) << list.text << ", round " << round;
    }
}

} // namespace
