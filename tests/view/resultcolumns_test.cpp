// The columns of a result table by list type and scoring type of the group.

#include "view/resultlists.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Reduces the columns to their names in table order, so a comparison fails on a wrong sequence as
// well as on a missing or extra column.
QStringList Names(const ResultColumns& columns)
{
    QStringList names;
    for (const ResultTableColumn& column : columns)
        names.append(column.Name);
    return names;
}

TEST(ResultColumnsTest, HandicapColumnFollowsTheGroupsScoringType)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("columns.zrg")}, ui);
    rf.Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
    rf.Setkey("STAMMDATEN", "KanguruhStart", 1, 0, "N");
    rf.Setkey("G 1", "IMS-Handicap", 1, 0, "Simple Inshore");
    ViewOptions options;
    options.race = 1;
    options.handicapYSZ = true;
    options.berZeit = true;
    options.punkte = true;
    options.platz = true;
    wDataType raceHeader;
    gDataType seriesHeader;
    ResultFootnotes flags;
    bool buoy = false;

    struct Case {
        const char* type;
        int list;
        QStringList expected;
    };
    const QStringList race = {"ID", "PL", "Segelnr"};
    const QStringList series = {"ID", "G-PL", "Segelnr"};
    // Each race label passed in gives three columns, so the labels "1" and "2" give six, followed
    // by the series totals. G-PL is expected twice, at the front and again at the end.
    const QStringList seriesTail = {"ber.Zeit(1)", "PL(1)", "PKT(1)", "ber.Zeit(2)", "PL(2)", "PKT(2)", "G-PKT", "G-PL"};
    // The race labels are passed for every case, but only the series lists expect columns from
    // them. The finishing order expects no place, time or points column although those options are
    // on.
    const Case cases[] = {
        {"Class", ListWettfahrtergebnis, race + QStringList{"YS", "ber.Zeit", "Punkte"}},
        {"Yardstick", ListWettfahrtergebnis, race + QStringList{"YS", "ber.Zeit", "Punkte"}},
        {"ORC", ListWettfahrtergebnis, race + QStringList{"ORC-Club", "ber.Zeit", "Punkte"}},
        {"IMS", ListWettfahrtergebnis, race + QStringList{"GPH", "ber.Zeit", "Punkte"}},
        {"Yardstick", ListGesamtergebnis, series + QStringList{"YS"} + seriesTail},
        {"IMS", ListGesamtergebnis, series + QStringList{"GPH"} + seriesTail},
        {"ORC", ListZieldurchgang, {"ID", "Segelnr", "ORC-Club"}},
    };
    for (const Case& c : cases) {
        // Overwrites the type the previous case left, so the order of the cases does not matter.
        rf.Setkey("G 1", "Wertungsart", 0, 0, c.type);
        options.listType = c.list;
        ResultCellContext context{options, rf, false, "G 1", true, raceHeader, seriesHeader, flags, buoy};
        EXPECT_EQ(Names(DefineResultColumns(context, "normal", {"1", "2"}, 0)), c.expected) << c.type << " " << c.list;
    }

    // Without a group in a yardstick regatta, the yardstick column alone stands for the handicap.
    options.listType = ListWettfahrtergebnis;
    // G 1 still holds ORC from the last case; expecting YS here shows that its type has no effect
    // without a group.
    ResultCellContext noGroup{options, rf, false, QString(), false, raceHeader, seriesHeader, flags, buoy};
    EXPECT_EQ(Names(DefineResultColumns(noGroup, "normal", {}, 0)), (race + QStringList{"YS", "ber.Zeit", "Punkte"}));
    // Class-only regattas have no computed times.
    rf.Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    // The same context is used again, so the new regatta type must be read from the race file at
    // the call. It outweighs handicapYSZ and berZeit, which are both still on.
    EXPECT_EQ(Names(DefineResultColumns(noGroup, "normal", {}, 0)), (race + QStringList{"Punkte"}));
}

} // namespace
