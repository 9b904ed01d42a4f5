#pragma once
// The ORC certificate of an entry as the detail editor handles it: what the certificate search starts
// from, taking over the certificate line chosen there, and discarding the certificate again.

#include <QString>

class TData_RaceFile;

// What the ORC certificate search is started with.
struct TOrcSearchRequest {
    QString segelnr;   // nation, a blank and sail number
    QString nat;       // the certificate's nation, file ID and number
    QString fileID;
    QString certno;
    QString klasse;    // boat class and boat name
    QString bootsname;
};

// The editor's texts for the search.
struct TOrcSearchFields {
    QString nation, segelnr, klasse, bootsname;
    QString certificateNat, certificateFileID, certificateNo;
};

// With `byIdentity` (the search of an entry shown) the certificate's nation, file ID and number are
// passed; when all three are there the search goes by them alone, so class, boat name and sail number
// are left empty. Without it (a new entry) the search starts from sail number, class and boat name.
TOrcSearchRequest BuildOrcSearchRequest(const TOrcSearchFields& fields, bool byIdentity);

// What the IRC certificate search is started with: the entry's IRC certificate number, and its sail
// number (nation and number) and boat name.
struct TIrcSearchRequest {
    QString certNo;
    QString sailNo;
    QString boatName;
};

// How the IRC certificate search ended.
struct TIrcSearchResult {
    // Closed by "Apply" with a certificate chosen; further chosen certificates may have become new entries.
    bool applied = false;
    // The line of the first chosen certificate.
    QString line;
};

namespace EntryCertificateTexts {
inline const QString FrageVerwerfen = QStringLiteral("Aktuelles Certificat löschen ?");
inline const QString FalscherTyp = QStringLiteral("Certificat is wrong");
inline const QString KeinMessbrief =
    QStringLiteral("Die gewählte Zeile ist kein ORC-Messbrief. Die Meldung bleibt unverändert.");
inline const QString CaptionOrcInt = QStringLiteral("OstrelNG ORCint Certificate Edit");
inline const QString CaptionOrcClub = QStringLiteral("OstrelNG ORC-Club Certificate Edit");
} // namespace EntryCertificateTexts

class TEntryCertificates {
public:
    explicit TEntryCertificates(TData_RaceFile& raceFile) : m_rf(raceFile) {}

    // Stores the RMS certificate line into entry `ID`. An empty line stores nothing; a line that holds
    // no certificate (the column titles of a file) is refused with a message and stores nothing.
    // True when stored.
    bool TakeOverRmsLine(const QString& ID, const QString& line);

    // Stores the IRC certificate line into entry `ID`; an empty line stores nothing. True when stored.
    bool TakeOverIrcLine(const QString& ID, const QString& line);

    // Empties every key of the entry that begins with "Imsbrief_", and the boat length, colour and VHF
    // the certificate supplied.
    void DiscardCertificate(const QString& ID);

    // True when the entry holds an ORC certificate (its version is not empty).
    bool HasCertificate(const QString& ID);

private:
    TData_RaceFile& m_rf;
};
