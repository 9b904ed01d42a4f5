#pragma once
// The permission bits of a file, as the tests of private and shared files compare them.

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The permission bits of the file at `path`; 07777 when it cannot be read.
inline mode_t FileModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 07777;
}
