#pragma once
// The first half of a race evaluation: what it reads from STAMMDATEN, from the scoring group and from
// every entry, which yachts take part, and every check with its numbered error. The checks run in a
// fixed order (race settings, the scoring type's settings, then the rows in list order), so a race with
// several faults always reports the same one first.
//
// The evaluation itself (RaceEvaluation, raceevaluation.h) runs: ReadRaceSettings, ReadRaceRows,
// the handicap step (RaceHandicaps below), then the places and points (PlaceAndScoreRace below, made in
// raceplaces.cpp, which depends on this header and never the other way round).

#include "scoring/calculationmodes.h"
#include "scoring/participation.h"
#include "scoring/resultrecords.h"
#include "scoring/yardstick.h"

#include <QHash>
#include <QList>
#include <QString>

#include "core/racefile.h"
#include "core/zrg_datetime.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TData_Meldeliste;

// a == b, without the library's call where both hold the same text object (or both none): the texts a
// series hands on from race to race are mostly the same objects.
inline bool SameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// The keys a race evaluation reads of every entry in every race.
enum class RowKey : int {
    Participations,
    Status,
    RedressType,
    Discardable,
    FinishPlace,
    FinishTime,
    TimeCorrection,
    MarksToGo,
    Count
};
// One handle per key and entry (by row index), so each entry's values are looked up once.
using RowKeyHandles = std::vector<std::array<TData_RaceFile::KeyHandle, int(RowKey::Count)>>;

// One entry's values in one race, decoded once for all races of a series where they have the plain
// form the race window stores. Every field also says when it is not plain: the reading then goes the
// long way, which gives the same value or the same error.
// Eight bytes, as a series keeps one per entry and race.
struct RowRaceValues {
    std::int32_t finishTime = -1;    // "Zielzeit" as plain "hh:mm:ss", in seconds; kNoFinishTime; -1: read as text
    static constexpr std::int32_t kNoFinishTime = -2; // "Zielzeit" is empty
    std::uint8_t status = 0;         // 1 + the place of the accepted status (none first); 0: read as text
    std::int8_t discardable = -1;    // "StreichenErlaubt" "Y" 1, "N" 0; -1: read as text
    std::int8_t redress = -1;        // "RDG-Type" "RDGa", "RDGb" or "RDGc" as RDGModeType; -1: read as text
    bool noCorrection : 1 = false;   // "Zeitkorr" is empty
    bool noMarks : 1 = false;        // "TonnenBisZumZiel" is "0"
};

// The accepted status of RowRaceValues::status (the empty text for none); null for 0, a status read
// as text. The texts live as long as the program.
const QString* AcceptedStatusOfDecoded(std::uint8_t decodedStatus);
constexpr std::size_t kAcceptedStatusCount = 17; // none first
// The other way round, by the text's address: the decoded status whose text `text` is (1 for none), 0
// for any other object, whatever it holds. Inline, as the statuses of every race ask.
inline std::uint8_t DecodedOfAcceptedStatus(const QString* text)
{
    // The texts lie in one array, from decoded status 1 on.
    static const std::uintptr_t first = std::uintptr_t(AcceptedStatusOfDecoded(1));
    const std::uintptr_t offset = std::uintptr_t(text) - first;
    if (offset >= kAcceptedStatusCount * sizeof(QString) || offset % sizeof(QString) != 0)
        return 0;
    return std::uint8_t(offset / sizeof(QString) + 1);
}

// What a series keeps from race to race for the same entries: their starts, their keys' handles and
// their values of every race of the series.
struct SeriesRaceInputs {
    SeriesRaceInputs() = default;
    // For `entryIDs` (the rows, in order) in `races`.
    SeriesRaceInputs(TData_RaceFile& rf, const QStringList& entryIDs, const QList<int>& races);

    GroupStartTable starts; // with the entries' participation
    QList<int> races;
    int rowCount = 0;
    // No two entries share StatusSortKeyNumber, so no two rows share a points sort key.
    bool distinctEntryNumbers = false;
    std::vector<int> entryNumbers; // StatusSortKeyNumber of each row's ID
    // [race index][row], decoded when the inputs are made; empty when the races are read one by one.
    std::vector<RowRaceValues> decoded;
    // For the values read the long way: each entry's element per race of a key, taken in one pass over
    // the value at its first read, [race index][row][key], valid for the document's state `revision`.
    // Made at the first such read: a series of plain values never needs it.
    std::vector<QStringView> values;
    std::vector<std::uint8_t> valuesRead; // [row][key]: 0 not yet, 1 in `values`, 2 refused by the store
    quint64 revision = 0;

