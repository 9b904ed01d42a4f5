#pragma once
// How the engine's messages name what they refuse: the value in double quotes, then the race.

#include <QString>

// The value in double quotes, as the messages quote a yacht, a setting or a stored text.
inline QString Quoted(const QString& value)
{
    return u'"' + value + u'"';
}

// " in race N", the end of a message naming the race.
inline QString InRace(int race)
{
    return QStringLiteral(" in race ") + QString::number(race);
}
