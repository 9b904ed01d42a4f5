#include "view/pagefile.h"

#include "core/errors.h"
#include "core/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <map>

namespace {

// A page file there already is written over in place: replacing it by another file costs the file
// system the old file's removal and, on some, the new one's blocks forced out at the rename, on every
// refresh after an edit. The browser reads the page only when it is handed the file, after this write.
// A link at the page's name, or a file the program may not write, is replaced by a new file there.
void WritePage(const QString& path, const QByteArray& bytes)
{
    if (OverwriteFileInPlace(path, bytes))
        return;
    SafeWriteOptions options;
    options.forceToDisk = false;
    WriteFileSafely(path, bytes, options);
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

void WritePageFile(const QString& path, const QByteArray& bytes)
{
    auto& pages = WrittenPages();
    const auto written = pages.find(path);
    if (written != pages.end() && written->second.bytes == bytes && StillWritten(path, written->second))
        return;
    if (written != pages.end())
        pages.erase(written);
    WritePage(path, bytes);
    std::error_code error;
    const std::filesystem::path file(path.toStdU16String());
    WrittenPage page{bytes, std::filesystem::file_size(file, error), {}};
    if (!error)
        page.changed = std::filesystem::last_write_time(file, error);
    if (!error)
        pages.emplace(path, std::move(page));
}
