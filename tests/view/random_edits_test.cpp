// Random edits of generated regattas, each followed by every group's series and the list pages on the
// race file as the program keeps it, held byte for byte against a fresh open of the same file saved.
// The store brings what it derived up to date change by change (the value cache, the series states and
// their last records, the entry list states); no edit, of whatever key, may leave any of it stale.

#include "core/racefile.h"
#include "scoring/calculationmodes.h"
#include "scoring/zrg_racecalculation.h"
#include "support/generatedracefile.h"
#include "support/testsupport.h"
#include "generatedlistpages.h"
#include "view/entrylists.h"
#include "view/listgenerator.h"
#include "view/resultlists.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString Number(float value)
{
    return QString::number(double(value), 'g', 9);
}

// Every field of the records that a list or a later series reads, one text.
QString RecordsText(const gErgType& rows, const gDataType& header, const QString& errText)
{
    QString text = errText + u'\n';
    auto list = [](const QList<std::int32_t>& values) {
        QString parts;
        for (const std::int32_t v : values)
            parts += QString::number(v) + u',';
        return parts;
    };
    for (int rule = 0; rule < DiscardRules; ++rule)
        text += QStringLiteral("%1/%2/%3;")
                    .arg(header.streicherDetail_anz[rule])
                    .arg(header.streicherDetail_wfanz[rule])
                    .arg(list(header.streicherDetail_wf[rule]));
    text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                .arg(header.gesamtzahl)
                .arg(header.wettfahrtanzahl)
                .arg(header.anzstreicher)
                .arg(list(header.wettfahrtnummern), list(header.gemeldet), list(header.gestartet),
                     list(header.gezeitet), header.pktsystem, header.wertungsart);
    for (const gErgInhType& row : rows) {
        text += QStringLiteral("%1 %2 %3 %4 %5|").arg(row.ID, Number(row.gPunkte)).arg(row.gPlatz).arg(Number(row.tPunkte)).arg(row.tPlatz);
        for (const gErgWfErg& slot : row.wErgs)
            text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9;")
                        .arg(slot.wGesZeit)
                        .arg(slot.wBerZeit)
                        .arg(int(slot.wflag_StatusOnlyNoTimes))
                        .arg(Number(slot.wPunkte))
                        .arg(slot.wPlatz)
                        .arg(slot.wStatus)
                        .arg(int(slot.teilgenommen))
                        .arg(int(slot.gestrichen))
                        .arg(int(slot.RDGMode));
        text += u'\n';
    }
    return text;
}

// The series list as the results window makes it by default (the protocol rows with first and last
// finish included), the entry list and the start list.
QList<ViewOptions> PageOptions(int groups, int races)
{
    ViewOptions series;
    series.listType = ListGesamtergebnis;
    series.entryMode = ModeNachWertungsgruppen;
    series.groupLines = EveryGroupLine(groups);
    series.raceChoiceVisible = false;
    series.raceSet = QStringLiteral("1-%1").arg(races);
    series.platz = series.punkte = series.bootsname = true;
    series.protoStart = series.protoErster = series.protoLetzter = true;
    ViewOptions entries;
    entries.listType = ListMeldeliste;
    entries.sortKey = QStringLiteral("Nat+Segelnr");
    entries.bootsname = entries.steuermann = true;
    ViewOptions starts = entries;
    starts.entryMode = ModeNachStartgruppen;
    starts.groupLines = EveryGroupLine(groups);
    return {series, entries, starts};
}

// What the program shows of the file: every group's series and the class overall, then the pages.
struct Shown {
    QStringList records;
    QList<QByteArray> pages;
};

class Lister {
public:
    Lister(int groups, int races) : m_groups(groups), m_races(races), m_pages(PageOptions(groups, races)) {}