    // What ReadRaceSettings gave for each race (by race index) of a one-design race or one without
    // scoring type, for the mode it was read in, valid for the document's state `revision` like the
    // values: the series of a group under one mode read the same settings every time.
    struct KeptRaceSettings {
        bool kept = false;
        QString groupID;
        QString mode;
        wDataType header;
        bool singleDay = true;
        bool scoringAtMarks = false;
        bool raceDiscardable = true;
        bool kangarooStart = false;
        bool assumeA9 = false;
        bool classOnly = false;
        float pointsFactor = 1.0f;
    };
    std::vector<KeptRaceSettings> raceSettings;

    // What a flat race needs of its rows that its settings do not change, per race index, made at the
    // race's first flat scoring and valid as long as these inputs (scoring/flatrace.cpp).
    struct PlainRaceFacts {
        bool made = false;
        QString groupID;          // the series' group the participation was asked for
        bool rowsFitFlat = false; // no row's decoded values send the race the general way
        // Per row: the elapsed time PlainRaceRows gives a row of a discardable race (-1 for every
        // other row) and its discardable flag there.
        struct Row {
            std::int32_t elapsed = -1;
            bool discardable = false;
        };
        std::vector<Row> rows;
        // The rows with one in the order of those times, each as its time x 2^32 + its row (so the
        // order and the keys it was made by are read in one sweep).
        std::vector<std::uint64_t> byTime;
        // By position in `byTime`: the first position of its run of equal times, so a plain row's
        // place among the plain rows alone is that position + 1; and the runs of two or more, each
        // as its first position and the one after its last.
        std::vector<std::int32_t> runStart;
        std::vector<std::int32_t> rowsByTime; // the rows of `byTime` alone
        std::vector<std::int32_t> placeByPosition; // by position in `byTime`: runStart + 1
        std::vector<std::pair<std::int32_t, std::int32_t>> tiedRuns;
        // By row (every row; those without a time hold -1 and 0): a plain row's place among the plain
        // rows alone, and the mean of the places its run of equal times covers there, which is its
        // Low-Point score in a race where every other row comes after the plain ones.
        std::vector<std::int32_t> placeByRow;
        std::vector<float> meanPlaceByRow;
        // The rows without one, in list order: the only rows a flat race reads one by one. For a row
        // that the decoded values and the participation make status-only (a status that replaces
        // time and place, redress a or b without a finishing time, or not sailing the race): its
        // status (a text that lives as long as the program; null for every other row) and status
        // sort key, whether it sails, is never discarded ("DNE", "DGM"), is "DNS" or "DNC", is such
        // a redress (and its type), and its decoded discardable flag; the race's switches decide the
        // rest.
        struct OtherRow {
            std::int32_t row = 0;
            const QString* statusOnly = nullptr;
            qint64 statusKey = 0;
            bool sails = true;
            bool neverDiscarded = false;
            bool dns = false;
            bool dnc = false;
            bool untimedRedress = false;
            RDGModeType redress = _KeinRDG;
            std::int8_t discardable = -1;
        };
        std::vector<OtherRow> otherRows;
        // Where every one of them is status-only by the facts: their numbers in `otherRows` in the
        // order of their status sort keys (the order of the corrected time of such rows); else empty.
        std::vector<std::int32_t> otherRowsByKey;
        // What the usual race (one that may be discarded, reads times and has no kangaroo start) makes
        // of them, where it takes every one as status-only (none has a discardable flag read as text):
        // the counts it keeps of them, their statuses (one object per text) in the order the rows of
        // `otherRowsByKey` meet them, and by position in that order the status's number there.
        struct UsualRace {
            bool takesEveryRow = false;
            int notTakingPart = 0;
            int dnsRows = 0;
            int dncRows = 0;
            std::vector<const QString*> statuses;
            std::vector<std::int32_t> statusByKey;
        };
        UsualRace usual;
        // The race's "fixDNFpoints" (ReadFixedDNFPoints): whether it is a number, and its value.
        bool fixedDNFGiven = false;
        float fixedDNFPoints = 0;
    };
    std::vector<PlainRaceFacts> plainRaces;

