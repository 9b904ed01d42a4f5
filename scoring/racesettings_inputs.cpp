// The series' inputs (SeriesRaceInputs): what a series reads of each entry once for all its races,
// the per-race result keys decoded, and a changed row taken in.

#include "scoring/racesettings.h"

#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "scoring/racesettings_steps.h"

#include <algorithm>
#include <utility>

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
        read = rf.GetkeyElementViews(Handle(row, key), ID, RaceSettingsSteps::RowKeyName(key), races, first,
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
        if (IniDocument::SameKey(name, RaceSettingsSteps::RowKeyName(k))) {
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
        read = rf.GetkeyElementViews(handle, ID, RaceSettingsSteps::RowKeyName(key), races, views.data() + k, keyCount);
    }
    if (!read)
        return false; // refused by the store, which said so: the race reads give its answer
    for (int i = 0; i < int(races.size()); ++i) {
        const QStringView* v = views.data() + i * keyCount;
        RowRaceValues& d = decoded[std::size_t(i) * rows + std::size_t(row)];
        d = RowRaceValues();
        d.status = std::uint8_t(RaceSettingsSteps::AcceptedStatusIndex(v[0]) + 1);
        d.redress = std::int8_t(redressRead ? RaceSettingsSteps::RedressModeOf(v[1]) : -1);
        d.discardable = std::int8_t(RaceSettingsSteps::PlainYesNo(v[2]));
        int finish = 0;
        if (v[3].isEmpty())
            d.finishTime = RowRaceValues::kNoFinishTime;
        else if (PlainClockTimeToSeconds(v[3], finish))
            d.finishTime = finish;
        d.noCorrection = v[4].isEmpty();
        d.noMarks = RaceSettingsSteps::IsOneCharacter(v[5], u'0');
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
