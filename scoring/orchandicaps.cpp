/*
 * Reads single handicap values from a yacht's certificate in the race file and hands back only
 * numbers that pass a range check. The public functions turn a mode, or a course and wind, into a
 * key, an element index and limits, and CheckedValue does the reading and testing for them.
 * Failures leave through FailForYacht as an ERaceCalculationError, so callers get no sentinel
 * value to test for. Nothing is cached here: every call reads the race file again.
 */
#include "scoring/orchandicaps.h"

#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "scoring/enginemessages.h"
#include "scoring/racecalculationerror.h"

namespace {

// The message's yacht: the entry's nation and sail number in their fixed-width form, in quotes.
QString QuotedYacht(TData_RaceFile& rf, const QString& ID)
{
    return Quoted(rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0));
}

// The yacht is appended directly, so each text has to end with its own separating space. Being
// noreturn, it lets callers go on without a return value for the failed case.
[[noreturn]] void FailForYacht(TData_RaceFile& rf, const QString& ID, const char* text)
{
    throw ERaceCalculationError(QString::fromLatin1(text) + QuotedYacht(rf, ID));
}

// Called before a value is read, so that a yacht without a certificate is reported with E:504 and
// not as having one bad value.
void RequireAnyCertificate(TData_RaceFile& rf, const QString& ID)
{
    if (rf.GetCertificateType(ID) == _NoCertificate)
        FailForYacht(rf, ID, "[E:504] No (valid) certificate for yacht ");
}

// The value at the address when it is a number inside [lo, hi]; otherwise the message's error.
float CheckedValue(TData_RaceFile& rf, const QString& ID, const QString& key, int idx1, float lo, float hi,
                   const char* error)
{
    float value = 0;
    // The range test is written as a negated "inside" so that NaN, which fails every comparison,
    // is rejected too. Both limits themselves are accepted.
    if (TextToSingle(rf.Getkey(ID, key, idx1, 0), value) != 0 || !(value >= lo && value <= hi))
        FailForYacht(rf, ID, error);
    return value;
}

// Just below the largest float, so as a limit it lets ordinary finite values through but still
// stops infinities.
constexpr float kUnbounded = 3.4e38f;

// Each key holds both kinds of coefficient side by side: firstElement 1 covers elements 1 to 3 and
// firstElement 4 covers 4 to 6, one per wind. Course 1, wind 2 with firstElement 4 therefore reads
// element 6 of "Imsbrief_TriNumIn".
float TripleNumber(TData_RaceFile& rf, const QString& ID, int Course, int Wind, int firstElement)
{
    RequireAnyCertificate(rf, ID);
    // Has to come before the key is chosen, because the choices below treat every course other
    // than 0 as inshore.
    if (Course != 0 && Course != 1)
        throw ERaceCalculationError(
            QStringLiteral("[E:552] Doubled-Handed cannot be combinde with TripleNumber scoring."));
    const char* error = Course == 0 ? "[E:548] Invalid WL-TriNum-TMF in ORCint certificate "
                                    : "[E:549] Invalid CR-TriNum-TMF in ORCint certificate ";
    // A wind outside low, medium and high addresses nothing and so fails like a missing value.
    if (Wind < 0 || Wind > 2)
        FailForYacht(rf, ID, error);
    const QString key = Course == 0 ? QStringLiteral("Imsbrief_TriNumOff") : QStringLiteral("Imsbrief_TriNumIn");
    return CheckedValue(rf, ID, key, firstElement + Wind, 0.001f, 1000.0f, error);
}

} // namespace

// Mode 3 has no meaning of its own here and falls through to the offshore factor, unlike in
// ORCTimeOnDistanceHandicap.
float ORCTimeOnTimeHandicap(TData_RaceFile& rf, const QString& ID, bool /*Flag*/, int Mode)
{
    RequireAnyCertificate(rf, ID);
    if (Mode == 2)
        return CheckedValue(rf, ID, QStringLiteral("Imsbrief_DHToT"), 0, 0.1f, 50.0f,
                            "[E:509]Invalid doublehanded handicap in ORC certificate of yacht ");
    if (Mode == 1)
        return CheckedValue(rf, ID, QStringLiteral("Imsbrief_tmf"), 0, 0.01f, 100.0f,
                            "[E:502] Invalid TMF inshore for yacht ");
    return CheckedValue(rf, ID, QStringLiteral("Imsbrief_tmfoff"), 0, 0.01f, 100.0f,
                        "[E:503] Invalid TMF offshore for yacht ");
}

