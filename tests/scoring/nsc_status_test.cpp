// "NSC" (did not sail the course) is scored as "DNF": same points, same place among the status rows,
// same discards in the series; only the code shown stays "NSC".

#include "scoring/zrg_racecalculation.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A class-only regatta of four yachts in one class over `races` races; every yacht finishes in the
// order of its number unless a status is set.
class NscStatus : public ::testing::Test {
protected:
    void Build(int races)
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList(), ui);
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, QString::number(races));
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
        rf->Setkey("G 1", "Name", 0, 0, "Laser");
        rf->Setkey("G 1", "Wertungsart", 0, 0, "Class");
        for (int i = 1; i <= 4; ++i) {
            const QString id = "M " + QString::number(i);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(100 + i));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, "G 1;");
            for (int race = 1; race <= races; ++race)
                rf->Setkey(id, "Zielplatz", race, 0, QString::number(i));
        }
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(NscStatus, ARaceWithNscIsComputedAndTheYachtScoresAsDnf)
{
    Build(1);
    // M 3 did not sail the course, M 4 did not finish: the same points and place, NSC ahead by its rank.
    rf->Setkey("M 3", "Zielplatz", 1, 0, "");
    rf->Setkey("M 3", "Status", 1, 0, "NSC");
    rf->Setkey("M 4", "Zielplatz", 1, 0, "");
    rf->Setkey("M 4", "Status", 1, 0, "DNF");
    wErgType rows;
    wDataType header;
    QString errText;
    SingleRaceCalculation(*rf, "G 1", QString(), "1", false, rows, header, errText);
    ASSERT_EQ(errText, "");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].ID, "M 3");
    EXPECT_EQ(rows[2].status, "NSC");
    EXPECT_TRUE(rows[2].flag_StatusOnlyNoTimes);
    EXPECT_EQ(rows[3].ID, "M 4");
    EXPECT_EQ(rows[2].platz, 3);
    EXPECT_EQ(rows[3].platz, 3);
    EXPECT_FLOAT_EQ(rows[2].punkte, 5.0f); // four yachts: a non-finisher scores 5
    EXPECT_FLOAT_EQ(rows[3].punkte, 5.0f);
    EXPECT_EQ(header.gestartet, 4); // a yacht that did not sail the course has started
}

TEST_F(NscStatus, InTheSeriesNscPointsAreDiscardedAsDnfPointsAre)
{
    Build(3);
    rf->Setkey("STAMMDATEN", "NumDiscards", 0, 0, "1");
    rf->Setkey("M 4", "Zielplatz", 3, 0, "");
    rf->Setkey("M 4", "Status", 3, 0, "NSC");
    gErgType rows;
    gDataType header;
    QString errText;
    SeriesCalculation(*rf, "G 1", QString(), "1-3", false, rows, header, errText);
    ASSERT_EQ(errText, "");
    const gErgInhType* m4 = nullptr;
    for (const gErgInhType& row : rows)
        if (row.ID == "M 4")
            m4 = &row;
    ASSERT_NE(m4, nullptr);
    EXPECT_EQ(m4->wErgs[2].wStatus, "NSC");
    EXPECT_FLOAT_EQ(m4->wErgs[2].wPunkte, 5.0f);
    EXPECT_EQ(m4->wErgs[2].gestrichen, _ja); // 4 4 5: the 5 goes
    EXPECT_FLOAT_EQ(m4->gPunkte, 8);
    EXPECT_EQ(m4->gPlatz, 4);
}
