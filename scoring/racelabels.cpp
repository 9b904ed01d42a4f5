#include "scoring/racelabels.h"

#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "scoring/calculationmodes.h"
#include "scoring/racesettings.h"
#include "scoring/seriesstate.h"
#include "scoring/zrg_racecalculation.h"

#include <vector>

namespace {

const QString kWettfahrtbahnl = QStringLiteral("wettfahrtbahnl");

// A yacht still this many marks or more from the finish is taken as an input slip, not as a mark count.
constexpr int kMarksToGoLimit = 49;

bool German(int languageIndex)
{
    return languageIndex == 0;
}

// An invalid switch counts as off: the labels and times are for display and must not fail on it.
bool SwitchOn(TData_RaceFile& rf, const QString& key, int Race)
{
    bool on = false;
    return TextToYesNo(rf.Getkey(kStammdaten, key, Race, 0), on) == 0 && on;
}

// Whether marks-to-go `stored` (an element as Getkey gives it) says the yacht finished.
bool FinishedByMarks(QStringView stored)
{
    if (stored.isEmpty() || stored == u"0")
        return true; // as the race window stores a finish: no reading needed
    QString text = TrimBlanks(stored.toString());
    if (text.isEmpty())
        text = QStringLiteral("0");
    int marks = 0;
    if (TextToInteger(text, marks) != 0 || marks < 0 || marks > kMarksToGoLimit)
        return false;
    return marks == 0;
}

bool HasFinished(TData_RaceFile& rf, const QString& ID, int Race)
{
    return FinishedByMarks(rf.Getkey(ID, kTonnenBisZumZiel, Race, 0));
}

// A finishing time as lists show it (`text` could be read by RaceTimeToSeconds, as the scoring reads it).
QString ShownFinish(TData_RaceFile& rf, const QString& text, bool singleDay)
{
    if (singleDay)
        return TimeTextToDisplay(ExtractTimeToken(text));
    return DateTimeTextToDisplay(text, RegattaDateFormat(rf));
}

} // namespace

QString RaceTitle(TData_RaceFile& rf, int Race, int languageIndex)
{
    if (Race == -1)
        return QStringLiteral("Pre-") + (German(languageIndex) ? QStringLiteral(". Wettfahrten") : QStringLiteral(". Races"));
    if (Race <= 0)
        return QString::number(Race);
    const QString name = rf.Getkey(kStammdaten, kWettfahrtname, Race, 0);
    if (!name.isEmpty())
        return name;
    return QString::number(Race) + (German(languageIndex) ? QStringLiteral(". Wettfahrt") : QStringLiteral(". Race"));
}

QString RaceGroupLabel(TData_RaceFile& rf, int Race, int languageIndex)
{
    if (Race == -1)
        return QStringLiteral("Pre");
    if (Race <= 0)
        return QString::number(Race);
    const QString code = rf.Getkey(kStammdaten, kWettfahrtgruppenkennzeichen, Race, 0);
    if (code.isEmpty())
        return QString::number(Race) + (German(languageIndex) ? QStringLiteral(".Wf") : QStringLiteral(".R."));
    int earlier = 0;
    for (int r = 1; r < Race; ++r)
        earlier += rf.Getkey(kStammdaten, kWettfahrtgruppenkennzeichen, r, 0) == code ? 1 : 0;
    int later = 0;
    for (int r = Race + 1; r <= rf.AnzWf(); ++r)
        later += rf.Getkey(kStammdaten, kWettfahrtgruppenkennzeichen, r, 0) == code ? 1 : 0;
    return earlier > 0 || later > 0 ? code + QString::number(earlier + 1) : code;
}

void FirstAndLastFinish(TData_RaceFile& rf, int Race, const QString& GroupID, QString& First, QString& Last)
{
    const FirstAndLast finish = FirstAndLastFinishes(rf, {Race}, GroupID).value(0);
    First = finish.first;
    Last = finish.last;
}

