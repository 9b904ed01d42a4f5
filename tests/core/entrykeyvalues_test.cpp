// Entry keys read for every entry at once: each must give what reading the store gives.

#include "core/entrykeyvalues.h"

#include "core/racefile.h"
#include "support/testsupport.h"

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

TEST_F(EntryKeyValuesTest, AColumnSettledForATableGivesTheStoresValuesAndFollowsAChange)
{
    rf->Setkey("M 1", "Nation", 0, 0, "GER");
    rf->Setkey("M 1", "Segelnr", 0, 0, "12");
    rf->Setkey("M 1", "Bootsname", 0, 0, "Alt");
    rf->Setkey("M 2", "Nation", 0, 0, "DK");
    rf->Setkey("M 2", "Segelnr", 0, 0, "1234567");
    rf->Setkey("M 2", "Bootsname", 0, 0, "Zwei");
    const QStringList keys = {"Nat+Segelnr", "Bootsname", "Segelnr"};
    for (const qsizetype rows : {qsizetype(0), qsizetype(100)}) { // one by one, then for every entry
        SCOPED_TRACE(rows);
        EntryKeyValues values(*rf);
        values.PrepareFor(rows);
        std::vector<EntryKeyValues::Column> columns;
        for (const QString& key : keys)
            columns.push_back(values.ColumnOf(key));
        QString scratch;
        for (const QString id : {"M 1", "M 2", "M 9"}) { // "M 9" is no entry
            const qsizetype position = values.PositionOf(id);
            for (std::size_t k = 0; k < columns.size(); ++k)
                EXPECT_EQ(values.Value(columns[k], id, position, scratch).toString(), rf->Getkey(id, keys[k], 0, 0))
                    << id.toStdString() << " " << keys[k].toStdString();
        }
        // A position that is not the entry's gives the entry's value all the same.
        EXPECT_EQ(values.Value(columns[1], "M 2", values.PositionOf("M 1"), scratch).toString(), "Zwei");
        // After a change the columns of the earlier state read the store.
        const qsizetype position = values.PositionOf("M 1");
        rf->Setkey("M 1", "Bootsname", 0, 0, "Neu");
        rf->Setkey("M 1", "Segelnr", 0, 0, "77");
        EXPECT_EQ(values.Value(columns[1], "M 1", position, scratch).toString(), "Neu");
        EXPECT_EQ(values.Value(columns[0], "M 1", position, scratch).toString(), "GER     77");
        rf->Setkey("M 1", "Bootsname", 0, 0, "Alt");
        rf->Setkey("M 1", "Segelnr", 0, 0, "12");
    }
    EXPECT_EQ(ui.shown, QStringList());
}

TEST_F(EntryKeyValuesTest, ListsOfTwoFilesEachGiveTheirOwnEntriesValues)
{
    // The same entries in another order and with other names: what one file's lists found must not
    // stand for the other's.
    TempProgramDir otherDir;
    TData_RaceFile other(otherDir.path(), QStringList{otherDir.file("other.zrg")}, ui);
    for (int i = 1; i <= 3; ++i) {
        rf->Setkey(QStringLiteral("M %1").arg(i), "Bootsname", 0, 0, QStringLiteral("Eins %1").arg(i));
        other.Setkey(QStringLiteral("M %1").arg(4 - i), "Bootsname", 0, 0, QStringLiteral("Zwei %1").arg(4 - i));
    }
    for (int pass = 0; pass < 2; ++pass) { // each file read after the other
        for (TData_RaceFile* file : {rf.get(), &other}) {
            EntryKeyValues values(*file);
            values.PrepareFor(100);
            const EntryKeyValues::Column column = values.ColumnOf("Bootsname");
            QString scratch;
            for (const QString id : {"M 1", "M 2", "M 3"}) {
                EXPECT_EQ(values.Value(column, id, values.PositionOf(id), scratch).toString(), file->Getkey(id, "Bootsname", 0, 0));
                EXPECT_EQ(values.Value(id, "Bootsname", scratch).toString(), file->Getkey(id, "Bootsname", 0, 0));
            }
        }
    }
}

} // namespace
