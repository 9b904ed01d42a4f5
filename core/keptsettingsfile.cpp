#include "core/keptsettingsfile.h"

#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <time.h>
#endif

namespace {

// What the file system says of a file, compared as a whole.
struct FileStamp {
    long long size = -1;
    long long modifiedSec = 0, modifiedNsec = 0;
    long long changedSec = 0, changedNsec = 0;
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const QString& path)
{
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = info.st_size;
    stamp.modifiedSec = info.st_mtim.tv_sec;
    stamp.modifiedNsec = info.st_mtim.tv_nsec;
    stamp.changedSec = info.st_ctim.tv_sec;
    stamp.changedNsec = info.st_ctim.tv_nsec;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    return stamp;
#else
    Q_UNUSED(path);
    return std::nullopt; // read every time
#endif
}

std::chrono::seconds& ClockAhead()
{
    static std::chrono::seconds ahead{0};
    return ahead;
}

// The clock the file system stamps a change with, counted as a file's times are: seconds since 1970.
long long FileSystemSecondsNow()
{
#if defined(Q_OS_UNIX)
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec + ClockAhead().count();
#else
    return 0;
#endif
}

// A stamp whose file changed this long before it was taken stays apart from any later change: the
// file system's clock has moved on since, so a later change shows in its times.
bool SettledAt(const FileStamp& stamp, long long seenSec)
{
    return stamp.changedSec + 2 < seenSec && stamp.modifiedSec + 2 < seenSec;
}

quint64& FileReads()
{
    static quint64 reads = 0;
    return reads;
}

struct Kept {
    std::shared_ptr<IniDocument> document;
    QByteArray bytes; // the file's bytes as read or written
    FileStamp stamp;
    bool settled = false; // the stamp alone tells a change
};

std::map<QString, Kept>& KeptFiles()
{
    static std::map<QString, Kept> files;
    return files;
}

} // namespace

std::shared_ptr<IniDocument> KeptSettingsFile(const QString& path)
{
    auto& files = KeptFiles();
    const std::optional<FileStamp> stamp = StampOf(path);
    const auto kept = files.find(path);
    if (!stamp) {
        if (kept != files.end())
            files.erase(kept);
        return std::make_shared<IniDocument>(path);
    }
    if (kept != files.end() && kept->second.settled && kept->second.stamp == *stamp)
        return kept->second.document;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > IniDocument::MaxFileBytes) {
        if (kept != files.end())
            files.erase(kept);
        return std::make_shared<IniDocument>(path);
    }
    const long long seen = FileSystemSecondsNow();
    ++FileReads();
    QByteArray bytes = file.readAll();
    file.close();
    const std::optional<FileStamp> after = StampOf(path);
    if (!after || !(*after == *stamp)) {
        // Changed while it was read: read as it is, kept by nobody.
        if (kept != files.end())
            files.erase(kept);
        return std::make_shared<IniDocument>(path);
    }
    if (kept != files.end() && kept->second.bytes == bytes) {
        kept->second.stamp = *stamp;
        kept->second.settled = SettledAt(*stamp, seen);
        return kept->second.document;
    }
    auto document = std::make_shared<IniDocument>();
    document->LoadFromBytes(bytes);
    document->SetFileName(path);
    files[path] = Kept{document, std::move(bytes), *stamp, SettledAt(*stamp, seen)};
    return document;
}

void WriteKeptSettingsFile(const QString& path, IniDocument& document)
{
    // Forgotten before the write: the next read parses the file as a fresh read would (a character
    // the code page cannot hold is then read as it was stored), whether the write failed or not.
    KeptFiles().erase(path);
    document.UpdateFile();
}

bool WriteKeptSettingsFileIfChanged(const QString& path, IniDocument& document, quint64 read)
{
    if (document.Revision() == read && QFileInfo::exists(path))
        return false;
    WriteKeptSettingsFile(path, document);
    return true;
}

void WriteKeptSetting(const QString& path, const QString& section, const QString& key, const QString& value)
{
    const std::shared_ptr<IniDocument> settings = KeptSettingsFile(path);
    const quint64 read = settings->Revision();
    settings->WriteString(section, key, value);
    WriteKeptSettingsFileIfChanged(path, *settings, read);
}

quint64 KeptSettingsFileReads()
{
    return FileReads();
}

void SetKeptSettingsClockAhead(std::chrono::seconds ahead)
{
    ClockAhead() = ahead;
}
