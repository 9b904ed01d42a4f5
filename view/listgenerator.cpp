#include "view/listgenerator.h"

#include "core/ansicodepage.h"
#include "core/errors.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "view/listwritertext.h"

#include <QSaveFile>
#include <QTemporaryFile>
#include <filesystem>
#include <map>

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
#if ZRG_HAVE_ENTRY_LIST_WRITER
    if (options.listType == ListMeldeliste)
        list = CreateEntryList(options, racefile, output);
#endif
#if ZRG_HAVE_RESULT_LIST_WRITER
    if (options.listType != ListMeldeliste)
        list = CreateResultList(options, racefile, output);
#endif
    Q_UNUSED(racefile);
    Q_UNUSED(output);
    return list;
}

QString PageText(const GeneratedList& list)
{
    return PageBytesText(list.pageBytes, list.pageEncoding);
}

namespace {

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFileWriteError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EFileWriteError(path, reason);
    }
    if (!file.commit())
        throw EFileWriteError(path, file.errorString());
}

// A page shown by the browser: written beside its place and put there whole by a rename, so the browser
// never reads half a page, but not forced to the disk. The page is made again at every refresh; what
// a failure of the machine could cost is a page, never the race file.
void WritePage(const QString& path, const QByteArray& bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(true);
    if (!file.open())
        throw EFileWriteError(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw EFileWriteError(path, file.errorString());
    file.close();
    // As an ordinary new file, not the private one a temporary file starts as.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(path.toStdU16String()), error);
    if (error)
        throw EFileWriteError(path, QString::fromStdString(error.message()));
    file.setAutoRemove(false); // it is the page now
}

// The last page written to each path, with the file's size and time of change right after: a file that
// still shows both holds those bytes.
struct WrittenPage {
    QByteArray bytes;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed;
};
std::map<QString, WrittenPage>& WrittenPages()
{
    static std::map<QString, WrittenPage> pages;
    return pages;
}

bool StillWritten(const QString& path, const WrittenPage& page)
{
    std::error_code error;
    const std::filesystem::path file(path.toStdU16String());
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size != page.size)
        return false;
    const std::filesystem::file_time_type changed = std::filesystem::last_write_time(file, error);
    return !error && changed == page.changed;
}

} // namespace

QString SaveGeneratedPage(const GeneratedList& list, const QString& programPath)
{
    if (list.pageFileName.isEmpty() || list.pageFileName.contains(u'/') || list.pageFileName.contains(u'\\'))
        throw EFileWriteError(list.pageFileName, QStringLiteral("kein gültiger Seitenname"));
    const QString path = programPath + list.pageFileName;
    // A refresh that makes the page the file holds leaves the file as it is.
    auto& pages = WrittenPages();
    const auto written = pages.find(path);
    if (written != pages.end() && written->second.bytes == list.pageBytes && StillWritten(path, written->second))
        return path;
    if (written != pages.end())
        pages.erase(written);
    WritePage(path, list.pageBytes); // encoded where each line entered the page
    std::error_code error;
    const std::filesystem::path file(path.toStdU16String());
    WrittenPage page{list.pageBytes, std::filesystem::file_size(file, error), {}};
    if (!error)
        page.changed = std::filesystem::last_write_time(file, error);
    if (!error)
        pages.emplace(path, std::move(page));
    return path;
}

void SaveCsvFile(const GeneratedList& list, const QString& path)
{
    QString text;
    for (const QString& line : list.csvLines)
        text += line + QStringLiteral("\r\n");
    WriteWhole(path, ToAnsi(text));
}

int MaxCrewIndex(TData_RaceFile& racefile, TData_Meldeliste& meldeliste)
{
    meldeliste.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    int highest = 0;
    for (int i = 0; i < meldeliste.anzahl(); ++i) {
        const QString id = meldeliste.id(i);
        int crew = 0;
        while (crew < 1000 && !racefile.Getkey(id, QStringLiteral("Vorschoter"), crew + 1, 0).isEmpty())
            ++crew;
        highest = qMax(highest, crew);
    }
    return highest;
}

bool KangarooDataComplete(const ViewOptions& options, bool raceChosen)
{
    return !options.wfDauer.isEmpty() && !options.ystNullboot.isEmpty() && !options.startzeitKaenguruh.isEmpty()
           && raceChosen;
}
