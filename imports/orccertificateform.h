#pragma once
// The values of an entry's ORC certificate as the certificate dialog shows and edits them, read from and
// written back into the race file.

#include <QString>
#include <array>

class TData_RaceFile;

inline constexpr int OrcGridRows = 17;  // rows 1 to 17 of the grid; row 4 (Non-Spinnaker) is not stored
inline constexpr int OrcWindSpeeds = 7; // 6, 8, 10, 12, 14, 16 and 20 knots

struct TOrcCertificateForm {
    QString certificate; // "ORCi", "ORC Club" or empty (nothing is written back then)
    QString typ;         // "Cruiser", "Racer", "Sportboat"
    QString nat, fileID, certno, age, crew, date, time; // date "dd.mm.yyyy", time "hh:mm:ss"
    QString da, gph, ilcga, totOff, totIn, pltOff, pldOff, pltIn, pldIn, dhTot, dhTod, plt2h, pld2h;
    std::array<QString, 3> triOff, triIn;
    std::array<std::array<QString, OrcWindSpeeds>, OrcGridRows> grid;
    QString bootsname, klasse, loa;
};

// The grid's row names (rows 1 to 17) and the key of each; an empty key is shown only.
QString OrcGridRowName(int row);
QString OrcGridRowKey(int row);

TOrcCertificateForm LoadOrcCertificate(TData_RaceFile& rf, const QString& ID);
// Writes the values back; with no certificate choice nothing is written.
void StoreOrcCertificate(TData_RaceFile& rf, const QString& ID, const TOrcCertificateForm& form);
// Why the values may not be written back: a time of issue no clock shows, or a value the handicap
// reads as a number that is none (named by its caption). Empty when they may, or nothing is written.
QString OrcCertificateFault(const TOrcCertificateForm& form);

// The number forms of the dialog: the trimmed text with the locale's first decimal separator as "."
// (kept as typed when it holds a second one); and a number with one decimal, "0" when empty, a text that
// is no number as typed.
QString DecimalPointForm(const QString& text);
QString OneDecimalForm(const QString& text);
// A grid row's control sum: the numbers among the cells added, one decimal with the locale's separator,
// right-aligned in seven characters.
QString OrcControlSum(const std::array<QString, OrcWindSpeeds>& cells);
