// Entry keys read for every entry at once and number texts kept from list to list: each must give what
// reading the store or formatting the number gives.

#include "core/entrykeyvalues.h"
#include "view/resultlists.h"

#include "core/racefile.h"
#include "support/testsupport.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

class EntryKeyValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("entries.zrg")}, ui);
    }
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

TEST_F(EntryKeyValuesTest, ValuesAreThoseOfTheStoreWhetherReadForEveryEntryOrOneByOne)
{
    struct Entry {
        const char* nation;
        const char* sail;
        const char* boat;
        const char* composed; // "Nat+Segelnr" as the store gives it
    };
    const Entry entries[] = {
        {"GER", "12", "Möwe", "GER     12"},
        {"DK", "1234567", "", "DK  1234567"},   // short nation, sail beyond its width
        {"GERX", "", "<b>", "GERX       "},     // nation beyond its width, no sail
        {"", "7", "  ", "         7"},
    };
    for (int i = 0; i < 4; ++i) {
        const QString id = QStringLiteral("M %1").arg(i + 1);
        rf->Setkey(id, "Nation", 0, 0, entries[i].nation);
        rf->Setkey(id, "Segelnr", 0, 0, entries[i].sail);
        rf->Setkey(id, "Bootsname", 0, 0, QString::fromUtf8(entries[i].boat));
    }
    for (const qsizetype rows : {qsizetype(0), qsizetype(100)}) { // one by one, then for every entry
        EntryKeyValues values(*rf);
        values.PrepareFor(rows);
        QString scratch;
        for (int i = 0; i < 4; ++i) {
            const QString id = QStringLiteral("M %1").arg(i + 1);
            SCOPED_TRACE(id.toStdString() + " rows " + std::to_string(rows));
            EXPECT_EQ(values.Value(id, "Nat+Segelnr", scratch).toString(), QString::fromUtf8(entries[i].composed));
            EXPECT_EQ(values.Value(id, "Nat+Segelnr", scratch).toString(), rf->Getkey(id, "Nat+Segelnr", 0, 0));
            EXPECT_EQ(values.Value(id, "Bootsname", scratch).toString(), rf->Getkey(id, "Bootsname", 0, 0));
        }
    }
    EXPECT_EQ(ui.shown, QStringList());
}

TEST_F(EntryKeyValuesTest, AValueChangedAfterTheFirstReadShowsAsChanged)
{
    rf->Setkey("M 1", "Bootsname", 0, 0, "Alt");
    rf->Setkey("M 2", "Bootsname", 0, 0, "Zwei");
    EntryKeyValues values(*rf);
    values.PrepareFor(100);
    QString scratch;
    EXPECT_EQ(values.Value("M 1", "Bootsname", scratch).toString(), "Alt");
    rf->Setkey("M 1", "Bootsname", 0, 0, "Neu");
    rf->Setkey("M 3", "Bootsname", 0, 0, "Drei"); // an entry the first read did not know
    EXPECT_EQ(values.Value("M 1", "Bootsname", scratch).toString(), "Neu");
    EXPECT_EQ(values.Value("M 3", "Bootsname", scratch).toString(), "Drei");
}

TEST(ListNumberCacheAcrossLists, TextsFollowTheLocaleOfTheList)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        ListNumberCache numbers;
        EXPECT_EQ(numbers.Text(1234.5, 5, 2), "1.234,50");
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        ListNumberCache numbers; // a later list in another locale
        EXPECT_EQ(numbers.Text(1234.5, 5, 2), "1,234.50");
        EXPECT_EQ(numbers.Text(1234.5, 6, 1), "1,234.5");
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
