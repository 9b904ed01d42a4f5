// "DEL" on a placed boat in the race window of a class-only regatta, pressed as the officer presses it in
// the result list, where another boat shares a place (a dead heat): what the list shows afterwards, and
// what the race file holds once the window is closed with Esc and the file saved and opened again.

#include "races/zrg_wettfahrt.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

const QString kStammDeadHeat = QStringLiteral("STAMMDATEN");
constexpr int kDeadHeatBoats = 5;

// The places of boats M 1 to M 5 in race 1 ("" for no place) before and after the boat is deleted.
struct DeadHeatDeleteCase {
    const char* name;
    const char* before[kDeadHeatBoats];
    int deleted; // 1 to 5
    const char* after[kDeadHeatBoats];
};

void PrintTo(const DeadHeatDeleteCase& c, std::ostream* os)
{
    *os << c.name;
}

const DeadHeatDeleteCase kDeadHeatDeleteCases[] = {
    // Without a dead heat the places behind close up, as they always did.
    {"NoDeadHeat", {"1", "2", "3", "4", "5"}, 3, {"1", "2", "", "3", "4"}},
    {"DeadHeatBehindTheDeletedPlace", {"1", "2", "3", "3", "4"}, 2, {"1", "", "2", "2", "3"}},
    // The partner keeps the place; a place after the dead heat numbered on at once leaves no gap to close.
    {"DeadHeatForFirstNumberedOnAtOnce", {"1", "1", "2", "3", "4"}, 1, {"", "1", "2", "3", "4"}},
    {"DeadHeatInTheMiddleNumberedOnAtOnce", {"1", "2", "2", "3", "4"}, 3, {"1", "2", "", "3", "4"}},
    {"DeadHeatForLast", {"1", "2", "3", "3", ""}, 4, {"1", "2", "3", "", ""}},
    // A dead heat that left the places it took free behind it gives one of them back.
    {"DeadHeatForFirstWithAGapBehind", {"1", "1", "3", "4", "5"}, 2, {"1", "", "2", "3", "4"}},
    {"DeadHeatInTheMiddleWithAGapBehind", {"1", "2", "2", "4", "5"}, 2, {"1", "", "2", "3", "4"}},
    {"ThreeInADeadHeatWithAGapBehind", {"1", "2", "2", "2", "5"}, 4, {"1", "2", "2", "", "4"}},
};

class RaceDeleteDeadHeatTest : public ::testing::TestWithParam<DeadHeatDeleteCase> {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammDeadHeat, "Zentral_ZRGTyp", 0, 0, "Klasse");
        rf->Setkey(kStammDeadHeat, "anzahl_wettfahrten", 0, 0, "1");
        rf->Setkey(kStammDeadHeat, "wettfahrtname", 1, 0, "Auftakt");
        for (int boat = 1; boat <= kDeadHeatBoats; ++boat) {
            rf->Setkey(ID(boat), "Nation", 0, 0, "GER");
            rf->Setkey(ID(boat), "Segelnr", 0, 0, QString::number(200 + boat));
            rf->Setkey(ID(boat), "Zielplatz", 1, 0, QString::fromLatin1(GetParam().before[boat - 1]));
        }
        rf->flushfile();
    }
    void TearDown() override
    {
        delete window.data();
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    static QString ID(int boat) { return "M " + QString::number(boat); }
    void Open()
    {
        window = new TZRGWettfahrt(*rf);
        window->resize(1000, 650);
        officer::ShowActive(window);
    }
    // Into the result list with Tab, then the arrow keys down to the row of `id`.
    void ChooseResultRow(const QString& id)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != window->ListBox2; ++i)
            officer::Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), window->ListBox2);
        officer::Press(Qt::Key_End);
        officer::Press(Qt::Key_Home);
        for (int i = 0; i < 2 * kDeadHeatBoats && window->SelectedResultID() != id; ++i)
            officer::Press(Qt::Key_Down);
        ASSERT_EQ(window->SelectedResultID(), id);
    }
    // "ID=place" of each result row, sorted: the order among boats of one place is no concern here.
    QStringList ShownPlaces() const
    {
        QTreeWidget* results = window->ListBox2;
        int placeColumn = -1;
        for (int c = 0; c < results->columnCount(); ++c) {
            if (results->headerItem()->text(c) == u"Pl")
                placeColumn = c;
        }
        QStringList shown;
        if (placeColumn < 0)
            return {QStringLiteral("no column \"Pl\"")};
        for (int row = 0; row < results->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = results->topLevelItem(row);
            shown << item->data(0, Qt::UserRole).toString() + u'=' + item->text(placeColumn);
        }
        shown.sort();
        return shown;
    }
    static QStringList ExpectedPlaces(const char* const (&places)[kDeadHeatBoats])
    {
        QStringList expected;
        for (int boat = 1; boat <= kDeadHeatBoats; ++boat) {
            if (*places[boat - 1] != '\0')
                expected << ID(boat) + u'=' + QString::fromLatin1(places[boat - 1]);
        }
        return expected;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

} // namespace

// A boat sharing the deleted place kept it not: it went to the place before (to "0" from the first
// place), tied with a boat it had not been tied with, and the boats behind moved up past it.
TEST_P(RaceDeleteDeadHeatTest, DeletingOneOfADeadHeatLeavesThePartnerItsPlace)
{
    const DeadHeatDeleteCase& c = GetParam();
    Open();
    ASSERT_EQ(ShownPlaces(), ExpectedPlaces(c.before));
    ChooseResultRow(ID(c.deleted));
    officer::Press(Qt::Key_Delete);

    EXPECT_EQ(ShownPlaces(), ExpectedPlaces(c.after));
    bool backInTheOpenList = false;
    for (int row = 0; row < window->ListBox1->count(); ++row)
        backInTheOpenList |= window->ListBox1->item(row)->data(Qt::UserRole).toString() == ID(c.deleted);
    EXPECT_TRUE(backInTheOpenList);

    officer::Press(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window || !window->isVisible(); }, 5000));
    ASSERT_TRUE(rf->savefile());
    delete window.data();
    rf.reset(); // the program closed: its working copy is gone
    RecordingUi reopenedUi;
    TData_RaceFile reopened(dir.path(), QStringList{dir.file("regatta.zrg")}, reopenedUi);
    for (int boat = 1; boat <= kDeadHeatBoats; ++boat) {
        SCOPED_TRACE(boat);
        EXPECT_EQ(reopened.Getkey(ID(boat), "Zielplatz", 1, 0), QString::fromLatin1(c.after[boat - 1]));
    }
    EXPECT_TRUE(reopenedUi.shown.isEmpty()) << reopenedUi.shown.join('\n').toStdString();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Places, RaceDeleteDeadHeatTest, ::testing::ValuesIn(kDeadHeatDeleteCases),
                         [](const ::testing::TestParamInfo<DeadHeatDeleteCase>& info) { return std::string(info.param.name); });
