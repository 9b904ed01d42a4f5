#include "view/listgenerator.h"

#include "core/csvfield.h"
#include "core/errors.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "core/safefile.h"
#include "view/listwritertext.h"
#include "view/pagefile.h"

#include <exception>

// The writers join the program one after the other; until a writer's header is there, its list types
// have no page at all.
#if __has_include("view/entrylists.h")
#include "view/entrylists.h"
#define ZRG_HAVE_ENTRY_LIST_WRITER 1
#else
#define ZRG_HAVE_ENTRY_LIST_WRITER 0
#endif
#if __has_include("view/resultlists.h")
#include "view/resultlists.h"
#define ZRG_HAVE_RESULT_LIST_WRITER 1
#else
#define ZRG_HAVE_RESULT_LIST_WRITER 0
#endif

bool HasListWriter(int listType)
{
    if (listType == ListMeldeliste)
        return ZRG_HAVE_ENTRY_LIST_WRITER != 0;
    if (listType >= ListZieldurchgang && listType <= ListTeamErgebnis)
        return ZRG_HAVE_RESULT_LIST_WRITER != 0;
    return false;
}

QString NoListWriterMessage(int listType)
{
    return QStringLiteral("Diese Liste (Listentyp %1) kann noch nicht erzeugt werden.").arg(listType);
}

GeneratedList GenerateList(const ViewOptions& options, TData_RaceFile& racefile, ListOutput output)
{
    if (!HasListWriter(options.listType))
        return {};
    GeneratedList list;
    // The moment the page names as generated comes from the program's clock.
    const QDateTime now = ProgramNow();
    Q_UNUSED(now);
#if ZRG_HAVE_ENTRY_LIST_WRITER
    if (options.listType == ListMeldeliste)
        list = CreateEntryList(options, racefile, output, now);
#endif
#if ZRG_HAVE_RESULT_LIST_WRITER
    if (options.listType != ListMeldeliste)
        list = CreateResultList(options, racefile, output, ResultListEngine::Default(), now);
#endif
    Q_UNUSED(racefile);
    Q_UNUSED(output);
    return list;
}

ScoredSeries ScoreSeriesNow(const ViewOptions& options, TData_RaceFile& racefile, const QString& groupID)
{
    ScoredSeries scored;
#if ZRG_HAVE_RESULT_LIST_WRITER
    const ResultListEngine engine = ResultListEngine::Default();
    const QString mode =
        ResultPassMode(racefile, ListGesamtergebnis, options.entryMode != ModeAlleMeldungen, groupID);
    try {
        engine.series(racefile, groupID, mode, options.raceSet, scored.gerg, scored.gdata, scored.errText);
    } catch (const std::exception& e) {
        scored.errText = QString::fromUtf8(e.what());
        if (scored.errText.isEmpty())
            scored.errText = QStringLiteral("Calculation Error");
    }
    if (!scored.errText.isEmpty()) {
        scored.gerg.clear();
        scored.gdata = gDataType();
    }
#else
    Q_UNUSED(options);
    Q_UNUSED(racefile);
    Q_UNUSED(groupID);
    scored.errText = NoListWriterMessage(ListGesamtergebnis);
#endif
    return scored;
}

namespace {

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    WriteChosenFileSafely(path, bytes);
}

} // namespace

QString SaveGeneratedPage(const GeneratedList& list, const QString& programPath)
{
    if (list.pageFileName.isEmpty() || list.pageFileName.contains(u'/') || list.pageFileName.contains(u'\\'))
        throw EFileWriteError(list.pageFileName, QStringLiteral("kein gültiger Seitenname"));
    const QString path = programPath + list.pageFileName;
    // A refresh that makes the page the file holds leaves the file as it is.
    WritePageFile(path, list.pageBytes); // encoded where each line entered the page
    return path;
}

void SaveCsvFile(const GeneratedList& list, const QString& path)
{
    // UTF-8 with its byte-order mark: a spreadsheet takes the mark for the encoding on any system, so
    // umlauts and every name an import brought read as typed, where the code page would garble them
    // under a UTF-8 default and lose what it cannot hold.
    WriteWhole(path, CsvFileBytes(list.csvLines));
}

bool KangarooDataComplete(const ViewOptions& options, bool raceChosen)
{
    return !options.wfDauer.isEmpty() && !options.ystNullboot.isEmpty() && !options.startzeitKaenguruh.isEmpty()
           && raceChosen;
}
