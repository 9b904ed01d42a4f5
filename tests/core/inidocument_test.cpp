#include "core/inidocument.h"

#include "core/errors.h"
#include "core/sectionindex.h"
#include "support/testsupport.h"

#include <QFile>
#include <functional>
#include <set>
#include <gtest/gtest.h>

namespace {

// A hand-written race file: comments, blanks, a key line without "=", a repeated section header,
// escapes and Windows-1252 characters (0x80 is the euro sign, 0xFC ü, 0xFE þ, 0xFF ÿ).
const QByteArray kRaceFile =
    "; comment line\r\n"
    "[STAMMDATEN]\r\n"
    "regatta=Herbst \x80 Cup\r\n"
    "  yachtclub =  Segelclub M\xFCnchen  \r\n"
    "memoTop=Zeile1#13#10Zeile2 ## Ende\r\n"
    "wettfahrtname=\xFF" "Eins\xFF" "Zwei\xFEx\r\n"
    "OldFiles\r\n"
    "\r\n"
    "[M 1]\r\n"
    "Segelnr=1234\r\n"
    "\r\n"
    "[stammdaten]\r\n"
    "regatta=ignored\r\n"
    "\r\n";

// What the document writes back: one empty line after each section, the repeated header dropped.
const QByteArray kWrittenBack =
    "[STAMMDATEN]\r\n"
    "regatta=Herbst \x80 Cup\r\n"
    "yachtclub=Segelclub M\xFCnchen\r\n"
    "memoTop=Zeile1#13#10Zeile2 ## Ende\r\n"
    "wettfahrtname=\xFF" "Eins\xFF" "Zwei\xFEx\r\n"
    "OldFiles=\r\n"
    "\r\n"
    "[M 1]\r\n"
    "Segelnr=1234\r\n"
    "\r\n";

} // namespace

TEST(IniDocument, ReadsByTheRulesOfTheRaceFile)
{
    IniDocument doc;
    doc.LoadFromBytes(kRaceFile);
    EXPECT_EQ(doc.ReadSections(), QStringList({"STAMMDATEN", "M 1"}));
    EXPECT_EQ(doc.ReadString("stammdaten", "REGATTA"), QString::fromUtf8("Herbst € Cup"));
    EXPECT_EQ(doc.ReadString("STAMMDATEN", "yachtclub"), QString::fromUtf8("Segelclub München"));
    EXPECT_EQ(doc.ReadString("STAMMDATEN", "wettfahrtname"), QString::fromUtf8("ÿEinsÿZweiþx"));
    EXPECT_TRUE(doc.ValueExists("STAMMDATEN", "OldFiles"));
    EXPECT_EQ(doc.ReadString("STAMMDATEN", "OldFiles", "def"), "");
    EXPECT_EQ(doc.ReadString("M 1", "missing", "def"), "def");
}

// Files from other systems end their lines with LF or CR alone, or mix the kinds; a value holding
// the 0x80 to 0x9F characters of the code page reads the same whatever the line ends.
TEST(IniDocument, EveryKindOfLineEndEndsALine)
{
    const QByteArray lines[] = {"[STAMMDATEN]", "regatta=Herbst \x80\x9F Cup", "", "[M 1]", "Segelnr=12", "Nation=GER"};
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r"), QByteArray("\n\r")}) {
        QByteArray bytes;
        for (const QByteArray& line : lines)
            bytes += line + end;
        bytes.chop(end.size()); // the last line without a line end
        IniDocument doc;
        doc.LoadFromBytes(bytes);
        EXPECT_EQ(doc.ReadSections(), QStringList({"STAMMDATEN", "M 1"})) << end.toHex().toStdString();
        EXPECT_EQ(doc.ReadString("STAMMDATEN", "regatta"), QString::fromUtf8("Herbst €Ÿ Cup")) << end.toHex().toStdString();
        EXPECT_EQ(doc.ReadSection("M 1"), QStringList({"Segelnr", "Nation"})) << end.toHex().toStdString();
        EXPECT_EQ(doc.ReadString("M 1", "Nation"), "GER") << end.toHex().toStdString();
    }
    IniDocument mixed;
    mixed.LoadFromBytes("[A]\rk1=1\nk2=2\r\nk3=3\r\rk4=4");
    EXPECT_EQ(mixed.ReadSection("A"), QStringList({"k1", "k2", "k3", "k4"}));
    EXPECT_EQ(mixed.ReadString("A", "k4"), "4");
}