float ORCTimeOnDistanceHandicap(TData_RaceFile& rf, const QString& ID, bool /*Flag*/, int Mode)
{
    RequireAnyCertificate(rf, ID);
    // The lower limit of 10 keeps zero and negative allowances from callers: a GPH of 9.5 raises
    // E:501, while 10 passes.
    switch (Mode) {
    case 2:
        return CheckedValue(rf, ID, QStringLiteral("Imsbrief_DHToD"), 0, 10.0f, kUnbounded,
                            "[E:509]Invalid doublehanded handicap in ORC certificate of yacht ");
    case 1:
        return CheckedValue(rf, ID, QStringLiteral("Imsbrief_ilcga"), 0, 10.0f, kUnbounded,
                            "[E:500] Invalid ILC for yacht ");
    case 3: // a length, shown and grouped by, never divided by
        return CheckedValue(rf, ID, QStringLiteral("Imsbrief_CDL"), 0, -kUnbounded, kUnbounded,
                            "[E:500] Invalid CDL for yacht ");
    default:
        return CheckedValue(rf, ID, QStringLiteral("Imsbrief_gp"), 0, 10.0f, kUnbounded,
                            "[E:501] Invalid GP for yacht ");
    }
}

void ORCPerformanceLine(TData_RaceFile& rf, const QString& ID, bool /*Flag*/, int Mode, float& PLT, float& PLD)
{
    // Cleared before the certificate check, which may already throw, so the caller's variables
    // never keep another yacht's line.
    PLT = 0;
    PLD = 0;
    RequireAnyCertificate(rf, ID);
    const char* timeKey = Mode == 2 ? "Imsbrief_plt2h" : Mode == 1 ? "Imsbrief_pltI" : "Imsbrief_pltO";
    const char* distanceKey = Mode == 2 ? "Imsbrief_pld2h" : Mode == 1 ? "Imsbrief_pldI" : "Imsbrief_pldO";
    // Shared by both reads, so the message does not tell which coefficient failed.
    const char* error = "[E:523] Invalid PLS data for yacht ";
    // Both are assigned only once both are read, so a failure leaves the pair at 0.
    const float t = CheckedValue(rf, ID, QString::fromLatin1(timeKey), 0, -kUnbounded, kUnbounded, error);
    const float d = CheckedValue(rf, ID, QString::fromLatin1(distanceKey), 0, -kUnbounded, kUnbounded, error);
    PLT = t;
    PLD = d;
}

float ORCTripleNumberToT(TData_RaceFile& rf, const QString& ID, bool /*Flag*/, int Course, int Wind)
{
    return TripleNumber(rf, ID, Course, Wind, 1);
}

float ORCTripleNumberToD(TData_RaceFile& rf, const QString& ID, bool /*Flag*/, int Course, int Wind)
{
    return TripleNumber(rf, ID, Course, Wind, 4);
}

// The mode selects the element of one common key, 1 or 2. There is no certificate check first, so
// a yacht without one fails only if the value itself is unusable.
float ORCNonSpiHandicap(TData_RaceFile& rf, const QString& ID, int Mode)
{
    if (Mode == 1)
        return CheckedValue(rf, ID, QStringLiteral("Imsbrief_HandicapNonSpi"), 1, 0.001f, 1000.0f,
                            "[E:548-1] Invalid NON Spi NW TOT in ORCint certificate ");
    return CheckedValue(rf, ID, QStringLiteral("Imsbrief_HandicapNonSpi"), 2, 0.001f, 1000.0f,
                        "[E:548-2] Invalid NON Spi NW TOT in in ORCint certificate ");
}

void InstallOrcHandicapSort()
{
    // The lambda catches nothing, so an entry with an unusable value throws out of the sort
    // function into whoever called it.
    SetOrcHandicapSortFunction([](TData_RaceFile& rf, const QString& ID, int mode) -> double {
        return ORCTimeOnDistanceHandicap(rf, ID, true, mode);
    });
}
