#include "scoring/racesettings.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/racelist.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/calculationmodes.h"
#include "scoring/pointsystems.h"
#include "scoring/racecalculationerror.h"
#include "scoring/raceevaluation.h"

#include <algorithm>
#include <utility>

namespace {

const QChar kQuote = u'"';
constexpr int kSecondsPerDay = 86400;

QString InRace(int race)
{
    return QStringLiteral(" in race ") + QString::number(race);
}

QString Quoted(const QString& value)
{
    return kQuote + value + kQuote;
}

// A race switch: only "Y" and "N" count; the message names the option and ends with the race, or
// without a race for a regatta switch (race 0).
bool ReadSwitch(TData_RaceFile& rf, const QString& key, int race, const QString& message)
{
    const QString value = rf.Getkey(kStammdaten, key, race, 0);
    bool on = false;
    if (TextToYesNo(value, on) != 0)
        throw ERaceCalculationError(message + Quoted(value) + (race > 0 ? InRace(race) : QString()));
    return on;
}

// A text of one to six digits, optionally followed by a point and zeros (the points factor is "1.00"
// nearly always), as TextToSingle reads it under any decimal separator; false for every other text,
// which TextToSingle reads.
bool PlainWholeNumber(QStringView text, float& value)
{
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.first(point);
    int number = 0;
    if (whole.size() > 6 || !ReadPlainDigits(whole, number))
        return false;
    if (point >= 0) {
        const QStringView zeros = text.sliced(point + 1);
        if (zeros.isEmpty() || !std::all_of(zeros.begin(), zeros.end(), [](QChar c) { return c == u'0'; }))
            return false;
    }
    value = float(number);
    return true;
}

// A time of day (single-day race) or a date and time, in seconds; false when it cannot be read.
bool ReadClockTime(const QString& text, bool singleDay, int& seconds)
{
    seconds = 0;
    if (!singleDay)
        return IsClockReading(text) && DateTimeTextToSeconds(text, seconds) == 0;
    // A one-day regatta reads the time of day alone; a minus sign in front of it, or a dated time past
    // midnight, is still a mistake and not the day after.
    const QString time = ExtractTimeToken(text);
    if (HasNegativeNumber(text) || !IsClockReading(time))
        return false;
    int day, month, year, hour, minute, second;
    if (!ExtractDateToken(text).isEmpty() && ParseDateTimeParts(time, day, month, year, hour, minute, second) == 0
        && hour >= 24)
        return false;
    return TimeTextToSeconds(time, seconds) == 0;
}

// The accepted status equal to `status` (the empty text for none), or null when it is none of them.
// Rows share the list's texts instead of each making its own.
// The accepted statuses, none (the empty text) first. "NSC" (did not sail the course) is offered by
// the race window and scored as "DNF". Literals: rows copy these texts for every race, and a literal's
// copy counts no references.
const std::array<QString, kAcceptedStatusCount>& AcceptedStatuses()
{
    static const std::array<QString, kAcceptedStatusCount> accepted = {
        QString(),             QStringLiteral("DNC"), QStringLiteral("DNS"), QStringLiteral("OCS"),
        QStringLiteral("UFD"), QStringLiteral("ZFP"), QStringLiteral("BFD"), QStringLiteral("DNF"),
        QStringLiteral("NSC"), QStringLiteral("RAF"), QStringLiteral("RET"), QStringLiteral("SCP"),
        QStringLiteral("DPI"), QStringLiteral("DSQ"), QStringLiteral("DNE"), QStringLiteral("DGM"),
        QStringLiteral("RDG")};
    return accepted;
}

// The place of `status` among the accepted statuses, -1 for any other text. Every yacht's status of
// every race is looked up: most have none, the others three letters, compared in place.
int AcceptedStatusIndex(QStringView status)
{
    if (status.isEmpty())
        return 0;
    if (status.size() != 3)
        return -1;
    const std::array<QString, kAcceptedStatusCount>& accepted = AcceptedStatuses();
    for (std::size_t i = 1; i < accepted.size(); ++i) {
        const QChar* code = accepted[i].constData();
        if (code[0] == status[0] && code[1] == status[1] && code[2] == status[2])
            return int(i);
    }
    return -1;
}

bool IsOneCharacter(QStringView text, char16_t c)
{
    return text.size() == 1 && text.front() == QChar(c);
}

// A stored "Y" as 1 and "N" as 0, as TextToYesNo reads them; -1 for every other text.
int PlainYesNo(QStringView text)
{
    return IsOneCharacter(text, u'Y') ? 1 : IsOneCharacter(text, u'N') ? 0 : -1;
}

// A stored "Y" or "N" as TextToYesNo reads it; other texts go through TextToYesNo itself.
int ViewToYesNo(QStringView text, bool& value)
{
    if (const int plain = PlainYesNo(text); plain >= 0) {
        value = plain == 1;
        return 0;
    }
    return TextToYesNo(text.toString(), value);
}

// "RDGa", "RDGb" or "RDGc" as its redress mode; -1 for every other text.
int RedressModeOf(QStringView type)
{
    if (type == QLatin1StringView("RDGa"))
        return _RDGa;
    if (type == QLatin1StringView("RDGb"))
        return _RDGb;
    if (type == QLatin1StringView("RDGc"))
        return _RDGc;
    return -1;
}

bool IsKnownScoringType(const QString& type)
{
    using namespace ScoringType;
    static const QStringList known = {Class, Yardstick, YardstickOeSV, BAZ, IRC, TCF, Catstick, DH, ORC, IMS};
    return known.contains(type);
}

QString OfYacht(const QString& label)
{
    return QStringLiteral(" of yacht ") + Quoted(label);
}

// The row's values decoded for the series, or null: then every value is read as text.
const RowRaceValues* Decoded(const RaceEvaluationContext& c, int rowIndex)
{
    return c.raceValues ? c.raceValues + rowIndex : nullptr;
}

// A row's yacht as the messages name it, read only when a message needs it.
struct LazyYacht {
    TData_RaceFile& rf;
    const QString& ID;
    QString operator()() const { return YachtLabel(rf, ID); }
};

void ReadStatus(TData_RaceFile& rf, RaceEvaluationContext& c, int rowIndex, wErgInhType& row, const LazyYacht& yacht)
{
    if (!c.Participates(rf, rowIndex, row.ID)) {
        row.status = RaceStatus::NimmtNichtTeil;
        ++c.notTakingPart;
        return;
    }
    const RowRaceValues* decoded = Decoded(c, rowIndex);
    const QString* status = decoded && decoded->status > 0 ? &AcceptedStatuses()[decoded->status - 1u] : nullptr;
    if (!status) {
        const QStringView stored = c.RowView(rf, rowIndex, row.ID, RowKey::Status, c.race, 0);
        const int accepted = AcceptedStatusIndex(stored);
        status = accepted < 0 ? nullptr : &AcceptedStatuses()[std::size_t(accepted)];
        if (!status)
            throw ERaceCalculationError(QStringLiteral("[E:657] Invalid status value ") + Quoted(stored.toString())
                                        + OfYacht(yacht()) + InRace(c.race));
    }
    if (!status->isEmpty() || !row.status.isEmpty()) // most rows have none, and a fresh row has none yet
        row.status = *status;
    if (row.status == RaceStatus::DNS)
        ++c.dnsRows;
    else if (row.status == RaceStatus::DNC)
        ++c.dncRows;
}

void ReadRedressAndDiscardable(TData_RaceFile& rf, RaceEvaluationContext& c, int rowIndex, wErgInhType& row,
                               const LazyYacht& yacht)
{
    row.RDGMode = _KeinRDG;
    const RowRaceValues* decoded = Decoded(c, rowIndex);
    if (row.status == RaceStatus::RDG && decoded && decoded->redress >= 0) {
        row.RDGMode = RDGModeType(decoded->redress);
    } else if (row.status == RaceStatus::RDG) {
        const QStringView type = c.RowView(rf, rowIndex, row.ID, RowKey::RedressType, c.race, 0);
        const int mode = RedressModeOf(type);
        if (mode < 0)
            throw ERaceCalculationError(QStringLiteral("[E:658] Invalid RDG mode ") + Quoted(type.toString()) + OfYacht(yacht())
                                        + InRace(c.race));
        row.RDGMode = RDGModeType(mode);
    }
    // A disqualification that may not be excluded (DNE, DGM) always counts.
    if (!c.raceDiscardable || row.status == QLatin1StringView("DNE") || row.status == QLatin1StringView("DGM")) {
        row.flag_discardable = false;
    } else if (decoded && decoded->discardable >= 0) {
        row.flag_discardable = decoded->discardable == 1;
    } else {
        const QStringView value = c.RowView(rf, rowIndex, row.ID, RowKey::Discardable, c.race, 0);
        bool discardable = true;
        if (ViewToYesNo(value, discardable) != 0)
            throw ERaceCalculationError(QStringLiteral("[E:659] Invalid boolean value ") + Quoted(value.toString())
                                        + QStringLiteral(" in `discardable\u00B4 option") + OfYacht(yacht())
                                        + InRace(c.race));
        row.flag_discardable = discardable;
    }
}

// The finish of a row that has one; false when the place or time cannot be read.
bool ReadFinish(TData_RaceFile& rf, RaceEvaluationContext& c, int rowIndex, wErgInhType& row, bool& isTime,
                QString& text)
{
    isTime = !(c.classOnly || c.kangarooStart);
    if (!isTime) {
        text = c.RowText(rf, rowIndex, row.ID, RowKey::FinishPlace, c.race);
        int place = 0;
        // The race window and the correction dialog store no place as an empty text and read "0" as no
        // place too, so "0" is a missing place here as well; below 0 it is no place at all.
        if (TextToInteger(text, place) != 0 || place == 0)
            return false;
        if (place < 0)
            throw ERaceCalculationError(QStringLiteral("[E:660] Invalid finishing rank ") + Quoted(text)
                                        + OfYacht(YachtLabel(rf, row.ID)) + InRace(c.race));
        row.gesZeit = place;
        return true;
    }
    const RowRaceValues* decoded = Decoded(c, rowIndex);
    if (decoded && decoded->finishTime == RowRaceValues::kNoFinishTime)
        return false; // no time, which no reading makes one of: `text` stays empty
    if (c.singleDay && decoded && decoded->finishTime >= 0) {
        row.gesZeit = decoded->finishTime;
        return true;
    }
    const QStringView stored = c.RowView(rf, rowIndex, row.ID, RowKey::FinishTime, c.race, 0);
    int finish = 0;
    // The plain "hh:mm:ss" of a one-day race reads the same by the quick path.
    if (!c.singleDay || !PlainClockTimeToSeconds(stored, finish)) {
        text = stored.toString();
        if (!ReadClockTime(text, c.singleDay, finish))
            return false;
    }
    row.gesZeit = finish;
    return true;
}

// What becomes of a row whose place or time cannot be read.
void MissingFinish(RaceEvaluationContext& c, wErgInhType& row, bool isTime, const QString& text,
                   const LazyYacht& yacht)
{
    if (row.status == RaceStatus::RDG) {
        row.flag_StatusOnlyNoTimes = true; // redress without a finish scores by its redress only
        ++c.statusOnlyRows;
    } else if (c.preliminary) {
        row.status = RaceStatus::NochNichtDurchsZiel;
        ++c.notFinishedRows;
    } else if (c.assumeA9) {
        row.status = RaceStatus::NimmtNichtTeil;
        row.flag_StatusOnlyNoTimes = true;
        ++c.notTakingPart;
        ++c.statusOnlyRows;
    } else if (isTime) {
        throw ERaceCalculationError(QStringLiteral("[E:661] Invalid finishing time ") + Quoted(text) + OfYacht(yacht())
                                    + InRace(c.race));
    } else {
        throw ERaceCalculationError(QStringLiteral("[E:660] Invalid finishing rank ") + Quoted(text) + OfYacht(yacht())
                                    + InRace(c.race));
    }
}

void ElapsedTime(TData_RaceFile& rf, const RaceEvaluationContext& c, int rowIndex, wErgInhType& row,
                 const LazyYacht& yacht)
{
    const bool finishingTimes = c.mode == CalculationMode::FinishingTimes;
    int start = finishingTimes ? 0 : c.YachtStart(rf, rowIndex, row.ID);
    int finish = row.gesZeit;
    if (c.singleDay) {
        // Nearly always times of the day already: the division only for any other.
        if (start < 0 || start >= kSecondsPerDay)
            start %= kSecondsPerDay;
        if (finish < 0 || finish >= kSecondsPerDay)
            finish %= kSecondsPerDay;
    }
    row.gesZeit = CheckedSubtract(finish, start, QStringLiteral("elapsed time"));
    if (row.gesZeit < 0)
        throw ERaceCalculationError(QStringLiteral("[E:662] Elapsed time is negative for yacht ") + Quoted(yacht())
                                    + InRace(c.race));
}

void TimeCorrection(TData_RaceFile& rf, RaceEvaluationContext& c, int rowIndex, wErgInhType& row,
                    const LazyYacht& yacht)
{
    row.timecorrection = 0;
    const RowRaceValues* decoded = Decoded(c, rowIndex);
    if (decoded && decoded->noCorrection)
        return;
    const QString stored = c.RowView(rf, rowIndex, row.ID, RowKey::TimeCorrection, c.race, 0).toString();
    QString text = stored.toUpper();
    // A "Y" makes it a correction in yardstick points, which the yardstick scoring applies.
    if (text.isEmpty() || text.contains(u'Y'))
        return;
    const qsizetype percent = text.indexOf(u'%');
    if (percent >= 0)
        text[percent] = u' ';
    float correction = 0;
    if (TextToSingle(text, correction) != 0)
        throw ERaceCalculationError(QStringLiteral("[E:663] Invalid time correction value/percentage ") + Quoted(stored)
                                    + OfYacht(yacht()) + InRace(c.race));
    row.timecorrection = correction;
    const QString what = QStringLiteral("corrected elapsed time");
    if (percent >= 0) {
        row.gesZeit = RoundHalvesUp(double(row.gesZeit) * double(correction) / 100.0, what);
        row.timecorrectionLetter = QStringLiteral("%");
    } else {
        row.gesZeit = RoundHalvesUp(double(row.gesZeit) + double(correction), what);
        row.timecorrectionLetter = QStringLiteral("s");
    }
}

void MarksToGo(TData_RaceFile& rf, RaceEvaluationContext& c, int rowIndex, wErgInhType& row, const LazyYacht& yacht)
{
    const RowRaceValues* decoded = Decoded(c, rowIndex);
    if (decoded && decoded->noMarks) {
        row.tonne = 0; // the key's default: finished, which needs no check
        return;
    }
    const QStringView view = c.RowView(rf, rowIndex, row.ID, RowKey::MarksToGo, c.race, 0);
    if (view == QLatin1StringView("0")) {
        row.tonne = 0; // the key's default: finished, which needs no check
        return;
    }
    const QString stored = view.toString();
    QString text = TrimBlanks(stored);
    if (text.isEmpty())
        text = QStringLiteral("0");
    int marks = 0;
    row.tonne = TextToInteger(text, marks) == 0 && marks >= 0 && marks <= 49 ? marks : -1;
    if (c.scoringAtMarks) {
        if (row.tonne == -1)
            throw ERaceCalculationError(QStringLiteral("[E:664] Invalid mark [0..49] ") + Quoted(stored)
                                        + QStringLiteral(" for yacht ") + Quoted(yacht()) + InRace(c.race));
    } else if (row.tonne != 0) {
        throw ERaceCalculationError(QStringLiteral("[E:665] There is a mark ") + Quoted(stored)
                                    + QStringLiteral(" noted for yacht ") + Quoted(yacht()) + InRace(c.race)
                                    + QStringLiteral(". Change the race settings to allow scoring at marks."));
    }
}

// The row of a yacht that sails the race without status, with a plain finishing time of a one-day
// race, no time correction and no marks to go, as most rows are: the values the steps below give it,
// from the decoded values and integers alone. False, with the row untouched, for every other row and
// for one whose reading would fail; the steps below then read it.
bool ReadPlainRow(const RaceEvaluationContext& c, int rowIndex, wErgInhType& row)
{
    int elapsed = 0;
    bool discardable = false;
    if (!row.status.isEmpty() || !PlainRaceRow(c, rowIndex, elapsed, discardable))
        return false;
    row.RDGMode = _KeinRDG;
    row.flag_discardable = discardable;
    row.flag_StatusOnlyNoTimes = false;
    row.gesZeit = elapsed;
    row.timecorrection = 0;
    row.tonne = 0;
    return true;
}

void ReadRow(TData_RaceFile& rf, RaceEvaluationContext& c, int rowIndex, wErgInhType& row)
{
    if (ReadPlainRow(c, rowIndex, row))
        return;
    const LazyYacht yacht{rf, row.ID};
    ReadStatus(rf, c, rowIndex, row, yacht);
    ReadRedressAndDiscardable(rf, c, rowIndex, row, yacht);
    row.flag_StatusOnlyNoTimes = IsStatusOnly(row.status);
    if (row.flag_StatusOnlyNoTimes)
        ++c.statusOnlyRows;

    if (!row.flag_StatusOnlyNoTimes) {
        bool isTime = true;
        QString text;
        if (!ReadFinish(rf, c, rowIndex, row, isTime, text)) {
            row.gesZeit = -1;
            MissingFinish(c, row, isTime, text, yacht);
        } else if (isTime) {
            ElapsedTime(rf, c, rowIndex, row, yacht);
            if (c.mode != CalculationMode::FinishingTimes)
                TimeCorrection(rf, c, rowIndex, row, yacht);
        }
    }
    if (!row.flag_StatusOnlyNoTimes && row.status != RaceStatus::NochNichtDurchsZiel)
        MarksToGo(rf, c, rowIndex, row, yacht);

    if (row.flag_StatusOnlyNoTimes || row.status == RaceStatus::NochNichtDurchsZiel) {
        row.tonne = 0;
        row.timecorrection = 0;
        row.timecorrectionLetter.clear();
    }
    if (row.flag_StatusOnlyNoTimes) {
        row.gesZeit = -1;
        row.berZeit = -1;
    }
}

} // namespace

