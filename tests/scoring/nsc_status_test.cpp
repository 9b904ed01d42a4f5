// "NSC" (did not sail the course) is scored as "DNF": same points, same place among the status rows,
// same discards in the series; only the code shown stays "NSC".

#include "scoring/zrg_racecalculation.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

class NscStatus : public ::testing::Test {
protected:
    void Open(const QString& name)
    {
        QFile source(QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../data/") + name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        dir.write(name, source.readAll());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(name)}, ui);
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(NscStatus, ARaceWithNscIsComputedAndTheYachtScoresAsDnf)
{
    Open("five_yacht_race.zrg");
    // M 4 stored "DNF"; as "NSC" it keeps DNF's place and points and stays ahead of the DSQ of M 5.
    rf->Setkey("M 4", "Status", 1, 0, "NSC");
    wErgType rows;
    wDataType header;
    QString errText;
    SingleRaceCalculation(*rf, "G 1", QString(), "1", false, rows, header, errText);
    ASSERT_EQ(errText, "");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[3].ID, "M 4");
    EXPECT_EQ(rows[3].status, "NSC");
    EXPECT_EQ(rows[3].platz, 3);
    EXPECT_FLOAT_EQ(rows[3].punkte, 6.0f);
    EXPECT_TRUE(rows[3].flag_StatusOnlyNoTimes);
    EXPECT_EQ(rows[4].ID, "M 5");
    EXPECT_EQ(header.gestartet, 5); // a yacht that did not sail the course has started
}

TEST_F(NscStatus, InTheSeriesNscPointsAreDiscardedAsDnfPointsAre)
{
    Open("series_discards.zrg");
    // M 4: places 4 4 4 4, then "DNF" in the doubled race 5 (12 points, discarded).
    rf->Setkey("M 4", "Status", 5, 0, "NSC");
    gErgType rows;
    gDataType header;
    QString errText;
    SeriesCalculation(*rf, "G 1", QString(), "1-5", false, rows, header, errText);
    ASSERT_EQ(errText, "");
    const gErgInhType* m4 = nullptr;
    for (const gErgInhType& row : rows)
        if (row.ID == "M 4")
            m4 = &row;
    ASSERT_NE(m4, nullptr);
    EXPECT_FLOAT_EQ(m4->gPunkte, 12);
    EXPECT_EQ(m4->gPlatz, 4);
    EXPECT_EQ(m4->wErgs[4].wStatus, "NSC");
    EXPECT_FLOAT_EQ(m4->wErgs[4].wPunkte, 12.0f);
    EXPECT_EQ(m4->wErgs[4].wPlatz, 5);
    EXPECT_EQ(m4->wErgs[4].gestrichen, _ja);
}