    // Fills `values` of the key for the entry in `row` at its first read: 1 read, 2 refused by the store.
    std::uint8_t ReadKey(TData_RaceFile& rf, int row, const QString& ID, RowKey key);
    QStringView View(int raceIndex, int row, RowKey key) const
    {
        constexpr std::size_t keyCount = std::size_t(RowKey::Count);
        return values[(std::size_t(raceIndex) * std::size_t(rowCount) + std::size_t(row)) * keyCount + std::size_t(key)];
    }
    // The entry's handle of the key for reads the long way; the handles are made at the first.
    TData_RaceFile::KeyHandle& Handle(int row, RowKey key);
    // races.indexOf(race), looked up by the race's number where the inputs were made for their races.
    int IndexOfRace(int race) const
    {
        if (race >= 0 && race < int(m_indexOfRace.size())) {
            const int index = m_indexOfRace[std::size_t(race)];
            if (index >= 0 && index < races.size() && races[index] == race)
                return index;
        }
        return int(races.indexOf(race));
    }
    // Every row's values decoded and its participation read: the store refused no address (a blank ID
    // or a negative race is refused with a message at every read).
    bool EveryRowRead() const { return m_everyRowRead; }

    // The decoded key of `name` (one of those DecodeValues reads), else false.
    static bool DecodedKeyNamed(QStringView name, RowKey& key);
    // Takes in a change of the entry's (row `row`) decoded key `key`: the row decoded again, and the
    // facts of each race where its values differ, or where the key's value is read as text, made
    // anew at the race's next flat scoring. False when the store refuses the row now.
    bool TakeInChangedRow(TData_RaceFile& rf, int row, const QString& ID, RowKey key);
    // The inputs made valid for the document's present state after their changes were taken in: the
    // values read the long way are read again, the kept settings stay.
    void BringToRevision(quint64 present);

private:
    RowKeyHandles m_keys;
    bool m_everyRowRead = false;
    std::vector<int> m_indexOfRace; // by race number: the first place of the race in `races`, else -1
    void DecodeValues(TData_RaceFile& rf, const QStringList& entryIDs);
    // Row `row`'s values of every race into `decoded`, `views` the room for them; false when refused.
    bool DecodeRow(TData_RaceFile& rf, int row, const QString& ID, std::vector<QStringView>& views);
};

namespace ScoringType {
inline const QString Class = QStringLiteral("Class");
inline const QString Yardstick = QStringLiteral("Yardstick");
inline const QString YardstickOeSV = QStringLiteral("Yardstick ÖSV");
inline const QString BAZ = QStringLiteral("B.A.Z.");
inline const QString IRC = QStringLiteral("IRC");
inline const QString TCF = QStringLiteral("TCF");
inline const QString Catstick = QStringLiteral("Catstick");
inline const QString DH = QStringLiteral("DH");
inline const QString ORC = QStringLiteral("ORC");
inline const QString IMS = QStringLiteral("IMS");
inline const QString PickUp = QStringLiteral("PickUp");
} // namespace ScoringType

namespace RaceStatus {
inline const QString NimmtNichtTeil = QStringLiteral("NimmtNichtTeil");
inline const QString NochNichtDurchsZiel = QStringLiteral("NochNichtDurchsZiel");
inline const QString DNS = QStringLiteral("DNS");
inline const QString DNC = QStringLiteral("DNC");
inline const QString RDG = QStringLiteral("RDG");
} // namespace RaceStatus

// A status that replaces time and place: any status but none and the penalties "ZFP", "SCP", "DPI" and
// the redress "RDG" (which are timed and placed first).
bool IsStatusOnly(const QString& status);

// What one evaluation works with besides its rows and header.
struct RaceEvaluationContext {
    // The call.
    QString groupID; // empty in the overall modes
    QString mode;    // empty or a CalculationMode
    int race = 0;
    bool preliminary = false;