const QString* AcceptedStatusOfDecoded(std::uint8_t decodedStatus)
{
    const std::array<QString, kAcceptedStatusCount>& accepted = AcceptedStatuses();
    if (decodedStatus == 0 || decodedStatus > accepted.size())
        return nullptr;
    return &accepted[decodedStatus - 1];
}

bool PlainRaceRow(const RaceEvaluationContext& c, int rowIndex, int& elapsed, bool& discardable)
{
    return PlainRaceRows(c).Read(rowIndex, elapsed, discardable);
}

void ReadRaceRow(TData_RaceFile& rf, RaceEvaluationContext& c, int rowIndex, wErgInhType& row)
{
    AtCalculationPlace([&] { return CalculationPlace(c.groupID, c.race, YachtLabel(rf, row.ID)); },
                       [&] { ReadRow(rf, c, rowIndex, row); });
}

bool IsStatusOnly(const QString& status)
{
    return !status.isEmpty() && status != QLatin1StringView("ZFP") && status != QLatin1StringView("SCP") && status != QLatin1StringView("DPI") && status != RaceStatus::RDG;
}

int RaceEvaluationContext::YachtStart(TData_RaceFile& rf, int rowIndex, const QString& ID) const
{
    if (!inputs)
        throw EInternalCalculationError(QStringLiteral("start times asked before the race settings were read"));
    int start = 0;
    if (inputs->starts.PlainStartTime(rowIndex, race, singleDay, start))
        return start;
    return inputs->starts.YachtStartTime(rf, rowIndex, ID, race, singleDay, groupID.isEmpty());
}