    // The records of the last round are handed in again, as the results window keeps its own.
    Shown Show(TData_RaceFile& rf)
    {
        Shown shown;
        m_kept.resize(m_groups + 1);
        for (int g = 0; g <= m_groups; ++g) {
            const QString group = g < m_groups ? QStringLiteral("G %1").arg(g + 1) : QString();
            const QString mode = g < m_groups ? QString() : CalculationMode::ClassOverall;
            Kept& kept = m_kept[g];
            QString errText;
            SeriesCalculation(rf, group, mode, QStringLiteral("1-%1").arg(m_races), false, kept.rows, kept.header, errText);
            shown.records.append(RecordsText(kept.rows, kept.header, errText));
        }
        for (const ViewOptions& options : m_pages) {
            const GeneratedList list = options.listType == ListMeldeliste
                                           ? CreateEntryList(options, rf, ListOutput::Html, kListPagesNow)
                                           : CreateResultList(options, rf, ListOutput::Html, ResultListEngine::Default(), kListPagesNow);
            shown.pages.append(list.pageBytes);
        }
        return shown;
    }

private:
    struct Kept {
        gErgType rows;
        gDataType header;
    };
    int m_groups;
    int m_races;
    QList<ViewOptions> m_pages;
    QList<Kept> m_kept;
};

