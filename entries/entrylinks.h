#pragma once
// The entry list's links to the mail program and the yardstick table, without a window: the mail
// address built safely from an entry's e-mail text, and what a chosen yardstick row gives.

#include <QString>
#include <QUrl>

namespace EntryLinkTexts {
inline const QString AdresseUngueltig =
    QStringLiteral("Die E-Mail-Adresse \"%1\" kann nicht verwendet werden: sie darf weder \"?\", \"&\" noch "
                   "einen Zeilenumbruch enthalten.");
inline const QString KlasseUebernehmen = QStringLiteral("Soll die Bootsklasse übernommen werden?");
inline const QString KlasseUeberschreiben = QStringLiteral("Soll die Bootsklasse übernommen /überschrrieben werden?");
} // namespace EntryLinkTexts

// "mailto:" the address with subject and body from the regatta's name. The e-mail text comes from
// imports too: an address holding "?", "&", "%", a blank or a control character (which would add
// recipients, headers or attachments) gives an empty URL. Subject and body are percent-encoded.
QUrl BuildMailto(const QString& email, const QString& regatta0, const QString& regatta1);

// A chosen row of the yardstick table: keyword, boat class, yardstick number and further fields,
// separated by ";".
struct TYardstickChoice {
    QString klasse;     // the row's second field
    QString yardstick;  // the number, empty when the row has none
};
// The federation table has the number as its third field; otherwise the first run of digits after the
// class is the number. A row without a number gives an empty yardstick, so the entry keeps its own.
TYardstickChoice ParseYardstickRow(const QString& row, bool federation);

// The federation's member search: what it starts from, and the member chosen there.
struct TMemberSearchRequest {
    QString kv, steuermann, suchVorname, suchName; // empty for a new crew member
    QString user, password;                        // STAMMDATEN "OeSV_Account", "OeSV_PW" opened
};
struct TMember {
    QString vorname, nachname, kv, jahrgang, clubKz;
};
// A crew member's birth year is the last four characters of the member's year text; the helm's is the
// whole text.
QString CrewBirthYear(const QString& jahrgang);
