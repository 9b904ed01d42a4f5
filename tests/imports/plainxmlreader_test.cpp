/*
 * Holds PlainXmlReader against QXmlStreamReader, which serves as the reference. Each document goes
 * through both, and QtTokens and PlainTokens write what they read in one notation, so that two
 * string lists can be compared. PlainXmlReader may decline a document, which gives no tokens at
 * all, but whatever it takes it must read exactly as Qt does. The documents in kTaken serve three
 * tests: read whole, cut short, and changed at random. The others cover documents to be declined,
 * as faulty or beyond the subset, and the limits on size and depth.
 */
#include "imports/plainxmlreader.h"

#include "support/testsupport.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

// The tokens as a caller of either reader sees them: text between two tags as one piece (the reader may
// give it in several), comments left out. Nothing when the reader refuses the document.
using Tokens = std::optional<QStringList>;

// Control characters and everything beyond ASCII come out as percent codes of their UTF-8 bytes: a
// line feed as %0A, a small u umlaut as %C3%BC. The percent sign is not among the exceptions, so a
// literal one becomes %25 and cannot be mistaken for a code.
QString Printable(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" <>/=\"'!?[]&;#-_.:"));
}

// Writes "S name attr=[value]" for a start tag, "E name" for an end tag and "T text" for text.
Tokens QtTokens(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    QStringList tokens;
    QString text;
    // Ends the text gathered so far. An empty one gives no token, so an empty CDATA section alone
    // leaves no trace.
    const auto endText = [&] {
        if (!text.isEmpty())
            tokens.append(QStringLiteral("T ") + Printable(text));
        text.clear();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            endText();
            QString start = QStringLiteral("S ") + reader.qualifiedName().toString();
            // Qt keeps namespace declarations apart from the attributes; without this loop they
            // would be missing from the tokens.
            for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations())
                start += QStringLiteral(" xmlns:") + ns.prefix().toString() + QStringLiteral("=") + ns.namespaceUri().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                start += QStringLiteral(" ") + attribute.qualifiedName().toString() + QStringLiteral("=[") + Printable(attribute.value().toString()) +
                         QStringLiteral("]");
            tokens.append(start);
            break;
        }
        case QXmlStreamReader::EndElement:
            endText();
            tokens.append(QStringLiteral("E ") + reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        // Comments do not end the text, so the pieces on both sides of one join: x<!-- -->y gives
        // the single token "T xy". Invalid is skipped because the error is looked at after the
        // loop.
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Invalid:
            break;
        // A DOCTYPE, a processing instruction or an unresolved entity leaves its token name in the
        // list. PlainTokens writes no such entry, so the comparison would fail if PlainXmlReader
        // passed over one.
        default:
            endText();
            tokens.append(reader.tokenString());
            break;
        }
    }
    // The tokens read before the error are dropped, since a refused document has no result, not
    // even a partial one.
    if (reader.hasError())
        return std::nullopt;
    endText();
    return tokens;
}

// Unlike in QtTokens, pieces of text are not joined here. The reader has to give the text between
// two tags in one piece, or its list differs from Qt's.
Tokens PlainTokens(QByteArrayView bytes)
{
    PlainXmlReader reader(bytes);
    QStringList tokens;
    // Every token takes at least a byte: more calls than bytes would be a reader that does not get on.
    for (qsizetype call = 0; call <= bytes.size() + 2; ++call) {
        switch (reader.Next()) {
        case PlainXmlReader::Token::StartElement: {
            QString start = QStringLiteral("S ") + QString(reader.name());
            for (const PlainXmlReader::Attribute& attribute : reader.attributes())
                start += QStringLiteral(" ") + QString(attribute.name) + QStringLiteral("=[") + Printable(attribute.value) + QStringLiteral("]");
            tokens.append(start);
            break;
        }
        case PlainXmlReader::Token::EndElement:
            tokens.append(QStringLiteral("E ") + QString(reader.name()));
            break;
        case PlainXmlReader::Token::Characters:
            // An empty text must not come up as a token; the reader is expected to skip it.
            if (reader.text().isEmpty())
                ADD_FAILURE() << "an empty text in " << bytes.toByteArray().toPercentEncoding().toStdString();
            tokens.append(QStringLiteral("T ") + Printable(reader.text()));
            break;
        case PlainXmlReader::Token::EndDocument:
            // The end is final: a further call gives the same token again. The same is asked of
            // NotMine below.
            EXPECT_EQ(reader.Next(), PlainXmlReader::Token::EndDocument);
            return tokens;
        case PlainXmlReader::Token::NotMine:
            EXPECT_EQ(reader.Next(), PlainXmlReader::Token::NotMine);
            return std::nullopt;
        }
    }
    ADD_FAILURE() << "the reader does not come to an end";
    return std::nullopt;
}