QString Clock(Sequence& random)
{
    const int seconds = 10 * 3600 + 3600 + int(random.next(300)) * 10;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

template <typename T, std::size_t N>
const T& Pick(Sequence& random, const T (&choices)[N])
{
    return choices[random.next(std::uint32_t(N))];
}

// One random edit as the windows make them, named for the failure message. Most are race results,
// as a race officer's are; the rest touch every other kind of key, sections added and removed among
// them, and some write a value in another case or the value the key holds already.
QString RandomEdit(TData_RaceFile& rf, Sequence& random, int& entries, int groups, int races)
{
    const int race = 1 + int(random.next(std::uint32_t(races)));
    const QString entry = QStringLiteral("%1 %2").arg(random.next(8) == 0 ? "m" : "M").arg(1 + random.next(std::uint32_t(entries)));
    const QString group = QStringLiteral("G %1").arg(1 + random.next(std::uint32_t(groups)));
    const std::uint32_t kind = random.next(100);
    auto set = [&](const QString& id, const QString& key, int idx1, int idx2, const QString& value) {
        rf.Setkey(id, key, idx1, idx2, value);
        return QStringLiteral("%1 %2 %3/%4 := \"%5\"").arg(id, key).arg(idx1).arg(idx2).arg(value);
    };
    static const char* const statuses[] = {"", "", "DNF", "DNS", "DSQ", "RDG", "DNC", "OCS", "DNE", "xyz"};
    static const char* const redress[] = {"", "RDGa", "RDGb", "RDGc", "RDGx"};
    static const char* const yesNo[] = {"", "Y", "N", "J"};
    static const char* const corrections[] = {"", "30", "-15", "0:00:10", "x"};
    static const char* const marks[] = {"", "0", "1", "3", "99"};
    static const char* const oddTimes[] = {"", "11:5:3", "11:05", "25:00:00", "later", "11:05:00.5"};
    if (kind < 40)
        return set(entry, "Zielzeit", race, 0,
                   random.next(10) == 0 ? QString::fromLatin1(Pick(random, oddTimes)) : Clock(random));
    if (kind < 52)
        return set(entry, "Status", race, 0, Pick(random, statuses));
    if (kind < 56)
        return set(entry, "RDG-Type", race, 0, Pick(random, redress));
    if (kind < 60)
        return set(entry, "StreichenErlaubt", race, 0, Pick(random, yesNo));
    if (kind < 64)
        return set(entry, "Zeitkorr", race, 0, Pick(random, corrections));
    if (kind < 68)
        return set(entry, "TonnenBisZumZiel", race, 0, Pick(random, marks));
    if (kind < 70)
        return set(entry, "Zielplatz", race, 0, random.next(2) ? QString::number(1 + random.next(9)) : QString());
    if (kind < 72)
        return set(entry, "Zielzeit", race, 0, rf.Getkey(entry, "Zielzeit", race, 0)); // as it is
    if (kind < 75)
        return set(entry, "ParticipationsOfYacht", 0, race, random.next(2) ? "N" : "");
    if (kind < 78)
        return set(entry, "ClassesAssignedToYacht", 0, 0, group + u';');
    if (kind < 81)
        return set(entry, random.next(2) ? "Bootsname" : "Steuermann", 0, 0, QStringLiteral("Name %1").arg(random.next(50)));
    if (kind < 83)
        return set(entry, "Segelnr", 0, 0, QString::number(900 + random.next(300)));
    if (kind < 85)
        return set(group, "RelStartzeit", race, 0, QStringLiteral("00:%1:00").arg(random.next(20), 2, 10, QChar('0')));
    if (kind < 87)
        return set(group, "Wertungsart", 0, 0, random.next(4) ? "Class" : "Yardstick");
    if (kind < 89)
        return set("STAMMDATEN", "NumDiscards", 0, 0, QString::number(random.next(4)));
    if (kind < 91)
        return set("STAMMDATEN", "wettfahrtstart", race, 0, random.next(3) ? "10:00:00" : "10:00:00 14.06.2026");
    if (kind < 93)
        return set("STAMMDATEN", "Zentral_EintaegigeWf", race, 0, Pick(random, yesNo));
    if (kind < 96) {
        // A new entry of a group, with a finish in a race.
        const QString id = rf.NewMeldungID();
        ++entries;
        rf.Setkey(id, "Nation", 0, 0, "GER");
        rf.Setkey(id, "Segelnr", 0, 0, QString::number(5000 + entries));
        rf.Setkey(id, "ClassesAssignedToYacht", 0, 0, group + u';');
        rf.Setkey(id, "Zielzeit", race, 0, Clock(random));
        return QStringLiteral("new entry %1 in %2").arg(id, group);
    }
    if (kind < 98) {
        rf.DeleteID(entry);
        return QStringLiteral("deleted %1").arg(entry);
    }
    // A whole key written at once, as the race window's copy of a race does.
    rf.CopyWettfahrtErgebnisse(race, 1 + int(random.next(std::uint32_t(races))));
    return QStringLiteral("results of race %1 copied").arg(race);
}

struct Regatta {
    GeneratedRaceFileShape shape;
    int edits;
    std::uint64_t seed;
};

void EditAndCompare(const Regatta& regatta)
{
    TempProgramDir dir;
    dir.write("regatta.zrg", GenerateRaceFile(regatta.shape));
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    Lister live(regatta.shape.groups, regatta.shape.races);
    Sequence random(regatta.seed);
    int entries = regatta.shape.entries;
    live.Show(rf); // every state made once before the first edit
    for (int edit = 0; edit < regatta.edits; ++edit) {
        const QString what = RandomEdit(rf, random, entries, regatta.shape.groups, regatta.shape.races);
        const Shown kept = live.Show(rf);
        // The same file saved and opened afresh, listed with nothing kept.
        dir.write("fresh.zrg", rf.MemIniFile.ToBytes());
        RecordingUi freshUi;
        Shown fresh;
        {
            TData_RaceFile reopened(dir.path(), QStringList{dir.file("fresh.zrg")}, freshUi);
            fresh = Lister(regatta.shape.groups, regatta.shape.races).Show(reopened);
        }
        ASSERT_EQ(kept.records.size(), fresh.records.size());
        for (qsizetype i = 0; i < kept.records.size(); ++i)
            ASSERT_EQ(kept.records[i], fresh.records[i])
                << "edit " << edit << ": " << what.toStdString() << ", series " << i;
        for (qsizetype i = 0; i < kept.pages.size(); ++i)
            ASSERT_EQ(kept.pages[i], fresh.pages[i]) << "edit " << edit << ": " << what.toStdString() << ", page " << i;
    }
}

} // namespace

TEST(RandomEdits, EveryListAndSeriesEqualsAFreshOpenAfterEachEdit)
{
    const Regatta regattas[] = {
        {{36, 6, 3, true}, 1500, 7001},
        {{24, 5, 2, false}, 1000, 7002},
    };
    for (const Regatta& regatta : regattas) {
        SCOPED_TRACE(regatta.seed);
        EditAndCompare(regatta);
    }
}