namespace {

// One entry's finish in the read races of `kept` from its stored marks and times: false when the store
// refuses a key (then nothing is kept).
bool ReadEntryFinishes(TData_RaceFile& rf, const QString& ID, KeptFinishes& kept, int* seconds,
                       std::vector<QStringView>& marks, std::vector<QStringView>& times)
{
    TData_RaceFile::KeyHandle marksHandle, timesHandle;
    const bool viewed = rf.GetkeyElementViews(marksHandle, ID, kTonnenBisZumZiel, kept.readRaces, marks.data(), 1)
                        && rf.GetkeyElementViews(timesHandle, ID, kZielzeit, kept.readRaces, times.data(), 1);
    if (!viewed)
        return false;
    for (std::size_t j = 0; j < kept.read.size(); ++j) {
        seconds[j] = KeptFinishes::kNoFinish;
        if (!FinishedByMarks(marks[j]))
            continue;
        const bool singleDay = kept.read[j].singleDay;
        int finish = 0;
        if (!singleDay || !PlainClockTimeToSeconds(times[j], finish)) {
            if (!RaceTimeToSeconds(times[j].toString(), singleDay, finish))
                continue;
        }
        seconds[j] = finish;
    }
    return true;
}

// A single-day race stores times of day; when its start has a date, that date dates its first and last
// finish, and this gives their texts. False where the stored finishes are shown as they stand.
bool ShowDatedFinishes(TData_RaceFile& rf, int Race, const KeptFinishes::ReadRace& race, FirstAndLast& finish)
{
    int raceDay = 0;
    if (!race.singleDay || DateTextToSeconds(ExtractDateToken(rf.Getkey(kStammdaten, kWettfahrtstart, Race, 0)), raceDay) != 0)
        return false;
    const QString dateFormat = RegattaDateFormat(rf);
    finish.first = SecondsToDisplayDateTime(raceDay + race.firstSeconds, dateFormat);
    finish.last = SecondsToDisplayDateTime(raceDay + race.lastSeconds, dateFormat);
    return true;
}

// The stored finishing time of entry `row` in read race `j`, as the entries' pass read it (every entry
// of kept finishes could be read so).
QString StoredFinish(TData_RaceFile& rf, const KeptFinishes& kept, int row, std::size_t j)
{
    TData_RaceFile::KeyHandle handle;
    QStringView view;
    const QList<int> race{kept.readRaces[qsizetype(j)]};
    rf.GetkeyElementViews(handle, kept.entryIDs[row], kZielzeit, race, &view, 1);
    return view.toString();
}

// The first and last finish of each read race found again in the kept table, and the texts of the
// races whose first or last changed made again, as FirstAndLastFinishes makes them. Strict comparisons
// keep the earlier entry of the list on equal times.
void FindFirstAndLast(TData_RaceFile& rf, KeptFinishes& kept)
{
    const std::size_t count = kept.read.size();
    const int rows = int(kept.entryIDs.size());
    for (std::size_t j = 0; j < count; ++j) {
        KeptFinishes::ReadRace& race = kept.read[j];
        KeptFinishes::ReadRace found = race;
        found.found = false;
        for (int row = 0; row < rows; ++row) {
            const int seconds = kept.seconds[std::size_t(row) * count + j];
            if (seconds == KeptFinishes::kNoFinish)
                continue;
            if (!found.found || seconds < found.firstSeconds) {
                found.firstSeconds = seconds;
                found.firstRow = row;
            }
            if (!found.found || seconds > found.lastSeconds) {
                found.lastSeconds = seconds;
                found.lastRow = row;
            }
            found.found = true;
        }
        if (found.found == race.found
            && (!found.found
                || (found.firstRow == race.firstRow && found.lastRow == race.lastRow
                    && found.firstSeconds == race.firstSeconds && found.lastSeconds == race.lastSeconds)))
            continue;
        race = found;
        FirstAndLast& finish = kept.finishes[race.at];
        finish = FirstAndLast();
        if (!race.found)
            continue;
        if (!ShowDatedFinishes(rf, kept.readRaces[qsizetype(j)], race, finish)) {
            finish.first = ShownFinish(rf, StoredFinish(rf, kept, race.firstRow, j), race.singleDay);
            finish.last = ShownFinish(rf, StoredFinish(rf, kept, race.lastRow, j), race.singleDay);
        }
    }
}

// The kept finishes brought up to date with the entries whose marks or times changed; false when one
// of them could not be read.
bool TakeInChangedFinishes(TData_RaceFile& rf, KeptFinishes& kept)
{
    std::vector<QStringView> marks(kept.read.size()), times(kept.read.size());
    for (const int row : kept.changedRows) {
        if (!ReadEntryFinishes(rf, kept.entryIDs[row], kept, kept.seconds.data() + std::size_t(row) * kept.read.size(),
                               marks, times))
            return false;
    }
    kept.changedRows.clear();
    FindFirstAndLast(rf, kept);
    return true;
}

} // namespace