namespace {

const QString& RowKeyName(RowKey key)
{
    static const std::array<QString, int(RowKey::Count)> names = {
        QStringLiteral("ParticipationsOfYacht"), QStringLiteral("Status"),   QStringLiteral("RDG-Type"),
        QStringLiteral("StreichenErlaubt"),      QStringLiteral("Zielplatz"), QStringLiteral("Zielzeit"),
        QStringLiteral("Zeitkorr"),              QStringLiteral("TonnenBisZumZiel")};
    return names[std::size_t(key)];
}

} // namespace

const QString& RaceEvaluationContext::RowText(TData_RaceFile& rf, int rowIndex, const QString& ID, RowKey key, int idx1)
{
    if (!inputs || rowIndex < 0 || rowIndex >= inputs->rowCount)
        throw EInternalCalculationError(QStringLiteral("row %1 outside the race's entries").arg(rowIndex));
    return rf.GetkeyElement(inputs->Handle(rowIndex, key), ID, RowKeyName(key), idx1);
}

QStringView RaceEvaluationContext::RowView(TData_RaceFile& rf, int rowIndex, const QString& ID, RowKey key, int idx1,
                                           int idx2)
{
    if (!inputs || rowIndex < 0 || rowIndex >= inputs->rowCount)
        throw EInternalCalculationError(QStringLiteral("row %1 outside the race's entries").arg(rowIndex));
    if (idx2 == 0 && idx1 == race && raceIndex >= 0 && inputs->revision == rf.MemIniFile.Revision()) {
        const std::uint8_t read = inputs->ReadKey(rf, rowIndex, ID, key);
        if (read == 2)
            return {}; // refused, as Getkey gives it after the store's message
        if (read == 1)
            return inputs->View(raceIndex, rowIndex, key);
    }
    return rf.GetkeyView(inputs->Handle(rowIndex, key), ID, RowKeyName(key), idx1, idx2);
}

