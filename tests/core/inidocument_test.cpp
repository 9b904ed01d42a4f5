#include "core/inidocument.h"

#include "core/errors.h"
#include "support/testsupport.h"

#include <QFile>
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
    for (const QByteArray end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r"), QByteArray("\n\r")}) {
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

// Section names, keys and values are written in the code page one by one: its own bytes, its
// characters of 0x80 to 0x9F, and "?" for one character it lacks (a surrogate pair is one character).
TEST(IniDocument, EveryTextIsWrittenInTheCodePage)
{
    struct Case {
        const char16_t* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {u"Kiel 2026", "Kiel 2026"},
        {u"Gr\u00F6\u00DFe \u00A0\u00FE\u00FF", "Gr\xF6\xDF" "e \xA0\xFE\xFF"},
        {u"\u20AC \u2013 \u201E\u201C \u0178", "\x80 \x96 \x84\x93 \x9F"},
        {u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
        {u"\u0080\u0085 \u03A9 \u4E2D", "?? ? ?"},
        {u"a\U0001F600b \xD83D \xDE00", "a?b ? ?"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        IniDocument doc;
        doc.WriteString(text, text, text);
        EXPECT_EQ(doc.ToBytes(), "[" + c.bytes + "]\r\n" + c.bytes + "=" + c.bytes + "\r\n\r\n") << c.bytes.toStdString();
    }
}
