/*
 * Filters log texts by level before anything is formatted, then hands a timed line to the online
 * log. A dump passes the same filter, replaces the dump file whole and afterwards reports its path
 * through LogMessage at the same level. That line therefore appears only for a dump that was
 * written.
 */
#include "online/errlogger.h"

#include "core/zrgsettings.h"
#include "core/errors.h"
#include "core/safefile.h"
#include "online/onlinelog.h"

#include <QDir>
#include <QFileInfo>

QString LogLevelName(int Level)
{
    switch (Level) {
    case 1:
        return QStringLiteral("Error");
    case 2:
        return QStringLiteral("Warning");
    case 3:
        return QStringLiteral("Info");
    case 4:
        return QStringLiteral("Debugmeldung");
    case 5:
        return QStringLiteral("Debugmeldung (fein)");
    default:
        return QString();
    }
}

void LogMessage(const QString& Text, int Level)
{
    if (Level > LogThreshold)
        return;
    WriteOnlineLogLine(OnlineLogTimeText() + u' ' + LogLevelName(Level) + QStringLiteral(": ") + Text);
}

QString LogDumpFileName()
{
    const QString configured = ZrgSettings().ReadString(QStringLiteral("OeSV"), QStringLiteral("DumpFile")).trimmed();
    // A configured value of blanks counts as unset after the trimming. The default is joined
    // without a separator, so it relies on ProgramFolder() ending in one.
    return configured.isEmpty() ? ProgramFolder() + QStringLiteral("oesv/oesv_dump.txt") : configured;
}

void LogDump(const QString& Text, const QString& DumpText, int Level)
{
    if (Level > LogThreshold)
        return;
    const QString path = LogDumpFileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        WriteFileSafely(path, DumpText.toUtf8());
    } catch (const EFileWriteError&) {
        return; // the dump is a help for the service's support, never a failure of the program
    }
    LogMessage(Text + QStringLiteral(" abgelegt als: ") + path, Level);
}
