// The document's journal of value changes, and the store's value cache brought up to date from it.

#include "core/inidocument.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QStringList Named(const std::vector<IniDocument::ValueChange>& changes)
{
    QStringList names;
    for (const IniDocument::ValueChange& change : changes)
        names << change.section + u'/' + change.key;
    return names;
}

} // namespace

TEST(ValueJournal, TellsTheValueChangesSinceARevisionOrThatItCannot)
{
    IniDocument doc;
    doc.LoadFromBytes("[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
    const quint64 loaded = doc.Revision();
    std::vector<IniDocument::ValueChange> changes;
    ASSERT_TRUE(doc.ValueChangesSince(loaded, changes));
    EXPECT_TRUE(changes.empty());
    doc.WriteString("a", "K", "3");
    const quint64 first = doc.Revision();
    doc.WriteString("B", "new", "4");
    IniDocument::KeyPlace place;
    doc.WriteString(place, "B", "k", u"5");
    doc.DeleteKey("A", "k");
    ASSERT_TRUE(doc.ValueChangesSince(loaded, changes));
    EXPECT_EQ(Named(changes), QStringList({"a/K", "B/new", "B/k", "A/k"}));
    EXPECT_EQ(changes.back().revision, doc.Revision());
    ASSERT_TRUE(doc.ValueChangesSince(first, changes));
    EXPECT_EQ(Named(changes), QStringList({"B/new", "B/k", "A/k"}));
    EXPECT_FALSE(doc.ValueChangesSince(~quint64(0), changes)); // no revision of this document

    // A change of more than values ends what the journal can tell of the time before it.
    const std::function<void(IniDocument&)> structural[] = {
        [](IniDocument& d) { d.WriteString("C", "k", "1"); },
        [](IniDocument& d) { d.EraseSection("B"); },
        [](IniDocument& d) { d.ReplaceSectionEntries("A", {{"x", "1"}}); },
        [](IniDocument& d) { d.LoadFromBytes("[A]\r\nk=1\r\n"); },
        [](IniDocument& d) { d.Clear(); },
    };
    for (const auto& change : structural) {
        IniDocument d;
        d.LoadFromBytes("[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
        const quint64 before = d.Revision();
        change(d);
        EXPECT_FALSE(d.ValueChangesSince(before, changes));
        d.WriteString("Z", "k", "1"); // a new section
        const quint64 after = d.Revision();
        d.WriteString("Z", "k", "2");
        ASSERT_TRUE(d.ValueChangesSince(after, changes));
        EXPECT_EQ(Named(changes), QStringList{"Z/k"});
    }

    // It keeps the last few hundred changes.
    const quint64 start = doc.Revision();
    for (int i = 0; i < 2000; ++i)
        doc.WriteString("A", "k", QString::number(i));
    EXPECT_FALSE(doc.ValueChangesSince(start, changes));
    const quint64 late = doc.Revision();
    doc.WriteString("A", "k", "x");
    ASSERT_TRUE(doc.ValueChangesSince(late, changes));
    EXPECT_EQ(changes.size(), 1u);
}

// The value cache keeps its values across a change of others: a handle made before reads the new value
// of a changed key, whatever case the writer named its entry in, and the old value of every other.
TEST(ValueJournal, TheValueCacheReadsEveryChangedValueAgain)
{
    TempProgramDir dir;
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList(), ui);
    rf.Setkey("M 1", "Zielzeit", 1, 0, "11:00:00");
    rf.Setkey("M 1", "Zielzeit", 2, 0, "11:10:00");
    rf.Setkey("M 2", "Zielzeit", 1, 0, "11:01:00");
    TData_RaceFile::KeyHandle one, two;
    EXPECT_EQ(rf.GetkeyView(one, "M 1", "Zielzeit", 2, 0), u"11:10:00");
    EXPECT_EQ(rf.GetkeyView(two, "M 2", "Zielzeit", 1, 0), u"11:01:00");
    EXPECT_EQ(rf.Getkey("M 1", "Zielzeit", 1, 0), "11:00:00");
    rf.Setkey("M 1", "Bootsname", 0, 0, "Alpha");
    rf.Setkey("M 2", "Bootsname", 0, 0, "Beta");
    ASSERT_EQ(rf.SectionValuesWithPrefix(u"M ", "Bootsname").size(), 2);

    rf.Setkey("m 1", "Zielzeit", 2, 0, "11:20:00");
    EXPECT_EQ(rf.GetkeyView(one, "M 1", "Zielzeit", 2, 0), u"11:20:00");
    EXPECT_EQ(rf.Getkey("M 1", "Zielzeit", 1, 0), "11:00:00");
    EXPECT_EQ(rf.GetkeyView(two, "M 2", "Zielzeit", 1, 0), u"11:01:00");
    rf.Setkey("m 2", "Bootsname", 0, 0, "Gamma");
    const QList<TData_RaceFile::SectionValue> after = rf.SectionValuesWithPrefix(u"M ", "Bootsname");
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].value, u"Alpha");
    EXPECT_EQ(after[1].value, u"Gamma");

    rf.Setkey("M 2", "Zielzeit", 1, 0, ""); // the key deleted: its default
    EXPECT_EQ(rf.GetkeyView(two, "M 2", "Zielzeit", 1, 0), u"");
    rf.Setkey("M 3", "Zielzeit", 1, 0, "11:02:00"); // a new section
    EXPECT_EQ(rf.GetkeyView(one, "M 1", "Zielzeit", 2, 0), u"11:20:00");
    EXPECT_EQ(rf.SectionValuesWithPrefix(u"M ", "Bootsname").size(), 3);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}
