// Every import of entries, certificates and reference data at 5,000 and 20,000 rows, each against the
// program's parse of a race file of the same byte size, measured in the same benchmark: the counter
// "ratio" is the import's time over that parse's. An import should cost no more than ten parses and grow
// in proportion to its rows.
//
//   build/bench/import_bench [--benchmark_filter=...]

#include "bench/benchsupport.h"
#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/racefile.h"
#include "core/textlistfile.h"
#include "imports/certificaterefresh.h"
#include "core/clublists.h"
#include "imports/importtext.h"
#include "imports/ircsearch.h"
#include "imports/portalimport.h"
#include "imports/racefileimport.h"
#include "imports/rmssearch.h"
#include "imports/rofimport.h"
#include "imports/swisssailingimport.h"
#include "imports/textimport.h"
#include "imports/yardsticktable.h"
#include "tests/imports/rmsfixture.h"
#include "tests/support/generatedracefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// steady_clock never runs backwards, so the difference between two readings cannot be negative
// even if the system's time is set during a run.
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A race file of exactly `size` bytes: the generated regatta with as many entries as it takes, cut after
// the last whole line that fits.
QByteArray RaceFileOfSize(qsizetype size)
{
    // Worked out once per program run from a sample of 100 entries. The sample's fixed part is
    // spread over its entries, so this is an average and not the exact cost of one more entry.
    static const qsizetype perEntry = GenerateRaceFile({100, 20, 4}).size() / 100;
    // Truncating can only shorten, so the generated text has to reach `size` first; the 20 entries
    // on top of the estimate are the margin for that.
    QByteArray bytes = GenerateRaceFile({int(size / perEntry) + 20, 20, 4});
    bytes.truncate(size);
    // Keeps the last line break itself, so the parser never meets half a line. With no line break
    // at all lastIndexOf gives -1 and the result is empty.
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return bytes;
}

// The fastest of a few parses: the machine is shared, and the quickest run is the one least disturbed.
double ParseSeconds(const QByteArray& bytes)
{
    // A start value above any real parse time, so the first pass replaces it.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        // A new document for each pass, so no parse finds the lines of the one before. Its
        // construction is inside the timed span; its destruction comes at the end of the loop
        // body, after the clock was read.
        IniDocument document;
        document.LoadFromBytes(bytes);
        // Uses something of the parsed document, so the compiler cannot drop the parse as work
        // without a result.
        benchmark::DoNotOptimize(document.Revision());
        best = std::min(best, Seconds(start));
    }
    return best;
}

// The folder and the user interface shared by all benchmarks here. Race files made by NewRaceFile
// hold to this folder, so the workspace must outlive them. The folder is deleted with it.
struct Workspace {
    QTemporaryDir dir;
    SilentUi ui;
    QString Path(const QString& name) const { return dir.path() + u'/' + name; }
    QString Folder() const { return dir.path() + u'/'; }
    // Makes missing subfolders first, which the club list needs for its "clubs/" path. A failed
    // open or a short write ends the program, as a ratio taken on an incomplete file would mean
    // nothing. The file is closed on return, before an import opens it.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(Path(name)).absolutePath());
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }
    // Deletes the race file and its "~zrg" companion left by the iteration before, so that no
    // import starts on entries already there. The race file of that iteration must be gone by
    // then. The cast is needed because this method is const while the constructor takes the
    // interface as non-const; the workspace itself is not const, so the cast is allowed.
    std::unique_ptr<TData_RaceFile> NewRaceFile() const
    {
        QFile::remove(Path("regatta.zrg"));
        QFile::remove(Path("regatta.~zrg"));
        return std::make_unique<TData_RaceFile>(Folder(), QStringList{Path("regatta.zrg")}, const_cast<SilentUi&>(ui));
    }
};

// Made at the first call and kept until the program ends. Each benchmark writes under a file name
// of its own, and its larger size overwrites the smaller one's file, so they do not depend on the
// order they run in.
Workspace& Space()
{
    static Workspace space;
    return space;
}