// Encodes the raw bytes without decoding them, so that malformed UTF-8 shows up unchanged in a
// failure message.
std::string Show(const QByteArray& bytes)
{
    return bytes.toPercentEncoding(" <>/=\"'!?[]&;#-_.:").toStdString();
}

// An export as the exporting program writes it, the fields the import reads and some it does not.
const QByteArray kExport = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<export version=\"2\">\r\n"
                           "  <regatta><regattaID>77</regattaID><club>YC Z\xC3\xBCrich &amp; Co</club></regatta>\r\n"
                           "  <anmeldungen>\r\n    <anmeldung id='1'><bootsname>Luv &lt;&gt; Lee</bootsname>\r\n"
                           "      <crew><member><nachname>M&#252;ller</nachname><vorname/>"
                           "<skipper>true</skipper></member></crew>\r\n    </anmeldung>\r\n  </anmeldungen>\r\n"
                           "</export>\r\n";

// Every construct the reader takes; each must be read as Qt's reader reads it.
const QByteArray kTaken[] = {
    "<a/>",
    "<?xml version=\"1.0\"?><a/>",
    "<?xml version='1.0' encoding='utf-8' standalone='no' ?>\n<a>x</a>\n",
    "<?xml version = \"1.0\" encoding = \"UTF-8\" standalone = \"yes\"?><a/>",
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b=\"\xFC\x80\xFF\">Z\xFCrich\xA0\x9F\xFF</a>",
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<a>&#252;&#x20AC;</a>",
    "\xEF\xBB\xBF<a>x</a>",
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>x</a>",
    "<a>1\r\n2\r3\n4\r\r\n5\r</a>",
    "<a b=\"1\r\n2\r3\n4\t5 &#13;&#10;&#9;6\" c='\"x\"' d=\"'y'\" e=\"\" f='&lt;&amp;&#x3C;>'/>",
    "<a>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x4a;&#0065;&#13;&#9;&#10;&amp;#65;</a>",
    "<a>&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;&#xFDD0;&#1114111;</a>",
    "<a>x<![CDATA[<b>&amp;]]]>\r\ny<![CDATA[]]>z<![CDATA[\r\n\r]]></a>",
    "<!-- vorn --><a><!----><!-- - -->x<!--\r\n\xC3\xBC-->y<!-- -->\n<b/></a><!-- hinten -->\n",
    "<a><b x=\"1\"/><c  y = '2'  /><d></d><e\n/></a>",
    "<a\r\n b\t=\n\"1\"\n></a\n>",
    "<a>\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xB7\x90\xC2\x80\x7F</a>",
    "\xEF\xBB\xBF<a b=\"\xEF\xBB\xBF\">\xEF\xBB\xBF\xEF\xBB\xBFx<![CDATA[\xEF\xBB\xBF]]></a>",
    "<a-b.c_d1><_x/><Z9/></a-b.c_d1>",
    "<a>\"'>]]]</a><!-- ]]> -->",
    "<a> <b> </b>\n\t</a> \r\n",
    "<a><b><c><d><e>tief</e></d></c></b></a>",
    kExport,
};

// The spelled-out case shows the treatment of line ends. In the attribute, "x", CR LF, blank, "y"
// becomes "x  y": the pair counts as one line end, which turns into a blank beside the one already
// there. In the text the pair becomes one line feed, %0A. The character reference, the CDATA
// section and the text after the comment all end up in the same T token.
TEST(PlainXmlReader, ReadsEveryConstructAsQtsReaderDoes)
{
    for (const QByteArray& bytes : kTaken) {
        const Tokens plain = PlainTokens(bytes);
        // Both results are dereferenced below, so each is first asserted to hold a token list.
        ASSERT_TRUE(plain) << Show(bytes) << " is not taken";
        const Tokens qt = QtTokens(bytes);
        ASSERT_TRUE(qt) << Show(bytes);
        EXPECT_EQ(*plain, *qt) << Show(bytes);
    }
    // What the export's reader sees, written out once.
    EXPECT_EQ(PlainTokens("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b='x\r\n y'>M&#252;ller\r\n"
                          "<![CDATA[<&>]]>Z\xFCrich<!-- -->!</a>"),
              QStringList({"S a b=[x  y]", "T M%C3%BCller%0A<&>Z%C3%BCrich!", "E a"}));
}

