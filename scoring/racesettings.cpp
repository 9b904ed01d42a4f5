// A row of a race read for its evaluation: its status, finish, time correction and marks to go, the
// row's participation and start, and the store reads behind them.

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
#include "scoring/racesettings_steps.h"

#include <algorithm>
#include <utility>

namespace {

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

} // namespace

namespace RaceSettingsSteps {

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

const QString& RowKeyName(RowKey key)
{
    static const std::array<QString, int(RowKey::Count)> names = {
        QStringLiteral("ParticipationsOfYacht"), QStringLiteral("Status"),   QStringLiteral("RDG-Type"),
        QStringLiteral("StreichenErlaubt"),      QStringLiteral("Zielplatz"), QStringLiteral("Zielzeit"),
        QStringLiteral("Zeitkorr"),              QStringLiteral("TonnenBisZumZiel")};
    return names[std::size_t(key)];
}

} // namespace RaceSettingsSteps

namespace {

// A stored "Y" or "N" as TextToYesNo reads it; other texts go through TextToYesNo itself.
int ViewToYesNo(QStringView text, bool& value)
{
    if (const int plain = RaceSettingsSteps::PlainYesNo(text); plain >= 0) {
        value = plain == 1;
        return 0;
    }
    return TextToYesNo(text.toString(), value);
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
        const int accepted = RaceSettingsSteps::AcceptedStatusIndex(stored);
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
        const int mode = RaceSettingsSteps::RedressModeOf(type);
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
        if (!RaceTimeToSeconds(text, c.singleDay, finish))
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

const QString& RaceEvaluationContext::RowText(TData_RaceFile& rf, int rowIndex, const QString& ID, RowKey key, int idx1)
{
    if (!inputs || rowIndex < 0 || rowIndex >= inputs->rowCount)
        throw EInternalCalculationError(QStringLiteral("row %1 outside the race's entries").arg(rowIndex));
    return rf.GetkeyElement(inputs->Handle(rowIndex, key), ID, RaceSettingsSteps::RowKeyName(key), idx1);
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
    return rf.GetkeyView(inputs->Handle(rowIndex, key), ID, RaceSettingsSteps::RowKeyName(key), idx1, idx2);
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

void ReadRaceRows(TData_RaceFile& rf, RaceEvaluationContext& c, wErgType& rows)
{
    // The handicaps-only list shows every listed entry's handicaps and reads nothing of the race.
    if (c.mode == CalculationMode::HandicapsOnly)
        return;
    for (int i = 0; i < int(rows.size()); ++i)
        ReadRaceRow(rf, c, i, rows[i]);
}
