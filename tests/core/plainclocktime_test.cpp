#include "core/zrg_datetime.h"

#include <gtest/gtest.h>

namespace {

QString Clock(int h, int m, int s)
{
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QChar('0')).arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
}

// Every text the quick path takes must read the same through the full parser and count as a clock
// reading without date or sign, or a finishing time would be scored differently by the two paths.
TEST(PlainClockTime, EveryTimeOfDayReadsAsTheFullParserReadsIt)
{
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; ++m) {
            for (int s = 0; s < 60; ++s) {
                const QString text = Clock(h, m, s);
                int quick = -1;
                int full = -1;
                ASSERT_TRUE(PlainClockTimeToSeconds(text, quick)) << text.toStdString();
                ASSERT_EQ(TimeTextToSeconds(text, full), 0) << text.toStdString();
                ASSERT_EQ(quick, full) << text.toStdString();
                ASSERT_EQ(quick, h * 3600 + m * 60 + s);
                ASSERT_TRUE(IsClockReading(text)) << text.toStdString();
                ASSERT_FALSE(HasNegativeNumber(text));
                ASSERT_EQ(ExtractTimeToken(text), text);
                ASSERT_TRUE(ExtractDateToken(text).isEmpty());
            }
        }
    }
}

TEST(PlainClockTime, AnyOtherFormIsLeftToTheFullParser)
{
    for (const char* text : {"24:00:00", "10:60:00", "10:00:60", "1:00:00", "10:0:00", "10:00:0", "10:00",
                             "10:00:00 ", " 10:00:00", "-10:00:00", "10.00.00", "1a:00:00", "10:00:00:00",
                             "01.05.2026 10:00:00", "", "99:99:99"}) {
        int seconds = 7;
        EXPECT_FALSE(PlainClockTimeToSeconds(QString::fromLatin1(text), seconds)) << text;
        EXPECT_EQ(seconds, 7) << text;
    }
}

} // namespace
