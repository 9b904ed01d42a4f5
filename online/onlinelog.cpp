#include "online/onlinelog.h"
#include "core/programclock.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QTime>

Q_LOGGING_CATEGORY(lcOnline, "zrg.online")

namespace {

TOnlineLogSink& Sink()
{
    static TOnlineLogSink sink;
    return sink;
}

} // namespace

TOnlineLogSink SetOnlineLogSink(TOnlineLogSink sink)
{
    TOnlineLogSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

void WriteOnlineLogLine(const QString& line)
{
    if (Sink())
        Sink()(line);
    else
        qCDebug(lcOnline).noquote() << line;
}

QString OnlineLogTimeText()
{
    // The locale's long time format carries the time zone on some systems; the lines want the clock only.
    return ProgramNow().time().toString(QStringLiteral("HH:mm:ss"));
}