// Runs `import` once per iteration on a fresh race file (made untimed, as is what `prepare` does) and
// reports its fastest time against the fastest parse of a race file as large as the import file. The
// parses run between the imports, so both meet the same neighbours on the shared machine.
void RunImport(benchmark::State& state, qsizetype fileBytes, const std::function<void(TData_RaceFile&)>& import,
               const std::function<void()>& prepare = {})
{
    // Built once before the loop, so generating it counts neither for the import nor for the
    // parse.
    const QByteArray raceFile = RaceFileOfSize(fileBytes);
    double parse = 1e9;
    double best = 1e9;
    for (auto _ : state) {
        std::unique_ptr<TData_RaceFile> rf = Space().NewRaceFile();
        // An empty std::function tests false; benchmarks that pass no `prepare` skip this.
        if (prepare)
            prepare();
        const auto start = Clock::now();
        import(*rf);
        const double took = Seconds(start);
        // Hands the library the import's time alone. This works together with UseManualTime in
        // Rows: the race file's creation, `prepare` and the parses all happen inside the loop and
        // would otherwise be reported as part of the import.
        state.SetIterationTime(took);
        best = std::min(best, took);
        // Destroyed after the clock was read and before the parses start, so neither measurement
        // carries its teardown.
        rf.reset();
        parse = std::min(parse, ParseSeconds(raceFile));
    }
    state.counters["file_kB"] = double(fileBytes) / 1024;
    state.counters["parse_ms"] = parse * 1e3;
    // Fastest against fastest: with 5 iterations, the best of 5 imports over the best of 15
    // parses. An import of 30 ms beside a parse of 6 ms gives 5.
    state.counters["ratio"] = best / parse;
}

// A different name for every row: the remainder picks one of the eight, the quotient is appended.
// Row 0 is "Müller0", row 9 "Huber1", row 57 "Huber7". One row in eight is a Huber, which the
// searches below look for, and the umlauts make the encoding of each file matter.
QString Name(int i)
{
    static const char* const names[] = {"Müller", "Huber", "Öhler", "Berg", "Maier", "Weiß", "Lang", "Graf"};
    return QString::fromUtf8(names[i % 8]) + QString::number(i / 8);
}

void BM_TextImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QString text = QStringLiteral("Nation;Segelnr;Name;Vorname;Boot;Klasse;Club;Ort\r\n");
    // Row 57 becomes GER;57;Huber7;Anna;"Zora 57";Laser;YC7;Berlin. Both %1 are filled by the
    // first arg, and the clubs repeat after 50 rows.
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("GER;%1;%2;Anna;\"Zora %1\";Laser;YC%3;Berlin\r\n").arg(i).arg(Name(i)).arg(i % 50);
    // The size handed to RunImport is that of the encoded bytes, not the character count of
    // `text`.
    const QByteArray bytes = ToAnsi(text);
    Space().Write("text.csv", bytes);
    // Reading from disk, splitting into the grid and writing the entries are all timed, so the
    // ratio covers the whole way from file to race file.
    RunImport(state, bytes.size(), [](TData_RaceFile& rf) {
        QString read, error;
        if (!ReadImportText(Space().Path("text.csv"), read, error))
            std::abort();
        TTextImportGrid grid = BuildTextImportGrid(read, u';', u'"', true);
        // One name per column, in the order of the header line written above; a column added there
        // needs its name at the same place here.
        AssignHeaderNames(grid, {"Nation", "Segelnr", "Steuerm.Name", "Steuerm.Vorname", "Bootsname", "Bootsklasse",
                                 "Club-Kz", "Ort"});
        benchmark::DoNotOptimize(ImportTextGrid(rf, grid, 2).imported);
    });
}

void BM_PortalImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QString text = QStringLiteral("ID;Nation;Segelnummer;Name;...\r\n");
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("R%1;AUT;%1;%2;Eva;UYC;Gasse 1;1010;Wien;AUT;0123;a@b.at;Laser;Boot %1;113;"
                               "01.05.2024;Berg;Ida;Lang;Max;;;;\r\n")
                    .arg(i)
                    .arg(Name(i));
    // UTF-8 here, unlike the text import's ANSI file, so each umlaut takes two bytes and counts as
    // such in the file size.
    const QByteArray bytes = text.toUtf8();
    Space().Write("portal.csv", bytes);
    RunImport(state, bytes.size(), [](TData_RaceFile& rf) {
        QString text, error;
        if (!ReadPortalFileText(Space().Path("portal.csv"), text, error))
            std::abort();
        // The preview is built against the race file and then imported into that same file; both
        // steps are timed.
        const TPortalPreview preview = BuildPortalPreviewOfText(rf, text);
        benchmark::DoNotOptimize(ImportPortalPreview(rf, preview, false).created);
    });
}

