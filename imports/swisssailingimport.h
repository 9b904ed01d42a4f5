#pragma once
// The SwissSailing registration export of one regatta (XML): the regatta's club, race officer and jury
// go into the master data, every registration becomes a new entry. The import tags the master data and
// its entries with the regatta, so that a later import can replace them.
//
// The whole file is read and checked before the race file is touched: a file that cannot be read
// leaves the earlier import in place. Document type declarations are refused, so no entity of the file
// is ever expanded or fetched.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

struct TSwissSailingPerson {
    QString nachname;
    QString vorname;
    QString club;
    QString swisssailingnr;
    QString geburtsdatum;
    QString skipper;
};

struct TSwissSailingRegistration {
    QString startkategorie;
    QString registrationid;
    QString bootstyp;
    QString bootsname;
    QString landeszeichen;
    QString segelnummer;
    QList<TSwissSailingPerson> crew;
};

struct TSwissSailingExport {
    QString regattaID;
    QString club;
    TSwissSailingPerson wettfahrtleiter;
    QList<TSwissSailingPerson> jury;
    QList<TSwissSailingRegistration> anmeldungen;
};

// Reads the export. Elements are looked up by name among their parent's children (the root's own
// name does not matter); a missing one reads as empty text. False with `error` for a document that is
// not well-formed, carries a document type declaration, or holds child elements where a text belongs.
bool ParseSwissSailingXML(const QByteArray& bytes, TSwissSailingExport& data, QString& error);

// "SwissSailingRegattaID=" and the regatta's ID.
QString SwissSailingImportTag(const QString& regattaID);
// Family name, ", ", first name, " [SSNr ", number, "]".
QString SwissSailingPersonText(const TSwissSailingPerson& person);

// Imports `fileName` into the race file and gives the log lines. When the race file holds an earlier
// import, asks whether to replace it; No changes nothing. An unreadable file is reported in a message
// box before anything is asked or changed. Writes the working copy at the end (which may throw
// EFileWriteError). True when the new data were imported.
bool ImportSwissSailingXML(TData_RaceFile& rf, const QString& fileName, QStringList& log);

namespace SwissSailingTexte {
inline const QString Filter = QStringLiteral("XML Document (*.xml)");
inline const QString Dtd = QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration (DTD); sie wird nicht gelesen.");
inline const QString TextExpected = QStringLiteral("Das Element \"%1\" enthält Unterelemente, erwartet wird ein Text.");
inline const QString Unreadable = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2");
inline const QString XmlError = QStringLiteral("Fehler in der XML-Datei \"%1\": %2");
} // namespace SwissSailingTexte
