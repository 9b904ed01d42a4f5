/*
 * Turns a chosen table row, a member record or an entry's texts into values the entry list can
 * use, without touching a window. The yardstick path runs in two steps: the row is first split
 * into class and number, then compared with the entry's class to decide between a silent write, a
 * question and no change. The results only describe what to do, so asking and writing stay with
 * the caller. Nothing is kept between calls, and only the login lookup reads the race file.
 */
#include "entries/entrylinks.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "online/oesvconnector.h"

#include <QStringList>
#include <QUrlQuery>

QUrl BuildMailto(const QString& email, const QString& regatta0, const QString& regatta1)
{
    const QString address = email.trimmed();
    if (address.isEmpty())
        return QUrl();
    // One such character refuses the whole address instead of being cut out: "a b@c" gives an
    // empty URL, while blanks at either end are already trimmed.
    for (const QChar c : address)
        if (c == u'?' || c == u'&' || c == u'%' || c == u'#' || c.isSpace() || c.unicode() < 32 || c == QChar(0x7F))
            return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    QUrlQuery query;
    // Without this, a regatta name holding "&" would end its query value early; encoded as "%26"
    // it stays inside the subject.
    auto encoded = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    query.addQueryItem(QStringLiteral("subject"), encoded(QStringLiteral("OstrelNG -") + regatta0 + u' ' + regatta1));
    query.addQueryItem(QStringLiteral("Body"), encoded(QStringLiteral("Your OstrelNG Message zur Meldung: ") + regatta0));
    url.setQuery(query);
    return url.isValid() ? url : QUrl();
}

TYardstickChoice ParseYardstickRow(const QString& row, bool federation)
{
    const QStringList fields = row.split(u';');
    TYardstickChoice choice;
    if (fields.size() < 2)
        return choice;
    choice.klasse = fields[1].trimmed();
    if (federation) {
        bool ok = false;
        const QString number = fields.size() > 2 ? fields[2].trimmed() : QString();
        number.toInt(&ok);
        // The text itself is kept, and only if the whole field is an integer: "098" stays "098",
        // "103,5" gives no number.
        if (ok)
            choice.yardstick = number;
        return choice;
    }
    // Searching starts after the class, so digits in a class name don't count: "K;420er;x;YST 112"
    // gives "112", not "420".
    const QString rest = fields.mid(2).join(u';');
    qsizetype i = 0;
    while (i < rest.size() && !(rest[i] >= u'0' && rest[i] <= u'9'))
        ++i;
    qsizetype end = i;
    // A run is cut after nine digits, which still fit a 32-bit int.
    while (end < rest.size() && rest[end] >= u'0' && rest[end] <= u'9' && end - i < 9)
        ++end;
    choice.yardstick = rest.mid(i, end - i);
    return choice;
}

TYardstickTakeOver YardstickTakeOver(const QString& row, bool federation, const QString& entryClass)
{
    const TYardstickChoice choice = ParseYardstickRow(row, federation);
    TYardstickTakeOver takeOver;
    takeOver.klasse = choice.klasse;
    // A row without a class neither writes nor asks, yet its number is still handed over below. An
    // equal class, compared case-sensitively, also leaves both unset.
    if (!choice.klasse.isEmpty()) {
        if (entryClass.isEmpty())
            takeOver.writeClass = true;
        else if (choice.klasse != entryClass)
            takeOver.question = federation ? EntryLinkTexts::KlasseUeberschreiben + QStringLiteral("\nbisher: ")
                                                 + entryClass + QStringLiteral("\nneu: ") + choice.klasse + u'\n'
                                           : EntryLinkTexts::KlasseUebernehmen;
    }
    takeOver.yardstick = choice.yardstick;
    takeOver.federationYardstick = federation;
    return takeOver;
}

TFederationLogin StoredFederationLogin(TData_RaceFile& rf)
{
    return {rf.Getkey(kStammdaten, QStringLiteral("OeSV_Account"), 0, 0),
            OeSVStoredPassword(rf.Getkey(kStammdaten, QStringLiteral("OeSV_PW"), 0, 0))};
}

QList<TFieldText> HelmTakeOver(const TMember& member, const QString& clubAbbreviation, const QString& clubName)
{
    return {{QStringLiteral("EditSteuermann"), member.nachname}, {QStringLiteral("EditVorname"), member.vorname},
            {QStringLiteral("EditKV"), member.kv},                {QStringLiteral("EditJahrgang"), member.jahrgang},
            {QStringLiteral("EditClubKz"), clubAbbreviation},     {QStringLiteral("EditClubNr"), clubAbbreviation},
            {QStringLiteral("EditVereinsname"), clubName}};
}

QString CrewBirthYear(const QString& jahrgang)
{
    // "01.05.1998" gives "1998"; text shorter than four characters comes back whole.
    return jahrgang.right(4);
}