TData_RaceFile::KeyHandle& SeriesRaceInputs::Handle(int row, RowKey key)
{
    if (m_keys.empty())
        m_keys.resize(std::size_t(rowCount));
    return m_keys[std::size_t(row)][std::size_t(key)];
}

std::uint8_t SeriesRaceInputs::ReadKey(TData_RaceFile& rf, int row, const QString& ID, RowKey key)
{
    constexpr std::size_t keyCount = std::size_t(RowKey::Count);
    if (valuesRead.empty()) {
        values.resize(std::size_t(rowCount) * keyCount * std::size_t(races.size()));
        valuesRead.resize(std::size_t(rowCount) * keyCount, 0);
    }
    std::uint8_t& read = valuesRead[std::size_t(row) * keyCount + std::size_t(key)];
    if (read == 0) {
        QStringView* first = values.data() + std::size_t(row) * keyCount + std::size_t(key);
        read = rf.GetkeyElementViews(Handle(row, key), ID, RowKeyName(key), races, first,
                                     qsizetype(std::size_t(rowCount) * keyCount))
                   ? 1
                   : 2;
    }
    return read;
}

namespace {

constexpr RowKey kDecodedKeys[] = {RowKey::Status,     RowKey::RedressType,    RowKey::Discardable,
                                   RowKey::FinishTime, RowKey::TimeCorrection, RowKey::MarksToGo};
constexpr qsizetype kDecodedKeyCount = qsizetype(std::size(kDecodedKeys));

// Whether the decoded value of `key` leaves its reading to the text.
bool ReadAsText(const RowRaceValues& v, RowKey key)
{
    switch (key) {
    case RowKey::Status: return v.status == 0;
    case RowKey::RedressType: return v.redress < 0;
    case RowKey::Discardable: return v.discardable < 0;
    case RowKey::FinishTime: return v.finishTime == -1;
    case RowKey::TimeCorrection: return !v.noCorrection;
    case RowKey::MarksToGo: return !v.noMarks;
    default: return true;
    }
}

bool SameDecoded(const RowRaceValues& a, const RowRaceValues& b)
{
    return a.finishTime == b.finishTime && a.status == b.status && a.discardable == b.discardable
           && a.redress == b.redress && a.noCorrection == b.noCorrection && a.noMarks == b.noMarks;
}

} // namespace