QList<FirstAndLast> FirstAndLastFinishes(TData_RaceFile& rf, const QList<int>& races, const QString& GroupID)
{
    // An unchanged state of the file has the same finishes; a change of some entries' marks or times
    // is taken in.
    if (KeptFinishes* kept = KeptFinishesOf(rf, races, GroupID)) {
        if (kept->changedRows.empty() || TakeInChangedFinishes(rf, *kept))
            return kept->finishes;
        ForgetFinishes(rf, races, GroupID);
    }
    KeptFinishes made;
    made.groupID = GroupID;
    made.races = races;
    QList<FirstAndLast> finishes(races.size());
    // The races that read times, each with what its pass over the entries found so far.
    struct Search : KeptFinishes::ReadRace {
        QString firstText;
        QString lastText;
    };
    std::vector<Search> searches;
    QList<int>& read = made.readRaces;
    for (qsizetype r = 0; r < races.size(); ++r) {
        const int Race = races[r];
        // A race below 1 has no per-race values to read. Class-only regattas and kangaroo starts
        // record finishing places, not times.
        if (Race < 1 || rf.NurKlassenwertungen() || SwitchOn(rf, kKanguruhStart, Race))
            continue;
        Search search;
        search.at = r;
        search.singleDay = SwitchOn(rf, kEintaegigeWf, Race);
        searches.push_back(search);
        read.append(Race);
    }
    if (searches.empty())
        return finishes;
    TData_Meldeliste entries(rf);
    entries.GetMeldeliste(GroupID, QString(), QString(), QString(), false, QString(), 0, 0);
    // Each entry's finish in seconds, kept for taking in later changes.
    made.seconds.assign(std::size_t(entries.anzahl()) * searches.size(), KeptFinishes::kNoFinish);
    // Each entry's marks and times of every race in one read of each key; the times are compared in
    // seconds (a plain clock time read the quick way), and only the two that are shown become texts.
    std::vector<QStringView> marks(searches.size()), times(searches.size());
    bool everyViewed = true;
    for (int i = 0; i < entries.anzahl(); ++i) {
        const QString& ID = entries.id(i);
        TData_RaceFile::KeyHandle marksHandle, timesHandle;
        const bool viewed = rf.GetkeyElementViews(marksHandle, ID, kTonnenBisZumZiel, read, marks.data(), 1)
                            && rf.GetkeyElementViews(timesHandle, ID, kZielzeit, read, times.data(), 1);
        everyViewed = everyViewed && viewed;
        for (std::size_t j = 0; j < searches.size(); ++j) {
            Search& search = searches[j];
            const int Race = races[search.at];
            if (viewed ? !FinishedByMarks(marks[j]) : !HasFinished(rf, ID, Race))
                continue;
            int seconds = 0;
            QString text;
            if (!viewed || !search.singleDay || !PlainClockTimeToSeconds(times[j], seconds)) {
                text = viewed ? times[j].toString() : rf.Getkey(ID, kZielzeit, Race, 0);
                if (!RaceTimeToSeconds(text, search.singleDay, seconds))
                    continue;
            }
            made.seconds[std::size_t(i) * searches.size() + j] = seconds;
            // Strict comparisons keep the earlier entry of the list on equal times.
            if (!search.found || seconds < search.firstSeconds) {
                search.firstSeconds = seconds;
                search.firstRow = i;
                search.firstText = text.isNull() ? times[j].toString() : text;
            }
            if (!search.found || seconds > search.lastSeconds) {
                search.lastSeconds = seconds;
                search.lastRow = i;
                search.lastText = text.isNull() ? times[j].toString() : text;
            }
            search.found = true;
        }
    }
    for (const Search& search : searches) {
        made.read.push_back(search);
        if (!search.found)
            continue;
        FirstAndLast& finish = finishes[search.at];
        if (!ShowDatedFinishes(rf, races[search.at], search, finish)) {
            finish.first = ShownFinish(rf, search.firstText, search.singleDay);
            finish.last = ShownFinish(rf, search.lastText, search.singleDay);
        }
    }
    // Kept only where every entry could be read: the store repeats its message about an address it
    // refuses at every read.
    if (everyViewed) {
        made.entryIDs = entries.ids();
        made.finishes = finishes;
        KeepFinishes(rf, std::move(made));
    }
    return finishes;
}

void CourseSpeedCalculation(TData_RaceFile& rf, const QString& GroupID, int Race, float& MaxSpeed,
                            float& MeanSpeed, float& MinSpeed, int& NotFinished, QString& ErrorText)
{
    MaxSpeed = 0;
    MeanSpeed = 0;
    MinSpeed = 0;
    NotFinished = 0;
    ErrorText.clear();

    // A race below 1 has no course length of its own.
    const QString lengthText = Race >= 1 ? rf.Getkey(kStammdaten, kWettfahrtbahnl, Race, 0) : QString();
    float length = 0;
    if (TextToSingle(lengthText, length) != 0 || !(length > 0.00001f)) {
        ErrorText = QStringLiteral("Error: RO course length=\"") + lengthText + QStringLiteral("\" in ")
                    + RaceGroupLabel(rf, Race);
        return;
    }

    wErgType rows;
    wDataType header;
    SingleRaceCalculation(rf, GroupID, CalculationMode::CourseSpeed, QString::number(Race), true, rows, header,
                          ErrorText);
    float sum = 0;
    int counted = 0;
    if (ErrorText.isEmpty()) {
        for (const wErgInhType& row : rows) {
            if (row.status == RaceStatus::NochNichtDurchsZiel)
                ++NotFinished;
            if (row.gesZeit <= 0 || row.tonne != 0)
                continue;
            const float speed = length * 3600.0f / float(row.gesZeit); // knots: nautical miles per hour
            if (speed > MaxSpeed)
                MaxSpeed = speed;
            if (MinSpeed < 0.00001f || speed < MinSpeed)
                MinSpeed = speed;
            sum += speed;
            ++counted;
        }
    }
    if (counted == 0) {
        MeanSpeed = 0;
        ErrorText = QStringLiteral("No yacht scored in in race ") + QString::number(Race);
        return;
    }
    MeanSpeed = sum / float(counted);
}