    // Race and regatta switches.
    bool singleDay = true;
    bool scoringAtMarks = false;
    bool raceDiscardable = true;
    bool kangarooStart = false;
    bool assumeA9 = false;
    bool classOnly = false; // the race file holds class scoring only: finishing places, no times
    float pointsFactor = 1.0f;

    // The starts and key handles of the entries being evaluated, by row index: the series' when the
    // series made them, else `ownInputs`, made for this race (held apart, as a series' races have
    // none to make or destroy).
    SeriesRaceInputs* inputs = nullptr;
    std::unique_ptr<SeriesRaceInputs> ownInputs;
    int raceIndex = -1; // the race's place in inputs->races
    const RowRaceValues* raceValues = nullptr; // this race's decoded values by row, or null

    // Settings of the scoring type that the handicap step needs besides the header's texts.
    int referenceYardstick = 0;   // "Yardstick" time-on-distance: highest yardstick of the listed entries
    float referenceDansk = 0;     // "DH" time-on-distance: lowest "Dansk-TOD" of the listed entries
    QList<CatstickInterval> catstickIntervals;
    QString scratchBoatSetting;   // ORCint constructed courses: "Real" or "Standard", else empty
    QString scratchBoatID;        // the real scratch yacht, empty when there is none

    // Counters of the rows.
    int notTakingPart = 0;
    int dnsRows = 0;
    int dncRows = 0;
    int statusOnlyRows = 0;
    int notFinishedRows = 0;

    // Scored with places and points: no mode, or one of the overall modes.
    bool plainMode() const
    {
        using namespace CalculationMode;
        return mode != FinishingTimes && mode != HandicapsOnly && mode != CourseSpeed;
    }
    // The start of the yacht in row `rowIndex` (its ID `ID`), as YachtStartTime gives it.
    int YachtStart(TData_RaceFile& rf, int rowIndex, const QString& ID) const;
    // Getkey(ID, key, idx1, 0) and Getkey(ID, key, idx1, idx2) of the entry in row `rowIndex`, through
    // its handle; valid until the next read of the same key.
    const QString& RowText(TData_RaceFile& rf, int rowIndex, const QString& ID, RowKey key, int idx1);
    QStringView RowView(TData_RaceFile& rf, int rowIndex, const QString& ID, RowKey key, int idx1, int idx2);
    // ParticipatesInRace for the entry in row `rowIndex`.
    bool Participates(TData_RaceFile& rf, int rowIndex, const QString& ID);
};

// The race settings and the settings of the scoring type, into `header` and `context`; sets
// Flag_IMSunterClub of the rows under ORC Club scoring.
// `inputs`, when given, were made for the same entries and hold the race (a series makes them once).
void ReadRaceSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& context,
                      wErgType& rows, wDataType& header, SeriesRaceInputs* inputs = nullptr);
// ReadRaceSettings for a race of `inputs` (`rowCount` rows) whose settings were kept there (one-design
// scoring or none, read for the context's group and mode in the document's present state): the
// context's inputs, switches and points factor, and the kept header, valid while the inputs are; null
// where the inputs do not hold the race or nothing was kept (ReadRaceSettings then reads them).
const wDataType* KeptRaceSettings(TData_RaceFile& rf, RaceEvaluationContext& context, qsizetype rowCount,
                                  SeriesRaceInputs& inputs);
// What a kept header holds besides the defaults (InitWDataType): the race's number, the point system
// with its sign and switches, the scoring type; with the counts, into `header`, which must hold a kept
// header of the same kind (one-design or none) already.
void SetKeptRaceHeader(wDataType& header, const wDataType& kept);
// The settings of the header's scoring type (`wertungsart`), part of ReadRaceSettings.
void ReadScoringTypeSettings(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& context,
                             wErgType& rows, wDataType& header);