bool SeriesRaceInputs::DecodedKeyNamed(QStringView name, RowKey& key)
{
    for (const RowKey k : kDecodedKeys) {
        if (IniDocument::SameKey(name, RowKeyName(k))) {
            key = k;
            return true;
        }
    }
    return false;
}

bool SeriesRaceInputs::DecodeRow(TData_RaceFile& rf, int row, const QString& ID, std::vector<QStringView>& views)
{
    const std::size_t rows = std::size_t(rowCount);
    constexpr qsizetype keyCount = kDecodedKeyCount;
    bool read = true;
    bool redressRead = false;
    for (qsizetype k = 0; read && k < keyCount; ++k) {
        const RowKey key = kDecodedKeys[k];
        if (key == RowKey::RedressType) {
            // Only a row with redress in some race reads its type: most have none.
            bool redress = false;
            for (qsizetype i = 0; !redress && i < races.size(); ++i)
                redress = views[std::size_t(i * keyCount)] == QLatin1StringView("RDG"); // the status
            if (!redress)
                continue;
            redressRead = true;
        }
        TData_RaceFile::KeyHandle handle; // read once: the decoded values are kept, not the handle
        read = rf.GetkeyElementViews(handle, ID, RowKeyName(key), races, views.data() + k, keyCount);
    }
    if (!read)
        return false; // refused by the store, which said so: the race reads give its answer
    for (int i = 0; i < int(races.size()); ++i) {
        const QStringView* v = views.data() + i * keyCount;
        RowRaceValues& d = decoded[std::size_t(i) * rows + std::size_t(row)];
        d = RowRaceValues();
        d.status = std::uint8_t(AcceptedStatusIndex(v[0]) + 1);
        d.redress = std::int8_t(redressRead ? RedressModeOf(v[1]) : -1);
        d.discardable = std::int8_t(PlainYesNo(v[2]));
        int finish = 0;
        if (v[3].isEmpty())
            d.finishTime = RowRaceValues::kNoFinishTime;
        else if (PlainClockTimeToSeconds(v[3], finish))
            d.finishTime = finish;
        d.noCorrection = v[4].isEmpty();
        d.noMarks = IsOneCharacter(v[5], u'0');
    }
    return true;
}