void BM_RaceFileImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QString text = QStringLiteral("[STAMMDATEN]\r\nregatta=Alt\r\n");
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("[M %1]\r\nNation=GER\r\nSegelnr=%1\r\nSteuermann=%2\u00FF Anna\r\nBootsname=Zora\r\n"
                               "Bootsklasse=Laser\r\nClub=YC%3\r\nZielplatz=\u00FF3\u00FF1\r\n")
                    .arg(i)
                    .arg(Name(i))
                    .arg(i % 50);
    const QByteArray bytes = ToAnsi(text);
    Space().Write("alt.zrg", bytes);
    RunImport(state, bytes.size(), [](TData_RaceFile& rf) {
        const QList<TRaceFileEntry> entries = SearchRaceFiles({Space().Path("alt.zrg")}, TRaceFileFilter{});
        benchmark::DoNotOptimize(CopyRaceFileEntries(rf, entries));
    });
}

// One registration whose crew has all the rows: the case a crew written member by member made slow.
void BM_SwissSailingImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><export><regatta><regattaID>77</regattaID>"
                                  "<club>YCB</club></regatta><anmeldungen><anmeldung><bootstyp>Drachen</bootstyp>"
                                  "<bootsname>Zora</bootsname><landeszeichen>SUI</landeszeichen>"
                                  "<segelnummer>12</segelnummer><crew>\n");
    // Only member 0 is marked as skipper, so the registration has exactly one. The numbers from
    // 100000 up are all different and all six digits wide at both sizes.
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("<member><nachname>%1</nachname><vorname>Eva</vorname><club>YC%2</club>"
                               "<swisssailingnr>%3</swisssailingnr><geburtsdatum>1990-01-01</geburtsdatum>"
                               "<skipper>%4</skipper></member>\n")
                    .arg(Name(i))
                    .arg(i % 50)
                    .arg(100000 + i)
                    .arg(i == 0 ? QStringLiteral("true") : QStringLiteral("false"));
    text += QStringLiteral("</crew></anmeldung></anmeldungen></export>\n");
    const QByteArray bytes = text.toUtf8();
    Space().Write("swiss.xml", bytes);
    RunImport(state, bytes.size(), [](TData_RaceFile& rf) {
        QStringList log;
        if (!ImportSwissSailingXML(rf, Space().Path("swiss.xml"), log))
            std::abort();
        benchmark::DoNotOptimize(log.size());
    });
}

void BM_RaceOfficeImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QStringList lines{"[EVENT]", "eid;name;from;to;", "1234;Cup;01.05.2024;03.05.2024;", "[/EVENT]", "[ENTRIES]"};
    QStringList header;
    // Header and rows both have 43 fields and a closing semicolon; the two counts must change
    // together.
    for (int f = 0; f < 43; ++f)
        header.append(QStringLiteral("h%1").arg(f));
    lines.append(header.join(u';') + u';');
    for (int i = 0; i < rows; ++i) {
        // Starts as 43 empty strings. Fields not set below stay empty but still get their
        // semicolon, which keeps the others at their positions.
        QStringList f(43);
        f[1] = QStringLiteral("RO-%1").arg(i);
        f[2] = QStringLiteral("a%1@example.org").arg(i);
        f[4] = QStringLiteral("GER");
        f[5] = QString::number(i);
        f[6] = QStringLiteral("Möwe");
        f[7] = QStringLiteral("Laser");
        f[18] = QStringLiteral("Jörg");
        f[19] = Name(i);
        f[25] = QStringLiteral("\"Yacht Club\"");
        f[26] = QStringLiteral("Y.C-B");
        f[32] = QStringLiteral("Eva");
        f[33] = QStringLiteral("Huber");
        lines.append(f.join(u';') + u';');
    }
    lines.append("[/ENTRIES]");
    // The file opens with the UTF-8 byte order mark. join puts line breaks only between lines, so
    // the last one is added by hand.
    const QByteArray bytes = "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    Space().Write("entries.txt", bytes);
    RunImport(state, bytes.size(), [](TData_RaceFile& rf) {
        TRofFile rof;
        QString error;
        if (!ReadRofFile(Space().Path("entries.txt"), rof, error))
            std::abort();
        TPreviewCells entryRows = RofEntryRows(rof);
        benchmark::DoNotOptimize(ImportRofEntries(rf, entryRows));
    });
}

