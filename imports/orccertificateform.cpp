/*
 * Moves the ORC certificate of one race entry between the race file and a form made of strings,
 * and checks that form before it is written back. Loading copies the stored texts into the form;
 * storing turns typed numbers into decimal-point form and writes them under the same keys. The row
 * table links grid position, caption and key, so loading, storing and checking go through the grid
 * alike. The check is separate: storing does not call it, so a caller that wants bad input refused
 * has to ask for the fault first. An entry with no recognised certificate choice is neither
 * checked nor written.
 */
#include "imports/orccertificateform.h"

#include "core/localesettings.h"
#include "core/racefile.h"
#include "core/typedinput.h"
#include "core/zrg_datetime.h"

#include <QList>
#include <QLocale>

namespace {

// Caption and key of each grid row, in grid order. Callers count rows from 1, so row r is entry r
// - 1 here and also grid[r - 1] in the form. A row with an empty key is passed over when loading,
// storing and checking.
const char16_t* const kGridRows[OrcGridRows][2] = {
    {u"Windward-Leeward", u"Imsbrief_HandicapWindwardLeeward"},
    {u"Olympic", u"Imsbrief_HandicapOlympic"},
    {u"Circular Random", u"Imsbrief_HandicapCircularRandom"},
    {u"Non-Spinnaker", u""},
    {u"Ocean Course", u"Imsbrief_HandicapOceanCourse"},
    {u"Beat Angles", u"Imsbrief_AngleVariableUp"},
    {u"Beat", u"Imsbrief_HandicapVariableBeat"},
    {u"Reach 52", u"Imsbrief_HandicapVariable52"},
    {u"Reach 60", u"Imsbrief_HandicapVariable60"},
    {u"Reach 75", u"Imsbrief_HandicapVariable75"},
    {u"Reach 90", u"Imsbrief_HandicapVariable90"},
    {u"Reach 110", u"Imsbrief_HandicapVariable110"},
    {u"Reach 120", u"Imsbrief_HandicapVariable120"},
    {u"Reach 135", u"Imsbrief_HandicapVariable135"},
    {u"Reach 150", u"Imsbrief_HandicapVariable150"},
    {u"Run", u"Imsbrief_HandicapVariableRun"},
    {u"Gybe Angles ", u"Imsbrief_AngleVariableDown"},
};

bool ReadNumber(const QString& text, double& value)
{
    bool ok = false;
    QLocale c = QLocale::c();
    // By default the C locale accepts a comma as group separator and would read "1,234" as 1234.
    // Rejecting it makes such text fail instead of giving a number a thousand times too large.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    value = c.toDouble(DecimalPointForm(text), &ok);
    return ok;
}

} // namespace

QString OrcGridRowName(int row)
{
    // Rows outside the table, such as 0 or 18, give an empty string instead of an access beyond
    // the array.
    return row >= 1 && row <= OrcGridRows ? QString::fromUtf16(kGridRows[row - 1][0]) : QString();
}

QString OrcGridRowKey(int row)
{
    return row >= 1 && row <= OrcGridRows ? QString::fromUtf16(kGridRows[row - 1][1]) : QString();
}

QString DecimalPointForm(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QChar separator = LocaleDecimalSeparator();
    // With a comma as separator "0,75" becomes "0.75", while "1,2,3" is returned unchanged and
    // then fails to parse as a number.
    if (separator == u'.' || trimmed.count(separator) != 1)
        return trimmed;
    QString converted = trimmed;
    converted.replace(converted.indexOf(separator), 1, u'.');
    return converted;
}

QString OneDecimalForm(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("0");
    double value = 0;
    if (!ReadNumber(text, value))
        return text.trimmed();
    // Rounds to one decimal: "612.34" gives "612.3", and "612" gives "612.0".
    return QString::number(value, 'f', 1);
}

QString OrcControlSum(const std::array<QString, OrcWindSpeeds>& cells)
{
    double sum = 0;
    for (const QString& cell : cells) {
        double value = 0;
        // Empty or unreadable cells add nothing, so a row without any number sums to 0.0.
        if (ReadNumber(cell, value))
            sum += value;
    }
    // The cells are added unrounded and only the total is rounded. The text has no group
    // separators, so its single point is the only character replaced next. "612.3" then gets two
    // leading blanks; a text longer than seven characters is not cut.
    QString text = QString::number(sum, 'f', 1);
    text.replace(u'.', LocaleDecimalSeparator());
    return text.rightJustified(7, u' ');
}