void SeriesRaceInputs::DecodeValues(TData_RaceFile& rf, const QStringList& entryIDs)
{
    const std::size_t rows = std::size_t(rowCount);
    decoded.assign(std::size_t(races.size()) * rows, RowRaceValues());
    // One entry's views at a time, [race index][key]: the decoded values are all that is kept.
    std::vector<QStringView> views(std::size_t(races.size() * kDecodedKeyCount));
    m_everyRowRead = true;
    for (int row = 0; row < int(rows); ++row) {
        if (!starts.Participation().Holds(row))
            m_everyRowRead = false;
        // A blank ID is read the long way, where the store reports it as often as it is read.
        const QString& ID = entryIDs[row];
        if (IsBlankText(ID)) {
            m_everyRowRead = false;
            continue;
        }
        if (!DecodeRow(rf, row, ID, views))
            m_everyRowRead = false;
    }
}

bool SeriesRaceInputs::TakeInChangedRow(TData_RaceFile& rf, int row, const QString& ID, RowKey key)
{
    if (row < 0 || row >= rowCount || decoded.empty() || IsBlankText(ID))
        return false;
    const std::size_t rows = std::size_t(rowCount);
    std::vector<RowRaceValues> before(std::size_t(races.size()));
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = decoded[i * rows + std::size_t(row)];
    std::vector<QStringView> views(std::size_t(races.size() * kDecodedKeyCount));
    if (!DecodeRow(rf, row, ID, views))
        return false;
    for (std::size_t i = 0; i < before.size() && i < plainRaces.size(); ++i) {
        const RowRaceValues& now = decoded[i * rows + std::size_t(row)];
        if (!SameDecoded(before[i], now) || ReadAsText(before[i], key) || ReadAsText(now, key))
            plainRaces[i].made = false;
    }
    return true;
}

void SeriesRaceInputs::BringToRevision(quint64 present)
{
    // The views point into values the store may have read again.
    values.clear();
    valuesRead.clear();
    revision = present;
}

SeriesRaceInputs::SeriesRaceInputs(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& seriesRaces)
    : starts(rf, entryIDs, seriesRaces),
      races(seriesRaces),
      rowCount(int(entryIDs.size())),
      revision(rf.MemIniFile.Revision())
{
    std::vector<char> numberSeen(8192, 0);
    entryNumbers.reserve(entryIDs.size());
    distinctEntryNumbers = true;
    for (const QString& ID : entryIDs) {
        const int number = StatusSortKeyNumber(ID);
        entryNumbers.push_back(number);
        if (std::exchange(numberSeen[std::size_t(number)], char(1)))
            distinctEntryNumbers = false;
    }
    // Race numbers from the race lists are positive; anything else is read race by race.
    if (std::any_of(races.begin(), races.end(), [](int r) { return r < 0; })) {
        races.clear();
        return;
    }
    for (int i = 0; i < int(races.size()); ++i) {
        const std::size_t race = std::size_t(races[i]);
        if (race > std::size_t(MaxRaces))
            continue; // beyond every race list: looked up in the list
        if (m_indexOfRace.size() <= race)
            m_indexOfRace.resize(race + 1, -1);
        if (m_indexOfRace[race] < 0)
            m_indexOfRace[race] = i;
    }
    DecodeValues(rf, entryIDs);
}

bool RaceEvaluationContext::Participates(TData_RaceFile& rf, int rowIndex, const QString& ID)
{
    if (raceValues && inputs->starts.Participation().Holds(rowIndex))
        return inputs->starts.Participation().Participates(rowIndex, raceIndex, groupID);
    // As ParticipatesInRace; each view is compared before the next read of the key.
    if (RowView(rf, rowIndex, ID, RowKey::Participations, 0, race) == QLatin1StringView("N"))
        return false;
    if (groupID.isEmpty())
        return true;
    for (int k = 1;; ++k) {
        const QStringView group = RowView(rf, rowIndex, ID, RowKey::Participations, k, 0);
        if (group.isEmpty())
            return true; // not listed under the group: nothing excludes it
        if (group == groupID)
            return RowView(rf, rowIndex, ID, RowKey::Participations, k, race) != QLatin1StringView("N");
    }
}

QString YachtLabel(TData_RaceFile& rf, const QString& ID)
{
    return rf.Getkey(ID, QStringLiteral("Nat+Segelnr"), 0, 0);
}

void RaceEvaluation(TData_RaceFile& rf, const TData_Meldeliste& entries, const QString& groupID,
                    const QString& mode, int race, bool preliminary, wErgType& rows, wDataType& header,
                    SeriesRaceInputs* inputs)
{
    if (rows.size() != entries.anzahl())
        throw EInternalCalculationError(QStringLiteral("race result list not sized to the entry list"));
    const QStringList& IDs = entries.ids();
    wErgInhType* data = rows.data(); // one check for a shared list, not one per row
    for (int i = 0; i < int(rows.size()); ++i) {
        data[i] = wErgInhType();
        data[i].ID = IDs[i];
    }
    RaceEvaluationContext context;
    context.groupID = groupID;
    context.mode = mode;
    context.race = race;
    context.preliminary = preliminary;

    AtCalculationPlace([&] { return CalculationPlace(groupID, race, QString()); }, [&] {
        ReadRaceSettings(rf, entries, context, rows, header, inputs);
        ReadRaceRows(rf, context, rows);
        RaceHandicaps(rf, entries, context, rows, header);
        PlaceAndScoreRace(rf, context, rows, header);
    });
}