TEST(IniDocument, WritesBackByteExactInTheEncodingItWasReadWith)
{
    IniDocument ansi;
    ansi.LoadFromBytes(kRaceFile);
    EXPECT_EQ(ansi.encoding(), IniDocument::Encoding::Ansi);
    EXPECT_EQ(ansi.ToBytes(), kWrittenBack);

    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + QString::fromLatin1(kRaceFile).replace(QChar(0x80), QChar(0x20AC)).toUtf8();
    IniDocument bom;
    bom.LoadFromBytes(utf8);
    EXPECT_EQ(bom.encoding(), IniDocument::Encoding::Utf8);
    EXPECT_EQ(bom.ReadString("STAMMDATEN", "regatta"), QString::fromUtf8("Herbst € Cup"));
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") + QString::fromLatin1(kWrittenBack).replace(QChar(0x80), QChar(0x20AC)).toUtf8();
    EXPECT_EQ(bom.ToBytes(), expected);
}

TEST(IniDocument, KeepsOrderAndPlaceOnOverwrite)
{
    IniDocument doc;
    doc.WriteString("B", "x", "1");
    doc.WriteString("A", "y", "2");
    doc.WriteString("B", "z", "3");
    doc.WriteString("b", "X", "4"); // same key, other case: overwritten in place
    EXPECT_EQ(doc.ReadSections(), QStringList({"B", "A"}));
    EXPECT_EQ(doc.ReadSection("B"), QStringList({"x", "z"}));
    EXPECT_EQ(doc.ReadString("B", "x"), "4");
    doc.EraseSection("B");
    EXPECT_EQ(doc.ReadSections(), QStringList({"A"}));
    EXPECT_EQ(doc.ReadString("A", "y"), "2");
}

TEST(IniDocument, LineBreakInARawValueCannotCreateKeys)
{
    IniDocument doc;
    doc.WriteString("S", "k", "a\r\n[T]\r\nb=c");
    IniDocument reread;
    reread.LoadFromBytes(doc.ToBytes());
    EXPECT_EQ(reread.ReadSections(), QStringList({"S"}));
    EXPECT_EQ(reread.ReadSection("S"), QStringList({"k"}));
}

TEST(IniDocument, FailedWriteLeavesTheFileOnDisk)
{
    TempProgramDir dir;
    dir.write("a.zrg", "[S]\r\nk=old\r\n\r\n");
    IniDocument doc(dir.file("a.zrg"));
    doc.WriteString("S", "k", "new");
    // A folder of that name in place of the temporary file's folder makes the write fail.
    doc.SetFileName(dir.file("missing/a.zrg"));
    EXPECT_THROW(doc.UpdateFile(), EFileWriteError);
    EXPECT_EQ(dir.read("a.zrg"), QByteArray("[S]\r\nk=old\r\n\r\n"));
}