TOrcCertificateForm LoadOrcCertificate(TData_RaceFile& rf, const QString& ID)
{
    const auto get = [&](const char* key) { return rf.Getkey(ID, QString::fromLatin1(key), 0, 0); };
    TOrcCertificateForm form;
    switch (rf.GetCertificateType(ID)) {
    case _IMSCertificate:
        form.certificate = QStringLiteral("ORCi");
        break;
    case _ClubCertificate:
        form.certificate = QStringLiteral("ORC Club");
        break;
    // Any other type leaves the certificate choice empty, which later makes StoreOrcCertificate
    // return without writing.
    default:
        break;
    }
    // Only the first letter counts, in either case. Anything but R or S, an empty value included,
    // shows as Cruiser and is written back as "C".
    const QString typ = get("Imsbrief_YachtTyp").trimmed().left(1).toUpper();
    form.typ = typ == u"R" ? QStringLiteral("Racer") : typ == u"S" ? QStringLiteral("Sportboat") : QStringLiteral("Cruiser");
    form.nat = get("Imsbrief_nat");
    form.fileID = get("Imsbrief_fileID");
    form.certno = get("Imsbrief_certnr");
    form.age = get("Imsbrief_baujahr");
    form.crew = get("Imsbrief_crwgt");
    const QString datum = get("Imsbrief_datum");
    const QString day = ExtractDateToken(datum);
    // Picks the parts by position from a year-first date: "2024-05-17" becomes "17.05.2024". A
    // token of any other length leaves the date empty.
    if (day.size() == 10)
        form.date = day.mid(8, 2) + u'.' + day.mid(5, 2) + u'.' + day.left(4);
    form.time = ExtractTimeToken(datum);
    form.da = get("Imsbrief_da");
    form.gph = get("Imsbrief_gp");
    form.ilcga = get("Imsbrief_ilcga");
    form.totOff = get("Imsbrief_tmfoff");
    form.totIn = get("Imsbrief_tmf");
    form.pltOff = get("Imsbrief_pltO");
    form.pldOff = get("Imsbrief_pldO");
    form.pltIn = get("Imsbrief_pltI");
    form.pldIn = get("Imsbrief_pldI");
    form.dhTot = get("Imsbrief_DHToT");
    form.dhTod = get("Imsbrief_DHToD");
    form.plt2h = get("Imsbrief_plt2h");
    form.pld2h = get("Imsbrief_pld2h");
    // The last index of the key counts from 1, the array from 0: Lo, Med and Hi are stored under
    // 1, 2 and 3.
    for (int k = 0; k < 3; ++k) {
        form.triOff[k] = rf.Getkey(ID, QStringLiteral("Imsbrief_TriNumOff"), 0, k + 1);
        form.triIn[k] = rf.Getkey(ID, QStringLiteral("Imsbrief_TriNumIn"), 0, k + 1);
    }
    for (int r = 1; r <= OrcGridRows; ++r) {
        const QString key = OrcGridRowKey(r);
        if (key.isEmpty())
            continue;
        for (int w = 0; w < OrcWindSpeeds; ++w)
            form.grid[r - 1][w] = rf.Getkey(ID, key, 0, w + 1);
    }
    form.bootsname = get("Bootsname");
    form.klasse = get("Bootsklasse");
    form.loa = get("Bootslaenge");
    return form;
}

