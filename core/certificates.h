#pragma once
// Handicap certificates as they arrive: one fixed-column line of an ORC RMS certificate file or one
// comma-separated line of an IRC certificate file, cut into records of text fields. Storing a record
// into an entry is the race file's job (TData_RaceFile::SetRMSDataToID / SetIRCDataToID).

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The kind of ORC certificate an entry holds. GetCertificateType gives one of the first three.
enum certificateType { _NoCertificate, _IMSCertificate, _ClubCertificate, _DHCertificate, _NSCertificate };

// One RMS line: every field exactly as it stands in its columns (blanks kept). Field order and names
// follow the file layout; several fields overlap.
struct RMSdatatype {
    QString nat, certnr, fileID, sailnumb, name, type_, builder, designer, yr1999, club, owner, adrs1, adrs2,
        c_type, d, crew, dd_mm_yyyy, hh_mm_ss, loa, imsl, draft, bmax, dspl, index, da, gph, tmf, ilcga, pltO,
        pldO, pltI, pldI, wl, ol, cr, nsp, oc, uangle, dangle, up, r52, r60, r75, r90, r110, r120, r135, r150,
        down, TriOff, TriIn, OTNLOW, OTNMED, OTNHIG, ITNLOW, ITNMED, ITNHIG, DHToD, DHToT, tmf_off, PLT2H,
        PLD2H, osn, referenceno, cdl, dsps, wss, main, genoa, sys, asym, OTDLOW, OTDMED, OTDHIG, ITDLOW,
        ITDMED, ITDHIG, NS_TOD, NS_TOT, GNSTOD, GNSTOT, GDHTOD, GDHTOT;
};

// One IRC line, every field trimmed.
struct IRCdatatype {
    QString BoatName, SailNo, CertNo, ValidDate, CertYear, TCC, E, tccShortHanded, TCCNonspi, Crew, HullFactor,
        DLR, LOA, Beam, Draft, Headsails, SeriesDate, AgeDate, Racingarea, SSSBaseValue, STIX, AVS, Category;
};

// Translates the line from the DOS code page first; a line that ends early leaves the later fields
// short or empty.
void ParseRMSLine(const QString& Line, RMSdatatype& RMSdata);

// The columns of an RMS line: its last field (GDHTOT) ends in this one.
inline constexpr int RmsLineLength = 1445;
// The width of the lines the rating office publishes: its last value ends in this column, the field's
// eighth column being the blank that parts each such value from the next.
inline constexpr int RmsPublishedWidth = 1444;
// The last column of the GPH: what every certificate holds, its identification, type, issue date and
// GPH, ends there.
inline constexpr int RmsHeadWidth = 346;
// Whether a line was cut off inside its certificate's data: stored, it would replace the entry's
// certificate with the part it holds. Values stand in fixed columns, numbers to the right of theirs, so
// a number ends at the end of its field; what a line lacks beyond its last character that is not a blank
// is taken for blanks (an editor or a mail program drops them at a line's end). A line of the published
// width is whole; a shorter one is cut where its last character that is not a blank stands before the
// end of its GPH or inside a number (before its field's last column and before the column ahead of the
// next field). A line of blanks is no certificate at all, and no cut one.
bool IsCutRmsLine(QByteArrayView line);
bool IsCutRmsLine(QStringView line);
// The message of such a line, naming it (counted from 1 in the file) and where it ends.
QString RmsCutLineText(int lineNumber, QByteArrayView line);
QString RmsCutLineText(int lineNumber, QStringView line);

// One field of the line as ParseRMSLine reads it, for a reader that needs a few of the 83 of every line.
QString RMSField(const QString& Line, QString RMSdatatype::*field);
// The columns of one field: the first (1-based) and how many; both 0 for a member that is no field.
struct RmsColumnRange {
    int start = 0;
    int length = 0;
};
RmsColumnRange RmsFieldColumns(QString RMSdatatype::*field);

// The column-title line at the head of an RMS file, told apart from a certificate by its GPH and date
// columns, which hold no digit. Storing such a line would turn its titles into yacht data.
bool IsRMSHeaderLine(const RMSdatatype& RMSdata);

// Fields in record order, split at ",". A field that begins with a double quote and has its closing quote
// keeps its commas ("" inside stands for one quote); every other field ends at the next ",". Missing
// fields are empty, text after the last field is ignored.
void ParseIRCLine(const QString& Line, IRCdatatype& IRCdata);

// Reads the fields of an IRC line one after the other, each as ParseIRCLine reads it, for a reader that
// needs the first few of a large file: a field that stands unquoted is a view into the line, a quoted one
// is unquoted into the reader's own buffer, so a field is valid until the next call. Past the last field
// every call gives an empty field.
class IrcFieldReader {
public:
    explicit IrcFieldReader(QStringView line) : m_line(line) {}
    QStringView Next();
    // Whether the field Next gave last ended at a "," (another field follows, empty or not).
    bool FieldFollows() const { return m_fieldFollows; }

private:
    QStringView m_line;
    qsizetype m_pos = 0;
    QString m_unquoted;
    bool m_fieldFollows = false;
};

// The fields of an IRC certificate line, from the first to its last "Category".
inline constexpr int IrcLineFieldCount = 23;
// The fields the line holds as ParseIRCLine reads them, counted up to IrcLineFieldCount + 1: one more than
// the commas that end a field (a comma inside a quoted field ends none); 0 for a line of blanks. A
// certificate line cut off before its last field holds fewer than IrcLineFieldCount.
int IrcFieldCount(QStringView line);

// The sail number of a certificate split into nation and number: when its first three characters are a
// known nation code, they are the nation and the rest (trimmed, leading "-" removed) the number;
// otherwise there is no nation and the whole text is the number.
struct SplitSailNumber {
    QString nation; // empty when the text does not begin with a nation code
    QString number;
};
SplitSailNumber SplitCertificateSailNumber(const QString& sailNumber);

// An address line split into postcode and town at the end of its first run of at least four digits
// ("D-12345 Musterstadt"); without such a run the whole line is the town.
struct SplitAddress {
    QString plz;
    QString ort;
};
SplitAddress SplitCertificateAddressLine(const QString& line);

// The `n`-th (1-based) number of a certificate column that holds several: a number is a run of digits
// and "." characters; empty when the column holds fewer numbers.
QString NthCertificateNumber(const QString& field, int n);