namespace {

// The race's kept settings in the series' inputs, when they were kept for this group and mode in the
// document's present state.
SeriesRaceInputs::KeptRaceSettings* KeptSettingsOf(TData_RaceFile& rf, const RaceEvaluationContext& c)
{
    SeriesRaceInputs* inputs = c.inputs;
    if (!inputs || inputs == c.ownInputs.get() || c.raceIndex < 0 || inputs->revision != rf.MemIniFile.Revision())
        return nullptr;
    if (inputs->raceSettings.size() != std::size_t(inputs->races.size()))
        inputs->raceSettings.resize(std::size_t(inputs->races.size()));
    return &inputs->raceSettings[std::size_t(c.raceIndex)];
}

// The race's kept settings, with the context's switches and points factor set from them; null where
// none were kept for the context's group and mode.
const SeriesRaceInputs::KeptRaceSettings* RestoreKeptSwitches(TData_RaceFile& rf, RaceEvaluationContext& c)
{
    const SeriesRaceInputs::KeptRaceSettings* kept = KeptSettingsOf(rf, c);
    if (!kept || !kept->kept || !SameText(kept->mode, c.mode) || !SameText(kept->groupID, c.groupID))
        return nullptr;
    c.singleDay = kept->singleDay;
    c.scoringAtMarks = kept->scoringAtMarks;
    c.raceDiscardable = kept->raceDiscardable;
    c.kangarooStart = kept->kangarooStart;
    c.assumeA9 = kept->assumeA9;
    c.classOnly = kept->classOnly;
    c.pointsFactor = kept->pointsFactor;
    return kept;
}

bool RestoreKeptRaceSettings(TData_RaceFile& rf, RaceEvaluationContext& c, wDataType& header)
{
    const SeriesRaceInputs::KeptRaceSettings* kept = RestoreKeptSwitches(rf, c);
    if (kept)
        header = kept->header;
    return kept;
}

// The context takes the series' inputs where they hold the race and its rows.
bool TakeSeriesInputs(TData_RaceFile& rf, RaceEvaluationContext& c, qsizetype rowCount, SeriesRaceInputs* inputs)
{
    if (!inputs || !inputs->starts.HoldsRace(c.race) || inputs->rowCount != rowCount)
        return false;
    c.inputs = inputs;
    c.raceIndex = inputs->IndexOfRace(c.race);
    if (c.raceIndex >= 0 && !c.inputs->decoded.empty() && c.inputs->revision == rf.MemIniFile.Revision())
        c.raceValues = c.inputs->decoded.data() + std::size_t(c.raceIndex) * std::size_t(c.inputs->rowCount);
    return true;
}

// Keeps what ReadRaceSettings gave where nothing else came of it: one-design scoring or none reads no
// settings of its own into the context or the rows. The points factor is kept only when it was read
// without the number format of the system (which may change while the file does not).
void KeepRaceSettings(TData_RaceFile& rf, const RaceEvaluationContext& c, const wDataType& header)
{
    SeriesRaceInputs::KeptRaceSettings* kept = KeptSettingsOf(rf, c);
    if (!kept || (!header.wertungsart.isEmpty() && header.wertungsart != ScoringType::Class))
        return;
    float factor = 0;
    if (c.plainMode() && !PlainWholeNumber(rf.Getkey(kStammdaten, QStringLiteral("wettfahrtpunktefak"), c.race, 0), factor))
        return;
    *kept = {true,           c.groupID,        c.mode,          header,      c.singleDay, c.scoringAtMarks,
             c.raceDiscardable, c.kangarooStart, c.assumeA9, c.classOnly, c.pointsFactor};
    // One-design scoring named by the program's own text: the races that restore the header then
    // know it by its address.
    if (kept->header.wertungsart == ScoringType::Class)
        kept->header.wertungsart = ScoringType::Class;
}

} // namespace

void ReadRaceSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c,
                      wErgType& rows, wDataType& header, SeriesRaceInputs* inputs)
{
    using namespace CalculationMode;
    if (!TakeSeriesInputs(rf, c, rows.size(), inputs)) {
        // Only the evaluated entries' starts: a group's series would otherwise read every other
        // group's entries in each of its races.
        QStringList entryIDs;
        entryIDs.reserve(entries.anzahl());
        for (int i = 0; i < entries.anzahl(); ++i)
            entryIDs.append(entries.id(i));
        c.ownInputs = std::make_unique<SeriesRaceInputs>(rf, entryIDs, QList<int>{c.race});
        c.inputs = c.ownInputs.get();
        c.raceIndex = int(c.ownInputs->races.indexOf(c.race));
        if (c.raceIndex >= 0 && !c.inputs->decoded.empty() && c.inputs->revision == rf.MemIniFile.Revision())
            c.raceValues = c.inputs->decoded.data() + std::size_t(c.raceIndex) * std::size_t(c.inputs->rowCount);
    }
    // The kept header is the whole header, race number included.
    if (RestoreKeptRaceSettings(rf, c, header))
        return;
    InitWDataType(header);
    header.wettfahrtnummer = c.race;
    c.classOnly = rf.b_NurKlassenwertungen;

    c.singleDay = ReadSwitch(rf, QStringLiteral("Zentral_EintaegigeWf"), c.race,
                             QStringLiteral("[E:626] Invalid boolean data for <single-day-race>-option: "));
    c.scoringAtMarks = ReadSwitch(rf, QStringLiteral("Zentral_Tonnenwertung"), c.race,
                                  QStringLiteral("[E:627] Invalid boolean data for <score-at-various-marks>-option: "));
    c.raceDiscardable = ReadSwitch(rf, QStringLiteral("Zentral_RaceDiscardable"), c.race,
                                   QStringLiteral("[E:628] Invalid boolean data for <race discardable>-option: "));
    c.assumeA9 = ReadSwitch(rf, QStringLiteral("AssumeA9ifNotScored"), 0,
                            QStringLiteral("[E:629] Invalid boolean data for <assume A9 if not scored>-option: "));

    if (c.mode != HandicapsOnly && c.mode != FinishingTimes && c.mode != CourseSpeed) {
        CheckPointSystem(rf, header);
        const QString factor = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtpunktefak"), c.race, 0);
        if (!PlainWholeNumber(factor, c.pointsFactor) && TextToSingle(factor, c.pointsFactor) != 0)
            throw ERaceCalculationError(QStringLiteral("[E:630] Invalid point factor: ") + Quoted(factor) + InRace(c.race));
        if (!c.classOnly) {
            // Only checked here; the yachts' starts are worked out from it with their groups' offsets.
            const QString start = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtstart"), c.race, 0);
            int seconds = 0;
            if (!ReadClockTime(start, c.singleDay, seconds) || !DayFitsItsMonth(start))
                throw ERaceCalculationError(QStringLiteral("[E:608] Invalid time of race start: ") + Quoted(start)
                                            + InRace(c.race));
        }
    }

    if (c.mode != CourseSpeed) {
        header.wertungsart = ScoringTypeOfCalculation(rf, c.groupID, c.mode);
        if (c.mode != FinishingTimes && !IsKnownScoringType(header.wertungsart))
            throw ERaceCalculationError(QStringLiteral("[E:632] Invalid scoring type: ") + Quoted(header.wertungsart));
    }
    c.kangarooStart = ReadSwitch(rf, QStringLiteral("KanguruhStart"), c.race,
                                 QStringLiteral("[E:633] Invalid boolean data for Australian start option: "));
    if (c.mode != CourseSpeed && !header.wertungsart.isEmpty())
        ReadScoringTypeSettings(rf, entries, c, rows, header);
    KeepRaceSettings(rf, c, header);
}

const wDataType* KeptRaceSettings(TData_RaceFile& rf, RaceEvaluationContext& c, qsizetype rowCount,
                                  SeriesRaceInputs& inputs)
{
    if (!TakeSeriesInputs(rf, c, rowCount, &inputs))
        return nullptr;
    const SeriesRaceInputs::KeptRaceSettings* kept = RestoreKeptSwitches(rf, c);
    return kept ? &kept->header : nullptr;
}

void SetKeptRaceHeader(wDataType& header, const wDataType& kept)
{
    const auto assign = [](QString& to, const QString& from) {
        if (to.isNull() != from.isNull() || to.constData() != from.constData() || to.size() != from.size())
            to = from;
    };
    header.wettfahrtnummer = kept.wettfahrtnummer;
    assign(header.pktsystem, kept.pktsystem);
    header.pktsystemSign = kept.pktsystemSign;
    assign(header.DNFbetterDNS, kept.DNFbetterDNS);
    assign(header.DNCaccA9, kept.DNCaccA9);
    assign(header.wertungsart, kept.wertungsart);
    header.gesamtzahl = kept.gesamtzahl;
    header.gemeldet = kept.gemeldet;
    header.gestartet = kept.gestartet;
    header.gezeitet = kept.gezeitet;
}

void ReadRaceRows(TData_RaceFile& rf, RaceEvaluationContext& c, wErgType& rows)
{
    // The handicaps-only list shows every listed entry's handicaps and reads nothing of the race.
    if (c.mode == CalculationMode::HandicapsOnly)
        return;
    for (int i = 0; i < int(rows.size()); ++i)
        ReadRaceRow(rf, c, i, rows[i]);
}

void RaceHandicaps(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& c, wErgType& rows,
                   wDataType& header)
{
    for (wErgInhType& row : rows)
        row.handicaps.fill(0.0f);
    if (!header.wertungsart.isEmpty() && header.wertungsart != ScoringType::Class) {
        RaceHandicapsAndCorrectedTimes(rf, entries, c, rows, header);
        return;
    }
    // One-design: no handicap, the corrected time is the elapsed time (or the place).
    if (!c.plainMode())
        return;
    for (wErgInhType& row : rows) {
        if (!row.flag_StatusOnlyNoTimes && row.status != RaceStatus::NochNichtDurchsZiel)
            row.berZeit = row.gesZeit;
    }
}
