#include "core/inidocument.h"

#include "core/sectionindex.h"

#include <QStringList>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

namespace {

// A small generator of its own, so every run makes the same names and values.
struct Random {
    quint32 state = 20261216;
    quint32 Next(quint32 below) { return ((state = state * 1103515245u + 12345u) >> 8) % below; }
};

// Letters of both cases, a blank, digits, umlauts (whose folding is not ASCII's), the Kelvin sign
// (which folds to "k") and a character of a surrogate pair.
const QString kAlphabet = QString::fromUtf8("aAkKzZmM 019@[`{ÄäÖößẞ\u212A") + QString::fromUcs4(U"\U0001F600");

QString RandomText(Random& random, int maxLength)
{
    QString text;
    const int length = int(random.Next(quint32(maxLength + 1)));
    while (text.size() < length) {
        const int at = int(random.Next(quint32(kAlphabet.size())));
        // The last character is the two halves of the surrogate pair: never split.
        text += kAlphabet.at(at).isSurrogate() ? kAlphabet.right(2) : QString(kAlphabet.at(at));
    }
    return text;
}

QString SwapCase(const QString& text)
{
    QString swapped;
    for (const QChar c : text)
        swapped += c.isUpper() ? c.toLower() : c.toUpper();
    return swapped;
}

} // namespace

// Two names that are the same section hash the same, whatever their length (the hash takes four
// characters at a time, the last ones over those taken before), case or characters beyond ASCII.
TEST(SectionIndex, NamesOfOneSectionHashTheSame)
{
    Random random;
    QStringList names = {"", "a", "ab", "abc", "abcd", "abcde", "M 1234", "M 12345", "STAMMDATEN", "k", "K",
                         QString::fromUtf8("\u212A"), QString::fromUtf8("Straße"), QString::fromUtf8("STRAẞE")};
    for (int i = 0; i < 300; ++i)
        names.append(RandomText(random, 19));
    for (const QString& name : std::as_const(names)) {
        for (const QString& other : {name.toUpper(), name.toLower(), SwapCase(name), name.toCaseFolded()}) {
            if (SectionIndex::SameName(name, other)) {
                EXPECT_EQ(SectionIndex::NameHash(name), SectionIndex::NameHash(other))
                    << qPrintable(name) << " / " << qPrintable(other);
                EXPECT_EQ(SectionIndex::NameHash(name, 7), SectionIndex::NameHash(other, 7)) << qPrintable(name);
            }
        }
    }
    EXPECT_EQ(SectionIndex::NameHash(QStringLiteral("k")), SectionIndex::NameHash(QString::fromUtf8("\u212A")));
    EXPECT_EQ(SectionIndex::NameHash(QStringLiteral("M 12345")), SectionIndex::NameHash(QStringLiteral("m 12345")));
    // The length is part of the hash: a name and the same name with a NUL after it are two sections.
    EXPECT_NE(SectionIndex::NameHash(QStringLiteral("abc")), SectionIndex::NameHash(QStringView(u"abc\0", 4)));
}

// Sections given whole, many of them with names that differ in case only or share slots of the index,
// and keys and values of every length up to beyond sixteen characters, some into room made for them and
// more beyond it: found, read, given again, changed and written as the same sections written key by key
// are.
TEST(IniDocument, SectionsGivenWholeAreThoseWrittenKeyByKey)
{
    for (const IniDocument::Encoding encoding : {IniDocument::Encoding::Ansi, IniDocument::Encoding::Utf8}) {
        SCOPED_TRACE(int(encoding));
        Random random;
        IniDocument whole, keyByKey;
        for (IniDocument* d : {&whole, &keyByKey})
            d->LoadFromBytes(IniDocument::Encode("[A]\r\nk=v\r\n", encoding));
        QStringList names;
        for (int i = 0; i < 600; ++i) {
            // Now and then a name given before, in another case: the section is given anew.
            const QString name = !names.isEmpty() && random.Next(5) == 0
                                     ? SwapCase(names.at(qsizetype(random.Next(quint32(names.size())))))
                                     : QStringLiteral("M %1").arg(i) + RandomText(random, 6);
            names.append(name);
            std::vector<IniDocument::Entry> entries;
            const int count = int(random.Next(6));
            for (int k = 0; k < count; ++k) {
                const QString key = QStringLiteral("k%1").arg(k) + RandomText(random, 18);
                if (std::none_of(entries.cbegin(), entries.cend(),
                                 [&key](const IniDocument::Entry& e) { return IniDocument::SameKey(e.key, key); }))
                    entries.push_back({key, RandomText(random, 20)});
            }
            std::vector<IniDocument::EntryView> views;
            for (const IniDocument::Entry& entry : entries)
                views.push_back({entry.key, entry.value});
            if (i == 50) // room for fewer and smaller sections than follow
                whole.ReserveSections(100, 2, 30);
            whole.ReplaceSectionEntryViews(name, views);
            // The same by plain writes: a section given anew keeps its place and loses its keys.
            keyByKey.WriteString(name, QStringLiteral("x"), QString());
            for (const QString& key : keyByKey.ReadSection(name))
                keyByKey.DeleteKey(name, key);
            for (const IniDocument::Entry& entry : entries)
                keyByKey.WriteString(name, entry.key, entry.value);
            if (i % 7 == 0) { // a change right after, asked in another case
                whole.WriteString(SwapCase(name), QStringLiteral("neu"), QString::number(i));
                keyByKey.WriteString(name, QStringLiteral("neu"), QString::number(i));
            }
        }
        ASSERT_EQ(whole.ReadSections(), keyByKey.ReadSections());
        for (const QString& name : std::as_const(names)) {
            const QString asked = SwapCase(name);
            ASSERT_TRUE(whole.SectionExists(asked)) << qPrintable(name);
            EXPECT_EQ(whole.ReadSection(asked), keyByKey.ReadSection(name)) << qPrintable(name);
            for (const QString& key : keyByKey.ReadSection(name))
                EXPECT_EQ(whole.ReadString(asked, SwapCase(key), "none"), keyByKey.ReadString(name, key, "none"));
        }
        EXPECT_EQ(whole.ToBytes(), keyByKey.ToBytes());
    }
}
