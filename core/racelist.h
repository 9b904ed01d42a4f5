#pragma once
// Race lists: the races a typed text such as "1-3, 5;7" or "1..3" names, in the order of the text.

#include <QList>
#include <QString>

// Race numbers; a regatta has races 1 to MaxRaces.
using Twettfahrtenliste = QList<int>;

constexpr int MaxRaces = 32;

// The races named by `text`, in text order, duplicates kept; `count` is the number of races (the list has
// exactly that many elements). An invalid number or range is skipped and does not affect the others.
void ParseRaceList(const QString& text, int& count, Twettfahrtenliste& races);
Twettfahrtenliste ParseRaceList(const QString& text);

// The number of pairs (i, j), i below `count1`, j below `count2`, whose races are equal; a duplicate
// counts once per pair. Counts beyond the lists' lengths are taken as the lengths.
int CountCommonRaces(int count1, const Twettfahrtenliste& list1, int count2, const Twettfahrtenliste& list2);