// Faults, which Qt's reader reports, and documents beyond the subset, which it reads: both are left to it.
TEST(PlainXmlReader, LeavesFaultsAndAllElseToQtsReader)
{
    const struct {
        // Documents with zero bytes are given with their length, because a QByteArray made from a
        // plain literal ends at the first zero. "<a>\0</a>" would shrink to "<a>" and be refused
        // for its missing end tag instead.
        QByteArray bytes;
        bool fault; // Qt's reader refuses it too
    } cases[] = {
        {"", true},
        {" \n", true},
        {"<a>", true},
        {"<a></b>", true},
        {"<a><b></a></b>", true},
        {"<a>&</a>", true},
        {"<a>&amp</a>", true},
        {"<a>&foo;</a>", true},
        {"<a>&#;</a>", true},
        {"<a>&#x;</a>", true},
        {"<a>&#1;</a>", true},
        {"<a>&#0;</a>", true},
        {"<a>&#xD800;</a>", true},
        {"<a>&#xFFFE;</a>", true},
        {"<a>&#x110000;</a>", true},
        {"<a>&#99999999999999999999;</a>", true},
        {"<a>&#X41;</a>", true},
        {"<a>&#65</a>", true},
        {"<a><</a>", true},
        {"<a>< b/></a>", true},
        {"<a b=1/>", true},
        {"<a b=\"<\"/>", true},
        {"<a b=\"&\"/>", true},
        {"<a b='1' b='2'/>", true},
        {"<a b='1'c='2'/>", true},
        {"<a b=\"1/>", true},
        {"<a b/>", true},
        {"<a / >", true},
        {"<a>]]></a>", true},
        {"<a>\x01</a>", true},
        {QByteArray("<a>\0</a>", 8), true},
        {"<a b='\x02'/>", true},
        {"<a>\xFF</a>", true},
        {"<a>\xC3</a>", true},
        {"<a>\xC3(</a>", true},
        {"<a>\xC0\x80</a>", true},
        {"<a>\xE0\x80\xBC</a>", true},
        {"<a>\xED\xA0\x80</a>", true},
        {"<a>\xEF\xBF\xBE</a>", true},
        {"<a>\xF4\x90\x80\x80</a>", true},
        {"<a><!-- a -- b --></a>", true},
        {"<a><!---></a>", true},
        {"<a><!-- x ---></a>", true},
        {"<a><!-- \x01 --></a>", true},
        {"<a><![CDATA[x</a>", true},
        {"<a><![CDATA[\xFF]]></a>", true},
        {"<a/><b/>", true},
        {"<a/>x", true},
        {"x<a/>", true},
        {"<?xml version=\"1.1\"?><a/>", true},
        {" <?xml version=\"1.0\"?><a/>", true},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", true},
        {"<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", true},
        {"<a:b/>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", true},
        {"<!DOCTYPE a><a/>", false},
        {"<!DOCTYPE a [<!ENTITY x \"X\">]><a>&x;</a>", false},
        {"<?pi x?><a/>", false},
        {"<?xml version=\"1.0\"?><?pi x?><a/>", false},
        {"<a><?pi?></a>", false},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>", false},
        {QByteArray("\xFF\xFE<\0a\0/\0>\0", 10), false},
        {"<a xmlns=\"urn:x\"/>", false},
        {"<p:a xmlns:p=\"urn:x\"/>", false},
        {"<\xC3\xA4/>", false},
        {"<a\xC3\xA4/>", false},
        {"<a \xC3\xA4=\"1\"/>", false},
        {"<xmlfoo/>", false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PlainTokens(c.bytes)) << Show(c.bytes) << " is taken";
        // Checks the table itself against Qt. Where fault is false, Qt must read the document,
        // which shows that it was declined for lying beyond the subset and not for an error.
        EXPECT_EQ(!QtTokens(c.bytes), c.fault) << Show(c.bytes);
    }
}

// Depth, names and texts are bounded: beyond, the document is left to Qt's reader.
TEST(PlainXmlReader, DocumentsBeyondItsBoundsAreLeftToQtsReader)
{
    // nested(2) gives <e><e></e></e>, so the argument is the number of elements open at the
    // deepest point.
    const auto nested = [](qsizetype depth) { return QByteArray("<e>").repeated(depth) + QByteArray("</e>").repeated(depth); };
    const auto named = [](qsizetype length) {
        const QByteArray name(length, 'n');
        return "<" + name + "/>";
    };
    const auto text = [](qsizetype length) { return "<a>" + QByteArray(length, 't') + "</a>"; };
    const auto attribute = [](qsizetype length) { return "<a b=\"" + QByteArray(length, 't') + "\"/>"; };
    // The names are numbered b0, b1 and so on, because a repeated attribute name is a fault and
    // would get the document refused whatever their count.
    const auto attributes = [](qsizetype count) {
        QByteArray bytes = "<a";
        for (qsizetype i = 0; i < count; ++i)
            bytes += " b" + QByteArray::number(i) + "=''";
        return bytes + "/>";
    };
    // The two documents of a pair differ by one unit: the first reaches the limit exactly and must
    // still be taken, the second goes one over it.
    const struct {
        QByteArray within, beyond;
    } cases[] = {
        {nested(PlainXmlReader::kMaxDepth), nested(PlainXmlReader::kMaxDepth + 1)},
        {named(PlainXmlReader::kMaxName), named(PlainXmlReader::kMaxName + 1)},
        {text(PlainXmlReader::kMaxText), text(PlainXmlReader::kMaxText + 1)},
        {attribute(PlainXmlReader::kMaxText), attribute(PlainXmlReader::kMaxText + 1)},
        {attributes(PlainXmlReader::kMaxAttributes), attributes(PlainXmlReader::kMaxAttributes + 1)},
    };
    for (const auto& c : cases) {
        const Tokens within = PlainTokens(c.within);
        ASSERT_TRUE(within) << Show(c.within.left(80));
        const Tokens qt = QtTokens(c.within);
        ASSERT_TRUE(qt);
        EXPECT_EQ(*within, *qt);
        EXPECT_FALSE(PlainTokens(c.beyond)) << Show(c.beyond.left(80));
        // Qt reads the larger document, so it is well formed and only the limit can have turned it
        // away.
        EXPECT_TRUE(QtTokens(c.beyond));
    }
}

