#include "view/pagefile.h"

#include "core/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <map>

namespace {

// A page file there already is written over in place: replacing it by another file costs the file
// system the old file's removal and, on some, the new one's blocks forced out at the rename, on every
// refresh after an edit. The browser reads the page only when it is handed the file, after this write.
bool OverwritePage(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.exists() || !QFileInfo(path).isFile() || QFileInfo(path).isSymLink())
        return false;
    if (!file.open(QIODevice::ReadWrite))
        return false; // not ours to write: replaced as a new file
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.resize(bytes.size()))
        throw EFileWriteError(path, file.errorString());
    file.close();
    return true;
}

void WritePage(const QString& path, const QByteArray& bytes)
{
    if (OverwritePage(path, bytes))
        return;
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
