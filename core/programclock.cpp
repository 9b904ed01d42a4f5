/*
 * Gives the date and time from one replaceable function, and German date texts; ProgramToday goes
 * through ProgramNow, so replacing the clock moves both.
 */
#include "core/programclock.h"

namespace {

ProgramNowFunction& NowFunction()
{
    // Starts empty, which ProgramNow takes as the computer's clock.
    static ProgramNowFunction now;
    return now;
}

} // namespace

QDateTime ProgramNow()
{
    const ProgramNowFunction& now = NowFunction();
    return now ? now() : QDateTime::currentDateTime();
}

QDate ProgramToday()
{
    return ProgramNow().date();
}

void SetProgramNowFunction(ProgramNowFunction now)
{
    NowFunction() = std::move(now);
}

QLocale GermanLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QString GermanShortDate(const QDate& date)
{
    return date.isValid() ? GermanLocale().toString(date, QLocale::ShortFormat) : QString();
}