// Serves both the search and the refresh. The file IDs are unique, 4000000 plus the row, and the
// refresh picks its certificates by that formula; a change here must be made there too.
QByteArray RmsFile(int rows)
{
    QString text = QStringLiteral("header\r\n");
    for (int i = 0; i < rows; ++i) {
        RmsFixtureLine line;
        line.nat = QStringLiteral("GER");
        line.certnr = QString::number(100000 + i);
        line.fileID = QString::number(4000000 + i);
        // Sail numbers of one width, 1000 to 1999 over and over, so a search's hits are the same share of
        // the rows at every size (numbers counted on from 0 would hold ever more that start "12").
        line.sailnumb = QStringLiteral("GER %1").arg(1000 + i % 1000);
        line.name = Name(i);
        line.type_ = QStringLiteral("X-41");
        text += line.Text() + QStringLiteral("\r\n");
    }
    return ToAnsi(text);
}

// The certificate search over one RMS file: every line read and matched in every pass.
void BM_RmsSearch(benchmark::State& state)
{
    const QByteArray bytes = RmsFile(int(state.range(0)));
    Space().Write("search.rms", bytes);
    RunImport(state, bytes.size(), [](TData_RaceFile&) {
        TRmsSearch search;
        search.segelnr = QStringLiteral("GER 123"); // 1230 to 1239: one row in a hundred
        // Rows with both such a sail number and a Huber name are those with 1233 only, as 1000 is
        // a multiple of 8: 5 of 5,000 and 20 of 20,000, so the hits grow in step with the rows.
        search.bootsname = QStringLiteral("Huber");
        TRmsFileLines file{Space().Path("search.rms"), {}};
        QString error;
        if (!ReadRmsSearchLines(file.fileName, search, file.lines, error))
            std::abort();
        benchmark::DoNotOptimize(SearchRmsLines({file}, search).size());
    });
}

// The refresh of a regatta's 200 certificates from an RMS file of all the rows.
void BM_RmsCertificateRefresh(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QByteArray bytes = RmsFile(rows);
    Space().Write("refresh.rms", bytes);
    RunImport(state, bytes.size(), [rows](TData_RaceFile& rf) {
        // These entries are made inside the timed import, since `prepare` is given no race file.
        // Their number is the same at both sizes, so this part does not grow with the rows.
        for (int i = 0; i < 200; ++i) {
            const QString id = rf.NewMeldungID();
            rf.Setkey(id, QStringLiteral("Imsbrief_Version"), 0, 0, QStringLiteral("IMS1.1"));
            rf.Setkey(id, QStringLiteral("Imsbrief_nat"), 0, 0, QStringLiteral("GER"));
            // Spreads the 200 certificates evenly over the file: every 25th row at 5,000 (the last
            // is 4004975), every 100th at 20,000. Multiplying before dividing keeps the spacing,
            // and each ID lies within the file's rows.
            rf.Setkey(id, QStringLiteral("Imsbrief_fileID"), 0, 0, QString::number(4000000 + i * rows / 200));
            rf.Setkey(id, QStringLiteral("Imsbrief_datum"), 0, 0, QStringLiteral("2002-01-01 00:00:00"));
        }
        benchmark::DoNotOptimize(RefreshCertificates(rf, {Space().Path("refresh.rms")}, false).updated);
    });
}