// Section names, keys and values are written in the code page one by one: its own bytes and its
// characters of 0x80 to 0x9F. A document the code page would not give back as it is goes in UTF-8 with
// its mark instead: one with a character the code page lacks (a surrogate pair is one character), and
// one whose bytes would read as UTF-8 ("ß–" is 0xDF 0x96, "Ã¤" 0xC3 0xA4, each one UTF-8 letter).
TEST(IniDocument, EveryTextIsWrittenInTheCodePageWhereItReadsBackAsItWas)
{
    struct Case {
        const char16_t* text;
        QByteArray bytes; // in the code page; empty: in UTF-8
    };
    const Case cases[] = {
        {u"Kiel 2026", "Kiel 2026"},
        {u"Gr\u00F6\u00DFe \u00A0\u00FE\u00FF", "Gr\xF6\xDF" "e \xA0\xFE\xFF"},
        {u"\u20AC \u2013 \u201E\u201C \u0178", "\x80 \x96 \x84\x93 \x9F"},
        {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
        {u"\u00C3x \u00DF\u00E4 \u00E0\u00A9", "\xC3x \xDF\xE4 \xE0\xA9"}, // no UTF-8: a lead byte, then too few
        {u"\u0080\u0085 \u03A9 \u4E2D", ""},
        {u"a\U0001F600b \u0141", ""},
        {u"Segelclub Gro\u00DF\u2013Glienicke", ""},
        {u"\u00C3\u00A4rger", ""},
        {u"Cup \u00C3\u00A9t\u00C3\u00A9", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        IniDocument doc;
        doc.WriteString(text, text, text);
        const QString file = "[" + text + "]\r\n" + text + "=" + text + "\r\n\r\n";
        const QByteArray expected = c.bytes.isEmpty() ? "\xEF\xBB\xBF" + file.toUtf8()
                                                      : "[" + c.bytes + "]\r\n" + c.bytes + "=" + c.bytes + "\r\n\r\n";
        EXPECT_EQ(doc.ToBytes(), expected) << text.toStdString();
        IniDocument reread;
        reread.LoadFromBytes(doc.ToBytes());
        EXPECT_EQ(reread.ReadString(text, text), text) << text.toStdString();
        // The document stays in the code page: the next write of what it holds then is in the code page.
        EXPECT_EQ(doc.encoding(), IniDocument::Encoding::Ansi);
    }
}

namespace {

// The same text in each encoding a race file can have, with its byte-order mark.
QByteArray InEncoding(const QByteArray& ascii, IniDocument::Encoding encoding)
{
    return IniDocument::Encode(QString::fromLatin1(ascii), encoding);
}

} // namespace

// A section that stands in the file as the document writes it is written back as it stood, and every
// other is written in the writer's form; in every encoding, whatever the line ends.
TEST(IniDocument, WritesEverySectionBackInTheWritersForm)
{
    const QByteArray longValue(100, 'w');
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray written;
    };
    const Case cases[] = {
        {"as written", "[A]\r\nk=v\r\nx=\r\n\r\n[B]\r\n\r\n", "[A]\r\nk=v\r\nx=\r\n\r\n[B]\r\n\r\n"},
        {"no empty line between sections", "[A]\r\nk=v\r\n[B]\r\nx=1", "[A]\r\nk=v\r\n\r\n[B]\r\nx=1\r\n\r\n"},
        {"empty line inside", "[A]\r\nk=v\r\n\r\nx=1\r\n", "[A]\r\nk=v\r\nx=1\r\n\r\n"},
        {"empty line before the first key", "[A]\r\n\r\nk=v\r\n", "[A]\r\nk=v\r\n\r\n"},
        {"comment inside", "[A]\r\nk=v\r\n;note\r\nx=1\r\n", "[A]\r\nk=v\r\nx=1\r\n\r\n"},
        {"comment after the last key", "[A]\r\nk=v\r\n;note\r\n[B]\r\n", "[A]\r\nk=v\r\n\r\n[B]\r\n\r\n"},
        {"blanks around =", "[A]\r\nk = v\r\nx=1\r\n", "[A]\r\nk=v\r\nx=1\r\n\r\n"},
        {"blank before a key", "[A]\r\n k=v\r\n", "[A]\r\nk=v\r\n\r\n"},
        {"blank after a value", "[A]\r\nk=v \r\nx=1\r\n", "[A]\r\nk=v\r\nx=1\r\n\r\n"},
        {"blanks inside the header", "[ A ]\r\nk=v\r\n", "[A]\r\nk=v\r\n\r\n"},
        {"blank after the header", "[A] \r\nk=v\r\n", "[A]\r\nk=v\r\n\r\n"},
        {"LF line ends", "[A]\nk=v\nx=1\n", "[A]\r\nk=v\r\nx=1\r\n\r\n"},
        {"CR line ends and a long value", "[A]\rk=" + longValue + "\rx=1\r", "[A]\r\nk=" + longValue + "\r\nx=1\r\n\r\n"},
        {"LF CR line ends", "[A]\n\rk=v\n\rx=1", "[A]\r\nk=v\r\nx=1\r\n\r\n"},
        {"CR inside a long line", "[A]\r\nk=" + longValue + "\rx=1\r\n", "[A]\r\nk=" + longValue + "\r\nx=1\r\n\r\n"},
        {"key without =", "[A]\r\nk\r\nx=1\r\n", "[A]\r\nk=\r\nx=1\r\n\r\n"},
        {"repeated key inside", "[A]\r\nk=1\r\nK=2\r\nx=3\r\n", "[A]\r\nk=1\r\nx=3\r\n\r\n"},
        {"repeated key last", "[A]\r\nk=1\r\nk=2\r\n", "[A]\r\nk=1\r\n\r\n"},
        {"repeated section", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n[B]\r\nx=1\r\n", "[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n\r\n"},
        {"lines before the first section", "k=0\r\n[A]\r\nk=1\r\n", "[A]\r\nk=1\r\n\r\n"},
        {"sections without keys", "[A]\r\n[B]", "[A]\r\n\r\n[B]\r\n\r\n"},
    };
    for (const Case& c : cases) {
        for (const IniDocument::Encoding encoding : {IniDocument::Encoding::Ansi, IniDocument::Encoding::Utf8,
                                                     IniDocument::Encoding::Utf16LE, IniDocument::Encoding::Utf16BE}) {
            IniDocument doc;
            doc.LoadFromBytes(InEncoding(c.file, encoding));
            EXPECT_EQ(doc.ToBytes(), InEncoding(c.written, encoding)) << c.name << ", encoding " << int(encoding);
        }
    }
}

// Every way of changing a section read from the file reaches the file.
TEST(IniDocument, AChangedSectionIsWrittenAsItIsNow)
{
    const QByteArray file = "[A]\r\nk=v\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n";
    struct Case {
        const char* name;
        std::function<void(IniDocument&)> change;
        QByteArray written;
    };
    const Case cases[] = {
        {"value set", [](IniDocument& d) { d.WriteString("a", "X", "9"); }, "[A]\r\nk=v\r\nx=9\r\n\r\n[B]\r\ny=2\r\n\r\n"},
        {"key added", [](IniDocument& d) { d.WriteString("A", "n", "3"); }, "[A]\r\nk=v\r\nx=1\r\nn=3\r\n\r\n[B]\r\ny=2\r\n\r\n"},
        {"key deleted", [](IniDocument& d) { d.DeleteKey("A", "k"); }, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n"},
        {"section erased", [](IniDocument& d) { d.EraseSection("A"); }, "[B]\r\ny=2\r\n\r\n"},
        {"section added", [](IniDocument& d) { d.WriteString("C", "z", "4"); },
         "[A]\r\nk=v\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=4\r\n\r\n"},
        {"entries replaced",
         [](IniDocument& d) {
             std::vector<IniDocument::Entry> entries;
             ASSERT_TRUE(d.SectionEntries("B", entries));
             entries.push_back({"w", "5"});
             entries.front().value = "6";
             d.ReplaceSectionEntries("B", std::move(entries));
         },
         "[A]\r\nk=v\r\nx=1\r\n\r\n[B]\r\ny=6\r\nw=5\r\n\r\n"},
    };
    for (const Case& c : cases) {
        IniDocument doc;
        doc.LoadFromBytes(file);
        c.change(doc);
        EXPECT_EQ(doc.ToBytes(), c.written) << c.name;
        IniDocument reread;
        reread.LoadFromBytes(doc.ToBytes());
        EXPECT_EQ(reread.ToBytes(), c.written) << c.name;
    }
}

// A value read from the document is the caller's: loading, replacing, copying or changing the
// document afterwards leaves it as it was read.
TEST(IniDocument, AValueReadStaysWhateverBecomesOfTheDocument)
{
    IniDocument doc;
    doc.LoadFromBytes("[A]\r\nk=first\r\nx=1\r\n");
    const QString first = doc.ReadString("A", "k");
    std::vector<IniDocument::Entry> entries;
    ASSERT_TRUE(doc.SectionEntries("A", entries));
    IniDocument copy = doc;
    doc.LoadFromBytes("[A]\r\nk=second\r\n");
    const QString second = doc.ReadString("A", "k");
    doc.WriteString("A", "k", "third");
    doc.Replace(IniDocument());
    doc.LoadFromBytes(QByteArray(4096, 'z'));
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second, "second");
    EXPECT_EQ(entries.front().key, "k");
    EXPECT_EQ(entries.front().value, "first");
    EXPECT_EQ(copy.ReadString("A", "k"), "first");
    EXPECT_EQ(copy.ToBytes(), QByteArray("[A]\r\nk=first\r\nx=1\r\n\r\n"));
    std::vector<IniDocument::Entry> none;
    EXPECT_FALSE(copy.SectionEntries("missing", none));
    EXPECT_TRUE(none.empty());
}

// The views of a section by position show it as it is now: lines as the file had them, a value set
// since, a key added since.
TEST(IniDocument, SectionEntryViewsShowEachSectionAsItIsNow)
{
    IniDocument doc;
    doc.LoadFromBytes("[A]\r\nk=v\r\nEmpty=\r\n\r\n[B]\r\nx=1\r\ny=2\r\n");
    doc.WriteString("b", "Y", "neu");
    doc.WriteString("B", "z", "3");
    doc.WriteString("C", "c", "4");
    const std::vector<std::vector<std::pair<QString, QString>>> expected = {
        {{"k", "v"}, {"Empty", ""}},
        {{"x", "1"}, {"y", "neu"}, {"z", "3"}},
        {{"c", "4"}},
    };
    ASSERT_EQ(doc.SectionCount(), qsizetype(expected.size()));
    std::vector<IniDocument::EntryView> views{{u"stale", u"stale"}};
    for (qsizetype s = 0; s < doc.SectionCount(); ++s) {
        doc.SectionEntryViews(s, views);
        std::vector<std::pair<QString, QString>> lines;
        for (const IniDocument::EntryView& view : views)
            lines.push_back({view.key.toString(), view.value.toString()});
        EXPECT_EQ(lines, expected[size_t(s)]) << doc.SectionName(s).toStdString();
    }
}

// Section names and keys match without regard to case, beyond ASCII too.
TEST(IniDocument, NamesMatchWithoutRegardToCase)
{
    struct Case {
        const char16_t* written;
        const char16_t* asked;
        bool same;
    };
    const Case cases[] = {
        {u"M 1", u"m 1", true},
        {u"STAMMDATEN", u"stammdaten", true},
        {u"M 1", u"M 11", false},
        {u"M 1", u"M 2", false},
        {u"\u00C4rger", u"\u00E4RGER", true},
        {u"\u00C4rger", u"Arger", false},
        {u"Gr\u00F6\u00DFe", u"GR\u00D6\u00DFE", true},
        {u"LongNameOfASectionBeyondThirtyTwoLetters", u"longnameofasectionbeyondthirtytwoletters", true},
        {u"LongNameOfASectionBeyondThirtyTwoLetters", u"LongNameOfASectionBeyondThirtyTwoLetterz", false},
    };
    for (const Case& c : cases) {
        const QString written = QString::fromUtf16(c.written), asked = QString::fromUtf16(c.asked);
        IniDocument doc;
        doc.LoadFromBytes(IniDocument::Encode("[" + written + "]\r\n" + written + "=1\r\n", IniDocument::Encoding::Utf8));
        EXPECT_EQ(doc.SectionExists(asked), c.same) << written.toStdString();
        EXPECT_EQ(doc.ValueExists(written, asked), c.same) << written.toStdString();
        doc.WriteString(asked, asked, "2");
        EXPECT_EQ(doc.ReadSections().size(), c.same ? 1 : 2) << written.toStdString();
        EXPECT_EQ(doc.ReadString(written, written), c.same ? "2" : "1") << written.toStdString();
        IniDocument reread;
        reread.LoadFromBytes(IniDocument::Encode("[" + written + "]\r\n[" + asked + "]\r\n", IniDocument::Encoding::Utf8));
        EXPECT_EQ(reread.ReadSections().size(), c.same ? 1 : 2) << written.toStdString();
    }
}

// A section of very many keys (a damaged or hostile file) still finds each repeated key, in any case, and
// the first one keeps reading; the file opens in time proportional to its lines.
TEST(IniDocument, ARepeatedKeyFarIntoALongSectionIsDropped)
{
    QByteArray file = "[A]\r\n";
    const int keys = 200000;
    for (int i = 0; i < keys; ++i)
        file += "Key" + QByteArray::number(i) + "=v" + QByteArray::number(i) + "\r\n";
    file += "KEY7=late\r\nkey150000=late\r\nK\xe4se=1\r\nK\xc4SE=2\r\nfresh=3\r\n";
    IniDocument doc;
    doc.LoadFromBytes(file);
    EXPECT_EQ(doc.ReadString("A", "key7"), "v7");
    EXPECT_EQ(doc.ReadString("A", "Key150000"), "v150000");
    EXPECT_EQ(doc.ReadString("A", QString::fromUtf8("käse")), "1");
    EXPECT_EQ(doc.ReadString("A", "fresh"), "3");
    ASSERT_EQ(doc.DroppedLines().size(), 3);
    EXPECT_TRUE(doc.DroppedLines()[0].contains("KEY7"));
    EXPECT_TRUE(doc.DroppedLines()[1].contains("key150000"));
    EXPECT_TRUE(doc.DroppedLines()[2].contains(QString::fromUtf8("KÄSE")));
    EXPECT_EQ(doc.ReadSection("A").size(), keys + 2);
}

// Reads, changes and removals in any order each see their own line: a value read once, then a key
// deleted, a section erased or replaced and new keys written, and a copy changed on its own.
TEST(IniDocument, EveryLineKeepsItsOwnKeyAndValueThroughChanges)
{
    const QByteArray file = "[A]\r\nk=v\r\nx=1\r\nbare\r\n\r\n[B]\r\ny=2\r\nz=3\r\n\r\n";
    struct Case {
        const char* name;
        std::function<void(IniDocument&)> change;
        QByteArray written;
    };
    const Case cases[] = {
        {"read, deleted, new key",
         [](IniDocument& d) {
             EXPECT_EQ(d.ReadString("A", "k"), "v");
             d.DeleteKey("A", "k");
             d.WriteString("A", "n", "new");
             EXPECT_EQ(d.ReadString("A", "x"), "1");
             EXPECT_EQ(d.ReadString("A", "n"), "new");
         },
         "[A]\r\nx=1\r\nbare=\r\nn=new\r\n\r\n[B]\r\ny=2\r\nz=3\r\n\r\n"},
        {"read, section erased, keys added elsewhere",
         [](IniDocument& d) {
             EXPECT_EQ(d.ReadString("A", "x"), "1");
             EXPECT_EQ(d.ReadString("A", "k"), "v");
             d.EraseSection("A");
             d.WriteString("B", "w", "5");
             d.WriteString("B", "y", "6");
             d.WriteString("C", "c", "7");
             EXPECT_EQ(d.ReadString("B", "z"), "3");
             EXPECT_EQ(d.ReadString("B", "w"), "5");
             EXPECT_EQ(d.ReadString("A", "k", "gone"), "gone");
         },
         "[B]\r\ny=6\r\nz=3\r\nw=5\r\n\r\n[C]\r\nc=7\r\n\r\n"},
        {"entries replaced, then read and written",
         [](IniDocument& d) {
             std::vector<IniDocument::Entry> entries;
             ASSERT_TRUE(d.SectionEntries("B", entries));
             d.ReplaceSectionEntries("B", {{"q", "8"}});
             d.WriteString("A", "k", "9");
             EXPECT_EQ(d.ReadString("B", "q"), "8");
             EXPECT_EQ(d.ReadString("B", "y", "gone"), "gone");
             EXPECT_EQ(d.ReadString("A", "k"), "9");
             EXPECT_EQ(entries.back().value, "3");
         },
         "[A]\r\nk=9\r\nx=1\r\nbare=\r\n\r\n[B]\r\nq=8\r\n\r\n"},
        {"a copy changed leaves the document",
         [](IniDocument& d) {
             EXPECT_EQ(d.ReadString("B", "y"), "2");
             IniDocument copy = d;
             copy.WriteString("B", "y", "changed");
             copy.DeleteKey("A", "x");
             copy.WriteString("A", "k", "changed");
             EXPECT_EQ(copy.ReadString("B", "y"), "changed");
             EXPECT_EQ(d.ReadString("B", "y"), "2");
             EXPECT_EQ(d.ReadString("A", "k"), "v");
         },
         "[A]\r\nk=v\r\nx=1\r\nbare=\r\n\r\n[B]\r\ny=2\r\nz=3\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument doc;
        doc.LoadFromBytes(file);
        c.change(doc);
        EXPECT_TRUE(doc.ValueExists("A", "bare") || !doc.SectionExists("A"));
        if (doc.ValueExists("A", "bare")) {
            EXPECT_TRUE(doc.ReadString("A", "bare", "def").isNull()); // a key without "=" has no value
        }
        EXPECT_EQ(doc.ToBytes(), c.written);
    }
}

// A file beyond the largest a document holds is refused before it is read, and the document keeps what
// it held; the lenient load gives an empty document.
TEST(IniDocument, AFileBeyondTheBoundIsRefused)
{
    TempProgramDir dir;
    {
        QFile file(dir.file("huge.zrg"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(IniDocument::MaxFileBytes + 1)); // sparse: no disk space taken
    }
    IniDocument doc;
    doc.LoadFromBytes("[A]\r\nk=v\r\n");
    try {
        doc.LoadFromFileChecked(dir.file("huge.zrg"));
        ADD_FAILURE() << "loaded";
    } catch (const EFileReadError& e) {
        EXPECT_TRUE(e.message().contains("2 GB")) << e.message().toStdString();
    }
    EXPECT_EQ(doc.ReadString("A", "k"), "v");
    doc.LoadFromFile(dir.file("huge.zrg"));
    EXPECT_TRUE(doc.ReadSections().isEmpty());
}

// A section given its keys and values in one go is written, read, changed and saved as the same
// section written key by key would be, in every encoding.
TEST(IniDocument, ASectionGivenWholeIsTheSectionWrittenKeyByKey)
{
    struct Case {
        const char* name;
        std::function<void(IniDocument&)> change; // after the section "N" is there
    };
    const Case cases[] = {
        {"as given", [](IniDocument&) {}},
        {"value set", [](IniDocument& d) { d.WriteString("n", "B", "neu"); }},
        {"key added, another section after it",
         [](IniDocument& d) {
             d.WriteString("N", "d", "4");
             d.WriteString("Z", "z", "9");
         }},
        {"key deleted", [](IniDocument& d) { d.DeleteKey("N", "a"); }},
        {"erased", [](IniDocument& d) { d.EraseSection("N"); }},
        {"copied, the copy changed",
         [](IniDocument& d) {
             IniDocument copy = d;
             copy.WriteString("N", "a", "x");
             copy.WriteString("Y", "y", "8");
         }},
    };
    const std::vector<IniDocument::Entry> entries = {
        {"a", "1"}, {"B", QString::fromUtf8("Müller\u00FFAnna")}, {"leer", ""}, {"c", QString::fromUtf8("€ Łódź")}};
    for (const IniDocument::Encoding encoding : {IniDocument::Encoding::Ansi, IniDocument::Encoding::Utf8,
                                                 IniDocument::Encoding::Utf16LE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            IniDocument whole, keyByKey;
            for (IniDocument* d : {&whole, &keyByKey}) {
                d->LoadFromBytes(IniDocument::Encode("[A]\r\nk=v\r\n", encoding));
                d->WriteString("M", "m", "0");
            }
            whole.ReplaceSectionEntries("N", entries);
            for (const IniDocument::Entry& entry : entries)
                keyByKey.WriteString("N", entry.key, entry.value);
            c.change(whole);
            c.change(keyByKey);
            EXPECT_EQ(whole.ReadSection("N"), keyByKey.ReadSection("N"));
            for (const IniDocument::Entry& entry : entries)
                EXPECT_EQ(whole.ReadString("n", entry.key, "none"), keyByKey.ReadString("n", entry.key, "none"));
            EXPECT_EQ(whole.ReadString("M", "m"), "0");
            EXPECT_EQ(whole.ToBytes(), keyByKey.ToBytes()) << int(encoding);
        }
    }
}

// Sections are found by name without regard to case however many were added and erased in between,
// and erasing one keeps the others' order.
// Names made to share one slot of a hash known in advance (here the unseeded one) must not share one
// under the process's own seed, or a file of such names would open in time quadratic in its sections.
TEST(SectionIndex, NamesThatCollideWithoutTheSeedSpreadUnderTheProcessSeed)
{
    QStringList colliding;
    for (int n = 1; colliding.size() < 200; ++n) {
        const QString name = QStringLiteral("M %1").arg(n);
        if ((SectionIndex::NameHash(name, 0) & 0xFF) == 0)
            colliding << name;
    }
    std::set<quint32> slots;
    for (const QString& name : colliding) {
        EXPECT_EQ(SectionIndex::NameHash(name), SectionIndex::NameHash(name.toLower())) << qPrintable(name);
        slots.insert(SectionIndex::NameHash(name) & 0xFF);
    }
    EXPECT_GT(slots.size(), 50u);
}

TEST(IniDocument, EverySectionIsFoundAfterSectionsWereAddedAndErased)
{
    IniDocument doc;
    QStringList kept;
    quint32 random = 12345;
    const auto next = [&random] { return (random = random * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 400; ++i) {
            const QString name = QStringLiteral("%1 %2").arg(i % 2 ? "M" : "g").arg(round * 1000 + i);
            doc.WriteString(name, "k", name);
            kept.append(name);
        }
        for (int i = 0; i < 150; ++i) {
            const QString gone = kept.takeAt(qsizetype(next() % quint32(kept.size())));
            doc.EraseSection(i % 2 ? gone.toLower() : gone.toUpper());
            EXPECT_FALSE(doc.SectionExists(gone)) << gone.toStdString();
        }
    }
    EXPECT_EQ(doc.ReadSections(), kept);
    for (const QString& name : std::as_const(kept)) {
        EXPECT_EQ(doc.ReadString(name.toUpper(), "k"), name);
        EXPECT_EQ(doc.ReadString(name.toLower(), "k"), name);
    }
    EXPECT_FALSE(doc.SectionExists("M 2"));
}

// A write that stores what the key holds changes nothing, not even the revision, so what readers
// derived from the document stays valid; every real change still moves it.
TEST(IniDocument, AWriteOfTheHeldValueLeavesTheRevision)
{
    IniDocument doc;
    doc.LoadFromBytes(kRaceFile);
    const QByteArray bytes = doc.ToBytes();
    const quint64 loaded = doc.Revision();
    IniDocument::KeyPlace place;
    const std::function<void()> unchanged[] = {
        [&] { doc.WriteString("STAMMDATEN", "regatta", QString::fromUtf8("Herbst € Cup")); },
        [&] { doc.WriteString("stammdaten", "REGATTA", QString::fromUtf8("Herbst € Cup")); },
        [&] { doc.WriteString(place, "STAMMDATEN", "yachtclub", QString::fromUtf8("Segelclub München")); },
        [&] { doc.DeleteKey("STAMMDATEN", "missing"); },
        [&] { doc.DeleteKey("missing", "regatta"); },
        [&] { doc.EraseSection("missing"); },
    };
    for (const auto& write : unchanged) {
        write();
        EXPECT_EQ(doc.Revision(), loaded);
        EXPECT_EQ(doc.ToBytes(), bytes);
    }
    const std::function<void()> changes[] = {
        [&] { doc.WriteString("STAMMDATEN", "OldFiles", ""); }, // a key without "=" gets one
        [&] { doc.WriteString("STAMMDATEN", "regatta", "Herbst\nCup"); },
        [&] { doc.WriteString(place, "STAMMDATEN", "yachtclub", QStringLiteral("SCM")); },
        [&] { doc.WriteString("M 1", "Nation", ""); }, // a new key, empty
        [&] { doc.WriteString("M 2", "Nation", "GER"); },
        [&] { doc.DeleteKey("M 1", "Segelnr"); },
        [&] { doc.EraseSection("M 2"); },
    };
    quint64 before = doc.Revision();
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        EXPECT_GT(doc.Revision(), before) << i;
        before = doc.Revision();
    }
    EXPECT_EQ(doc.ReadString("STAMMDATEN", "regatta"), "Herbst Cup");
    EXPECT_EQ(doc.ReadString("STAMMDATEN", "OldFiles", "def"), "");
    doc.WriteString("STAMMDATEN", "regatta", "Herbst\rCup"); // stored as the line break's blank: as it is
    EXPECT_EQ(doc.Revision(), before);
}
