/*
 * Builds the upload address, the opening lines and the name of a result file as plain strings; it
 * neither writes nor sends anything. RaceOfficeResultHead puts the data line of
 * BuildRaceOfficeHeader right under its column heading, so the two must keep the same field order.
 * The address starts from the host setting, read anew on each call, and an unusable host yields an
 * empty address.
 */
#include "online/raceofficeresult.h"

#include "core/zrgsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kSection = QStringLiteral("RaceOffice");
const QString kHostKey = QStringLiteral("Host");
const QString kResultsPath = QStringLiteral("/webservices/ostrel/2016/results.php");

QString OneLineField(QString value)
{
    // Each matched character becomes one blank, so a "\r\n" leaves two.
    static const QRegularExpression breaking(QStringLiteral("[;\\r\\n]"));
    return value.replace(breaking, QStringLiteral(" "));
}

} // namespace

QString RaceOfficeHost()
{
    const QString host = ZrgSettings().ReadString(kSection, kHostKey).trimmed();
    // The anchors make the whole setting match: "host:8443" passes, while a scheme, a path or a
    // user name fails on its "/" or "@".
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    return valid.match(host).hasMatch() ? host : QString();
}

QString RaceOfficeResultsUrl()
{
    const QString host = RaceOfficeHost();
    return host.isEmpty() ? QString() : QStringLiteral("https://") + host + kResultsPath;
}

QString BuildRaceOfficeHeader(const TRaceOfficeHeader& h)
{
    // Field order and count must follow the heading line in RaceOfficeResultHead. An invalid
    // DateTime gives an empty text, which still keeps its column.
    return QStringList{OneLineField(h.Sid),
                       OneLineField(h.Regatta),
                       OneLineField(h.Klasse),
                       OneLineField(h.Listentyp),
                       OneLineField(h.Listenart),
                       QString(),
                       QString::number(h.Streicher),
                       QStringLiteral("N"),
                       OneLineField(h.Jahrgang),
                       QString::number(h.SumStarter),
                       h.DateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                       OneLineField(h.Rlpunkte)}
        .join(u';');
}

QStringList RaceOfficeResultHead(const TRaceOfficeHeader& header)
{
    return {QStringLiteral("Info: "),
            QStringLiteral("[[[event]]]"),
            QStringLiteral("Sid;Regatta;Klasse;Listentyp;Listenart;Kommentar;Streicher;Medalrace;Jahrgang;SumStarter;"
                           "DateTime;Rlpunkte;"),
            BuildRaceOfficeHeader(header),
            QStringLiteral("[[[organisation]]]"),
            QStringLiteral("[[[races]]]"),
            QStringLiteral("[[[protokoll]]]"),
            QStringLiteral("[[[html]]]")};
}

QString RaceOfficeFolder()
{
    return QDir::homePath() + QStringLiteral("/RaceOffice");
}

QString RaceOfficeResultFileName(const QString& raceFileName, const QDateTime& now)
{
    // The folder is cut off first, so a dot in it does not count: "/a.b/Cup.v2.dat" gives "Cup",
    // and a name without a dot is kept whole.
    const QString name = QFileInfo(raceFileName).fileName();
    const qsizetype dot = name.indexOf(u'.');
    return (dot < 0 ? name : name.left(dot)) + u'_' + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".csv");
}
