#include "core/ansicodepage.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Long ASCII runs go through in blocks: characters beyond ASCII at and around a block's edges, and a
// surrogate pair across one, must come out as they do alone.
TEST(ToAnsi, CharactersBeyondAsciiKeepTheirBytesWhereverTheyStand)
{
    const QString smiley = QString::fromUtf16(u"\U0001F600");
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), QByteArray()},
        {QString(31, u'a') + u'€' + QString(40, u'b'), QByteArray(31, 'a') + '\x80' + QByteArray(40, 'b')},
        {QString(32, u'a') + u'ü', QByteArray(32, 'a') + '\xFC'},
        {QString(31, u'a') + smiley + QString(33, u'z'), QByteArray(31, 'a') + '?' + QByteArray(33, 'z')},
        {QString(64, u'x') + u'Ł' + u'Ÿ', QByteArray(64, 'x') + '?' + '\x9F'},
        {QString(70, u'\x7F'), QByteArray(70, '\x7F')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToAnsi(c.text), c.bytes) << c.text.size();
}

TEST(ToAnsi, EveryByteOfTheCodePageComesBackFromItsCharacter)
{
    QByteArray all;
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 256; ++b)
            all += char(b);
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

} // namespace
