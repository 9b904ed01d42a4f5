#pragma once
// Receipts and liability waivers without any window: an HTML template's "$$…$$" variables filled from one
// entry and the regatta, a series of copies for several entries, the amount in German words, and reading
// the template and writing its filled copy.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class TData_RaceFile;

// What the variables of one entry are replaced by, read once per entry.
struct TReceiptEntryData {
    QString verein;      // STAMMDATEN "yachtclub"
    QString regatta;     // STAMMDATEN "regatta"[0,0]
    QString vorname;     // "Steuermann"[1]
    QString nachname;    // "Steuermann"[0]
    QString jahrgang;    // "SteuermannJG"
    QString club;        // "ClubKz"
    QString clubNr;      // "Club"
    QString bootsklasse;
    QString bootsname;
    QString yst;         // "Yardstick"[0,0]
    QString meldegeld;   // "Meldung_AmountPaid" as the locale shows it
    QString betragInWorten;
    QString datum;       // today, short date format
    QString rechnr;      // "Meldedatum"[0,3]
    QString segelnummer; // "Nat+Segelnr"
};

TReceiptEntryData ReceiptEntryData(TData_RaceFile& raceFile, const QString& ID, const QDate& today);

// The amount in German words, cents as "nn/100": 25.5 gives "fünfundzwanzig 50/100". Amounts from 0 to
// 999 999.99; anything else (or no number) gives "---".
QString AmountInWords(double amount);
// The same for an amount text as the locale writes it; "---" when it is no number.
QString AmountTextInWords(const QString& amountText);

namespace ReceiptTexts {
inline const QString StyleLine = QStringLiteral("<style> @media print { h1 {page-break-after:always;} } </style>");
inline const QString Separator = QStringLiteral("<h1><p></p></h1>");
inline const QString OutputPrefix = QStringLiteral("ZRG_");
// One per line, as the settings tab lists them.
inline const QString Variablen = QStringLiteral(
    "$$Verein$$\n$$Regatta$$\n$$Vorname$$\n$$Name$$\n$$Club$$\n$$Segelnummer$$\n$$Bootsklasse$$\n$$Bootsname$$\n"
    "$$Yst$$\n$$Meldegeld$$\n$$Datum$$\n$$BetraginWorten$$\n$$Rechnr$$");
} // namespace ReceiptTexts

// Replaces every variable of `line` in one pass from left to right. Inserted values are HTML-escaped and
// never scanned again; an unknown variable gives "ERROR($$X$$)"; a "$$" without a closing one stays.
QString FillTemplateLine(const QString& line, const TReceiptEntryData& data);

// The filled page: one copy of the template for a single entry; for a series one copy per entry, each
// after the page-break style line, with a separator between copies.
QStringList RenderReceipts(const QStringList& templateLines, const QList<TReceiptEntryData>& entries, bool series);

// The filled copy's path: "ZRG_" and the template's name, in the template's folder.
QString FilledFileName(const QString& templatePath);

// A template's lines: a Unicode signature decides the encoding, otherwise Windows-1252. False with a
// message when it cannot be read.
bool ReadTemplate(const QString& path, QStringList& lines, bool& unicode, QString& error);
// Writes `lines` with CR LF through a temporary file: Windows-1252, or UTF-8 with signature when the
// template was Unicode (its characters would not survive the code page). In Windows-1252 a character the
// code page lacks is written as its numeric character reference ("&#321;"). False with a message.
bool WriteFilledFile(const QString& path, const QStringList& lines, bool unicode, QString& error);

// When the entry list prints. `wer` is 1 for the receipt and 2 for the liability waiver.
namespace ReceiptPrinting {
// A template path the print commands can use: set, and an existing file.
bool TemplateUsable(const QString& path);
// The document is printed for every listed entry when its own "Seriendruck" box is ticked.
bool Series(int wer, bool receiptSeries, bool waiverSeries);
// A receipt series is asked for first; a waiver series is not.
bool AsksFirst(int wer, bool receiptSeries);
// Something to print: entries listed and one of them shown.
bool HasEntry(int rows, int listed, const QString& shownID);
} // namespace ReceiptPrinting

// The page the settings tab's "Link zum Video" labels open: "zrg.ini" [Links] "Video" when it holds a
// web address, else the program's own help page on receipts and waivers.
QUrl ReceiptVideoUrl(const QString& programPath, const QString& setting);