// A document cut anywhere is incomplete: the reader never takes it, and never reads the bytes that
// follow the cut in memory.
TEST(PlainXmlReader, ADocumentCutAnywhereIsRefused)
{
    // The export is trimmed because its last line end lies after the root element: cut there, the
    // document would still be complete. The other three end with the root tag for the same reason.
    // They bring attributes with references, CDATA sections and characters of several bytes. They
    // are chosen by index, so a new entry further up in kTaken would exchange them.
    for (const QByteArray& bytes : {kExport.trimmed(), kTaken[9], kTaken[12], kTaken[16]}) {
        ASSERT_TRUE(PlainTokens(bytes));
        // The view shortens only the length, and the bytes cut off still lie right behind it. A
        // reader that ran past the end would find the rest there and take the document.
        for (qsizetype cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(PlainTokens(QByteArrayView(bytes.data(), cut))) << Show(bytes.left(cut));
    }
}

// Seeded mutations of every document above: wherever the reader takes one, Qt's reader reads the same.
TEST(PlainXmlReader, MutatedDocumentsAreReadAsQtsReaderReadsThemOrLeftToIt)
{
    // Pieces of markup, halves of references, and bytes that are invalid in XML or UTF-8. The zero
    // byte is built by count, since a literal would give an empty array.
    const QByteArray pieces[] = {"<", ">", "/", "&", ";", "#", "x", "=", "\"", "'", " ", "\r", "\n", "\t", "]]>", "]",
                                 "<!--", "-->", "-", "<![CDATA[", "&#", "&#x", "&amp;", "&lt", "a", "1", ":", "?",
                                 "\xC3", "\xBC", "\xC3\xBC", "\xFF", "\xEF\xBF\xBE", QByteArray(1, '\0'), "\x01",
                                 "</a>", "<a>", "<b/>", "!"};
    // The fixed seed makes each run go through the same mutations, so a failure can be repeated.
    std::mt19937 random(20261216);
    // Gives 0 to n - 1. n must not be 0, which would be a division by zero.
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    int taken = 0, left = 0;
    for (int round = 0; round < 6000; ++round) {
        QByteArray bytes = kTaken[pick(std::size(kTaken))];
        // Makes one to three changes. It stops when nothing is left, because the last kind of
        // change picks a position within the bytes and needs at least one.
        for (int change = 1 + int(pick(3)); change > 0 && !bytes.isEmpty(); --change) {
            // The position may be the very end, so that pieces can also be appended after the
            // document.
            const qsizetype at = pick(bytes.size() + 1);
            switch (pick(4)) {
            case 0:
                bytes.insert(at, pieces[pick(std::size(pieces))]);
                break;
            case 1:
                bytes.remove(at, 1 + pick(3));
                break;
            case 2:
                // At the end there is no byte to overwrite, and this change then does nothing.
                if (at < bytes.size())
                    bytes[at] = pieces[pick(std::size(pieces))][0];
                break;
            default:
                // Copies one to eight bytes from elsewhere in the document, fewer near its end,
                // which can double tags, attributes or parts of them.
                bytes.insert(at, bytes.mid(pick(bytes.size()), 1 + pick(8)));
                break;
            }
        }
        const Tokens plain = PlainTokens(bytes);
        // Nothing more is asked of a declined document: Qt may read it or refuse it.
        if (!plain) {
            ++left;
            continue;
        }
        ++taken;
        const Tokens qt = QtTokens(bytes);
        ASSERT_TRUE(qt) << Show(bytes) << " is taken, but Qt's reader refuses it";
        ASSERT_EQ(*plain, *qt) << Show(bytes);
    }
    // Both kinds came up often enough to mean something.
    EXPECT_GT(taken, 300);
    // Without these lower bounds the test would also pass if the reader declined everything, as no
    // comparison would then take place.
    EXPECT_GT(left, 300);
}

} // namespace
