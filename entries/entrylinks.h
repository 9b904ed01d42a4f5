#pragma once
// The entry list's links to the mail program and the yardstick table, without a window: the mail
// address built safely from an entry's e-mail text, and what a chosen yardstick row gives.

#include <QList>
#include <QString>
#include <QUrl>

class TData_RaceFile;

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

// What a chosen yardstick row does to an entry whose class is `entryClass`. An entry without a class
// takes the row's class; a different class is replaced only when the user says yes to `question`.
struct TYardstickTakeOver {
    QString klasse;             // the class written (without asking, or after a yes)
    bool writeClass = false;    // written without asking
    QString question;           // not empty: asked first
    QString yardstick;          // empty: the entry keeps its own number
    bool federationYardstick = false; // the number goes into the federation's yardstick field
};
TYardstickTakeOver YardstickTakeOver(const QString& row, bool federation, const QString& entryClass);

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

// The federation login stored with the regatta (STAMMDATEN "OeSV_Account", "OeSV_PW"), the password opened.
struct TFederationLogin {
    QString user, password;
};
TFederationLogin StoredFederationLogin(TData_RaceFile& raceFile);

// A helm field a member taken over fills: the editor control's name and its new text.
struct TFieldText {
    QString control;
    QString text;
};
// The helm's fields filled from a member, in the order written: name, first name, member number, birth
// year, then the club. The federation's club list is keyed by the abbreviation, which is the club number
// there too; `clubAbbreviation` and `clubName` are what that list gave for the member's club.
QList<TFieldText> HelmTakeOver(const TMember& member, const QString& clubAbbreviation, const QString& clubName);