void BM_IrcSearch(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("%1,GBR-%2,%3,2024-12-31,2024,1.025,0,1.010,0.990,6,1,150,10.5,3.2,1.9,3,2024-01-01,"
                               "2010,UK,0,0,0,A\r\n")
                    .arg(Name(i))
                    .arg(i)
                    .arg(10000 + i);
    const QByteArray bytes = ToAnsi(text);
    Space().Write("irc.csv", bytes);
    // The race file goes unused, as the search only reads the list; RunImport makes it all the
    // same, untimed.
    RunImport(state, bytes.size(), [](TData_RaceFile&) {
        TTextListFile file;
        QString error;
        if (!ReadTextListFile(Space().Path("irc.csv"), file, &error))
            std::abort();
        TIrcSearchCriteria criteria;
        criteria.sailNo = QStringLiteral("GBR-12");
        // The file has "Huber", so this meets a row only if the search ignores case.
        criteria.boatName = QStringLiteral("huber");
        benchmark::DoNotOptimize(SearchIrcLines(file.lines, criteria, {}).size());
    });
}

// A delimited yardstick file taken into the table as a new group and the table written back, as the
// window's import does. Each import starts without a table; its removal is no part of the import.
void BM_YardstickImport(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("Klasse %1\t%2\t%3\tBemerkung\tGER %1\r\n").arg(i).arg(900 + i % 400).arg(Name(i));
    const QByteArray bytes = ToAnsi(text);
    Space().Write("yardstick.txt", bytes);
    // Both lambdas below hold this by reference, which is fine because RunImport calls them only
    // while this function is still running.
    const QString tableName = YardstickTableFileName(Space().Folder());
    RunImport(
        state, bytes.size(),
        [&tableName](TData_RaceFile&) {
            QString text, error;
            IniDocument::Encoding encoding;
            if (!ReadTextListText(Space().Path("yardstick.txt"), text, encoding, &error))
                std::abort();
            const std::array<bool, kYardstickFieldCount> ticked{true, true, true, true, true};
            const QString records = YardstickImportLines(QStringLiteral("Yst2026"), text, 0, u'\t', ticked);
            TYardstickTable table;
            // `prepare` has just removed the table, so Load must succeed without a file; a false
            // here would end the program.
            if (!table.Load(tableName, &error))
                std::abort();
            table.SaveAppending(tableName, records);
            // Without the removal each iteration would append its group to the one before, and the
            // later imports would load and save an ever larger table.
            benchmark::DoNotOptimize(records.size());
        },
        [&tableName] { QFile::remove(tableName); });
}

void BM_ClubListSearch(benchmark::State& state)
{
    const int rows = int(state.range(0));
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("%1\tYC%1\tYacht Club %2\r\n").arg(i).arg(Name(i));
    const QByteArray bytes = ToAnsi(text);
    // The search is given the workspace folder, not the file, so the list has to lie under the
    // name and subfolder where it is looked for.
    Space().Write("clubs/" + ClubListFileName(TClubList::Germany), bytes);
    RunImport(state, bytes.size(), [](TData_RaceFile&) {
        benchmark::DoNotOptimize(
            SearchClubLists(Space().Folder(), Space().ui, ClubListName(TClubList::Germany), QString(), QString(),
                            QStringLiteral("HUBER"))
                .size());
    });
}

// The fixed 5 iterations keep the library from choosing a count of its own, so every import gets
// the same number of tries for its fastest time. A further size needs at least 200 rows, or the
// certificate refresh would ask for the same file ID more than once.
void Rows(benchmark::internal::Benchmark* b)
{
    b->Arg(5000)->Arg(20000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Registration is what makes a benchmark run; a new import needs a line here, with Rows applied
// for its sizes and the manual time.
BENCHMARK(BM_TextImport)->Apply(Rows);
BENCHMARK(BM_PortalImport)->Apply(Rows);
BENCHMARK(BM_RaceFileImport)->Apply(Rows);
BENCHMARK(BM_SwissSailingImport)->Apply(Rows);
BENCHMARK(BM_RaceOfficeImport)->Apply(Rows);
BENCHMARK(BM_RmsSearch)->Apply(Rows);
BENCHMARK(BM_RmsCertificateRefresh)->Apply(Rows);
BENCHMARK(BM_IrcSearch)->Apply(Rows);
BENCHMARK(BM_YardstickImport)->Apply(Rows);
BENCHMARK(BM_ClubListSearch)->Apply(Rows);

} // namespace