// Participation, status, redress, discardable flag, finish, elapsed time, time correction and marks to
// go of every row, counting the rows the counts need.
void ReadRaceRows(TData_RaceFile& rf, RaceEvaluationContext& context, wErgType& rows);
// The same for the row at `rowIndex` alone (a fresh row with its ID).
void ReadRaceRow(TData_RaceFile& rf, RaceEvaluationContext& context, int rowIndex, wErgInhType& row);
// Whether the row at `rowIndex` is a yacht that sails the race without status, with a plain finishing
// time of a one-day race, no time correction and no marks to go, as most rows are, read from the
// decoded values and integers alone: then its elapsed time and discardable flag, which ReadRaceRow
// would give it. False for every other row and for one whose reading would fail.
bool PlainRaceRow(const RaceEvaluationContext& context, int rowIndex, int& elapsed, bool& discardable);

// PlainRaceRow for the rows of one race, what the race decides alone worked out once (every yacht of
// every race asks). `context` must outlive it and hold the race's settings.
class PlainRaceRows {
public:
    explicit PlainRaceRows(const RaceEvaluationContext& c)
        : m_context(c),
          m_values(c.raceValues),
          m_rowCount(c.inputs ? c.inputs->rowCount : 0),
          m_possible(c.raceValues && c.inputs && c.singleDay && !c.classOnly && !c.kangarooStart
                     && c.mode != CalculationMode::FinishingTimes),
          m_raceDiscardable(c.raceDiscardable)
    {
    }
    // Whether the race's settings let any row be plain.
    bool Possible() const { return m_possible; }
    bool Read(int rowIndex, int& elapsed, bool& discardable) const
    {
        if (!m_possible || rowIndex < 0 || rowIndex >= m_rowCount)
            return false;
        const RowRaceValues& decoded = m_values[rowIndex];
        if (decoded.status != 1 || decoded.finishTime < 0 || !decoded.noCorrection || !decoded.noMarks
            || (m_raceDiscardable && decoded.discardable < 0))
            return false;
        const SeriesParticipation& participation = m_context.inputs->starts.Participation();
        if (!participation.Holds(rowIndex)
            || !participation.Participates(rowIndex, m_context.raceIndex, m_context.groupID))
            return false;
        int start = 0;
        if (!m_context.inputs->starts.PlainStartTime(rowIndex, m_context.race, true, start))
            return false;
        if (start < 0 || start >= kSecondsPerDay)
            start %= kSecondsPerDay; // as ElapsedTime takes a one-day race's start
        elapsed = decoded.finishTime - start; // a plain finishing time lies within the day
        if (elapsed < 0)
            return false;
        discardable = m_raceDiscardable && decoded.discardable == 1;
        return true;
    }

private:
    const RaceEvaluationContext& m_context;
    const RowRaceValues* m_values = nullptr;
    int m_rowCount = 0;
    bool m_possible = false;
    bool m_raceDiscardable = false;
};

// The handicap step: every row's handicap values and, in the plain mode, the corrected times of the
// rows that have a time or place. One-design scoring ("Class") and a calculation without scoring type
// are done here; every handicap type goes on to RaceHandicapsAndCorrectedTimes.
void RaceHandicaps(TData_RaceFile& rf, const TData_Meldeliste& entries, RaceEvaluationContext& context,
                   wErgType& rows, wDataType& header);

// The handicap values, column captions and corrected times of the handicap scoring types (every type
// but "Class"): yardsticks, B.A.Z., IRC, TCF, Catstick, DH, ORC Club and ORCint, including the
// winner's-wind pass. The scratch line of a real ORCint scratch yacht is made by the settings step.
void RaceHandicapsAndCorrectedTimes(TData_RaceFile& rf, const TData_Meldeliste& entries,
                                    RaceEvaluationContext& context, wErgType& rows, wDataType& header);

// The last step of a race evaluation: the header's counts, the order of the rows, places with equal
// places for ties, every row's points by the point system, places for the rows without one, and the
// race's points factor (raceplaces.cpp).
void PlaceAndScoreRace(TData_RaceFile& rf, const RaceEvaluationContext& context, wErgType& rows, wDataType& header);

// The entry with the lowest positive GPH among every entry of the race file (in file order, the earlier
// on equal values), with its GPH; an entry whose certificate cannot be read counts as having none.
// Empty and 650 when no entry qualifies.
void RealScratchBoat(TData_RaceFile& rf, QString& scratchID, float& scratchGPH);

// The entry's "Nat+Segelnr", as the messages name a yacht.
QString YachtLabel(TData_RaceFile& rf, const QString& ID);