void StoreOrcCertificate(TData_RaceFile& rf, const QString& ID, const TOrcCertificateForm& form)
{
    QString version;
    // The choice is settled before the first Setkey, so an unknown one leaves the entry wholly
    // untouched.
    if (form.certificate == u"ORCi")
        version = QStringLiteral("IMS1.1");
    else if (form.certificate == u"ORC Club")
        version = QStringLiteral("ORC1.1");
    else
        return;
    const auto set = [&](const char* key, const QString& value) { rf.Setkey(ID, QString::fromLatin1(key), 0, 0, value); };
    set("Imsbrief_Version", version);
    set("Imsbrief_YachtTyp", form.typ == u"Racer" ? QStringLiteral("R") : form.typ == u"Sportboat" ? QStringLiteral("S")
                                                                                                  : QStringLiteral("C"));
    set("Imsbrief_nat", form.nat);
    set("Imsbrief_fileID", form.fileID);
    set("Imsbrief_certnr", form.certno);
    set("Imsbrief_baujahr", form.age);
    set("Imsbrief_crwgt", DecimalPointForm(form.crew));
    QString datum;
    // The converter gets time before date, as in "14:30:00 17.05.2024". When it reports failure,
    // an empty value is written, replacing a date stored earlier.
    if (DateTimeTextToFileFormat(form.time + u' ' + form.date, datum) != 0)
        datum.clear();
    set("Imsbrief_datum", datum);
    set("Imsbrief_da", DecimalPointForm(form.da));
    set("Imsbrief_gp", OneDecimalForm(form.gph));
    set("Imsbrief_ilcga", OneDecimalForm(form.ilcga));
    set("Imsbrief_tmfoff", DecimalPointForm(form.totOff));
    set("Imsbrief_tmf", DecimalPointForm(form.totIn));
    // Time allowances keep their decimals, distance allowances get one.
    set("Imsbrief_pltO", DecimalPointForm(form.pltOff));
    set("Imsbrief_pldO", OneDecimalForm(form.pldOff));
    set("Imsbrief_pltI", DecimalPointForm(form.pltIn));
    set("Imsbrief_pldI", OneDecimalForm(form.pldIn));
    set("Imsbrief_DHToT", DecimalPointForm(form.dhTot));
    set("Imsbrief_DHToD", OneDecimalForm(form.dhTod));
    for (int k = 0; k < 3; ++k) {
        rf.Setkey(ID, QStringLiteral("Imsbrief_TriNumOff"), 0, k + 1, DecimalPointForm(form.triOff[k]));
        rf.Setkey(ID, QStringLiteral("Imsbrief_TriNumIn"), 0, k + 1, DecimalPointForm(form.triIn[k]));
    }
    for (int r = 1; r <= OrcGridRows; ++r) {
        const QString key = OrcGridRowKey(r);
        if (key.isEmpty())
            continue;
        // Empty cells are written as "0" by OneDecimalForm, so a blank grid row comes back as
        // zeros on the next load.
        for (int w = 0; w < OrcWindSpeeds; ++w)
            rf.Setkey(ID, key, 0, w + 1, OneDecimalForm(form.grid[r - 1][w]));
    }
    // Boat name, class and length belong to the entry and may already be filled in; the form only
    // supplies what is missing and never overwrites them.
    const auto setIfEmpty = [&](const char* key, const QString& value) {
        if (rf.Getkey(ID, QString::fromLatin1(key), 0, 0).isEmpty())
            set(key, value);
    };
    setIfEmpty("Bootsname", form.bootsname);
    setIfEmpty("Bootsklasse", form.klasse);
    setIfEmpty("Bootslaenge", form.loa);
}

QString OrcCertificateFault(const TOrcCertificateForm& form)
{
    // Mirrors the early return of StoreOrcCertificate: what won't be written needs no check.
    if (form.certificate != u"ORCi" && form.certificate != u"ORC Club")
        return QString();
    if (IsTypedTimeOutOfRange(form.time, true))
        return OutOfRangeTimeMessage(form.time, true);
    // Every value the handicap reads as a number, with the caption the dialog shows beside it.
    QList<std::pair<QString, QString>> numbers = {
        {form.crew, "Crew"},           {form.da, "DA"},
        {form.gph, "GP (ToD)"},        {form.ilcga, "ILC (ToD)"},
        {form.totOff, "ToT offshore"}, {form.totIn, "ToT inshore"},
        {form.pltOff, "PLT offshore"}, {form.pldOff, "PLD offshore"},
        {form.pltIn, "PLT inshore"},   {form.pldIn, "PLD inshore"},
        {form.dhTot, "Double handed ToT"}, {form.dhTod, "Double handed ToD"},
    };
    const char* triple[] = {"Lo", "Med", "Hi"};
    for (int k = 0; k < 3; ++k) {
        numbers.append({form.triOff[k], QStringLiteral("Triple offshore ") + QString::fromLatin1(triple[k])});
        numbers.append({form.triIn[k], QStringLiteral("Triple inshore ") + QString::fromLatin1(triple[k])});
    }
    for (int r = 1; r <= OrcGridRows; ++r)
        if (!OrcGridRowKey(r).isEmpty())
            for (const QString& cell : form.grid[r - 1])
                numbers.append({cell, OrcGridRowName(r)});
    // Blank values pass. The first bad one in list order is reported: single values, then triple
    // numbers, then the grid from the top. A grid fault names its row but not the wind speed.
    for (const auto& [text, caption] : numbers)
        if (!text.trimmed().isEmpty() && !IsTypedNumber(text))
            return NotANumberMessage(text) + QStringLiteral(" (") + caption + u')';
    return QString();
}
