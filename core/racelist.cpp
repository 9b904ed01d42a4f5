/*
 * Turns typed race selections such as "1,3-5" into a list of race numbers and counts the races two
 * such lists share. The text is first normalised, then read in one pass that stores a number or
 * range when a separator ends it. Order and duplicates stay as typed.
 */
#include "core/racelist.h"

#include <algorithm>

namespace {

// Repeats because one pass over three blanks still leaves two; `to` must not contain `from`, or
// the loop never ends.
void ReplaceUntilGone(QString& text, QStringView from, QStringView to)
{
    while (text.contains(from))
        text.replace(from.toString(), to.toString());
}

// One blank between numbers, no blank next to a "-", "," and ";" as blanks, ".." as a range.
QString NormalisedRaceList(const QString& text)
{
    QString t = text;
    // Ranges come first, so that "3 .. 5" becomes "3 - 5" and then loses its blanks.
    ReplaceUntilGone(t, u"..", u"-");
    t.replace(u',', u' ').replace(u';', u' ');
    ReplaceUntilGone(t, u"  ", u" ");
    ReplaceUntilGone(t, u" -", u"-");
    ReplaceUntilGone(t, u"- ", u"-");
    // The added blank ends the last number, which would otherwise never be stored.
    return t + u' ';
}

bool IsRace(int n)
{
    return n >= 1 && n <= MaxRaces;
}

} // namespace

void ParseRaceList(const QString& text, int& count, Twettfahrtenliste& races)
{
    races.clear();
    if (!text.isEmpty()) {
        int number = 0;
        int rangeStart = 0;
        bool rangeOpen = false;
        for (const QChar c : NormalisedRaceList(text)) {
            if (c >= u'0' && c <= u'9') {
                // Once a number is beyond the last race it stays invalid, and it cannot overflow.
                if (number <= MaxRaces)
                    number = number * 10 + (c.unicode() - u'0');
            } else if (c == u'-') {
                rangeOpen = true;
                // A second "-" starts the range anew: "3-5-7" gives 5, 6, 7.
                rangeStart = number;
                number = 0;
            } else {
                if (rangeOpen) {
                    // A reversed or half-open range such as "5-3" or "4-" adds nothing.
                    if (IsRace(rangeStart) && IsRace(number) && rangeStart <= number) {
                        for (int r = rangeStart; r <= number; ++r)
                            races.append(r);
                    }
                } else if (IsRace(number)) {
                    races.append(number);
                }
                number = 0;
                rangeOpen = false;
            }
        }
    }
    count = int(races.size());
}

Twettfahrtenliste ParseRaceList(const QString& text)
{
    int count = 0;
    Twettfahrtenliste races;
    ParseRaceList(text, count, races);
    return races;
}

int CountCommonRaces(int count1, const Twettfahrtenliste& list1, int count2, const Twettfahrtenliste& list2)
{
    // Clamped so that a count beyond its list cannot index past the end.
    const qsizetype n1 = std::clamp<qsizetype>(count1, 0, list1.size());
    const qsizetype n2 = std::clamp<qsizetype>(count2, 0, list2.size());
    int common = 0;
    for (qsizetype i = 0; i < n1; ++i)
        for (qsizetype j = 0; j < n2; ++j)
            if (list1[i] == list2[j])
                ++common;
    return common;
}
