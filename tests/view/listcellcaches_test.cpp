// The quick ways of the list writers: entry keys read for every entry at once, series cells copied from
// lines made once, number texts kept from list to list. Each must give what the cell rules give.

#include "view/entrykeyvalues.h"
#include "view/resultlists.h"
#include "view/seriesrows.h"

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

gErgWfErg Slot(int place, float points, const QString& status = QString(), bool discarded = false)
{
    gErgWfErg slot;
    slot.wPlatz = place;
    slot.wPunkte = points;
    slot.wStatus = status;
    slot.teilgenommen = true;
    slot.gestrichen = discarded ? _ja : _NeinDarf;
    return slot;
}

class SeriesRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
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
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    ResultCellContext Context(ResultFootnotes& flags)
    {
        return {options, *rf, false, QString(), true, raceHeader, header, flags, buoyFlag, numbers.get()};
    }
    // The lines of the cell rules, cell by cell.
    QString LinesOfTheRules(const gErgInhType& row, ResultFootnotes& flags)
    {
        const ResultCellContext context = Context(flags);
        const std::vector<ResultCellFrame> frames = ResultCellFrames(columns);
        QString lines;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (frames[i].skip)
                continue;
            const SeriesColumnPlan plan = PlanSeriesColumn(context, columns[i].Name, labels);
            lines += frames[i].open + CellShownText(frames[i], SeriesColumnValue(context, plan, row, labels),
                                                    options.sonderzeichen)
                     + QStringLiteral("</TD>\r\n");
        }
        return lines;
    }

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
    auto row = [](const char* id, int place, float total, const QList<gErgWfErg>& races) {
        gErgInhType r;
        r.ID = id;
        r.gPlatz = place;
        r.gPunkte = total;
        r.wErgs = races;
        return r;
    };
    // The same places, points and statuses struck and not, a status that sets a footnote, points that
    // are no whole quarter, a place and points beyond the kept lines, and a row missing its second race.
    const gErgType rows = {
        row("M 1", 1, 3.5f, {Slot(1, 1), Slot(3, 2.5f, {}, true)}),
        row("M 2", 2, 4.25f, {Slot(3, 2.5f), Slot(1, 1.0f / 3, "SCP", true)}),
        row("M 3", 5000, 99999.5f, {Slot(5000, 5000.75f), Slot(4, 4, "DNF")}),
        row("M 1", 0, -0.0f, {Slot(1, 1, {}, true)}),
        row("M 2", 3, 8, {Slot(4, 4, "DNF", true), Slot(4, 4, "DNF")}),
        row("M 3", 4, 9, {Slot(4, 4, "DNF"), Slot(2, 2, "DNF", true)}),
    };
    SeriesRowWriter writer;
    ResultFootnotes quickFlags;
    const ResultCellContext context = Context(quickFlags);
    writer.SetColumns(context, columns, labels);
    EntryKeyValues entries(*rf);
    entries.PrepareFor(rows.size());
    ResultFootnotes ruleFlags;
    for (const gErgInhType& r : rows) {
        SCOPED_TRACE(r.ID.toStdString() + " " + std::to_string(r.gPlatz));
        std::u16string lines;
        writer.AppendCells(lines, context, r, labels, entries);
        EXPECT_EQ(QString::fromStdU16String(lines), LinesOfTheRules(r, ruleFlags));
    }
    EXPECT_TRUE(quickFlags.scp);
    EXPECT_EQ(quickFlags.scp, ruleFlags.scp);
    EXPECT_EQ(quickFlags.notScored, ruleFlags.notScored);
    // What the lines hold, in a few words: the strike, the points in the locale, escaping and entities.
    std::u16string second;
    writer.AppendCells(second, context, rows[1], labels, entries);
    const QString text = QString::fromStdU16String(second);
    EXPECT_TRUE(text.contains("<TD align=\"center\" class=\"normal\">3</TD>\r\n"));
    EXPECT_TRUE(text.contains("<TD align=\"center\" class=\"normal\">2,50</TD>\r\n"));
    EXPECT_TRUE(text.contains("<TD align=\"left\" class=\"normal\">M&ouml;we &amp; Co</TD>\r\n"));
    EXPECT_TRUE(text.contains("<span style=\"text-decoration: line-through;\">0,33</span>"));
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
