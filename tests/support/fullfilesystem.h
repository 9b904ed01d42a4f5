#pragma once
// A folder on which every further write fails for want of space, for the tests of the file writers.
// As root (as CI runs) it is a small file system mounted in a mount namespace of the test's own thread,
// filled to the last byte; where no file system can be mounted, the process's file size limit is set
// to the bytes the folder holds, so every byte more fails as a full disk does (with its own reason).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

class FullFileSystem {
public:
    // `folder` must exist and be empty; `prepare` writes the old files into it before it fills up.
    template <class Prepare>
    FullFileSystem(const QString& folder, Prepare prepare) : m_folder(QFile::encodeName(folder))
    {
        // A private copy of the mounts for this thread: nothing the test mounts is seen, or left, outside.
        m_mounted = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                    && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=256k") == 0;
        prepare();
        if (m_mounted) {
            Fill(folder + QStringLiteral("/filler"));
        } else {
            ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_oldLimit;
            limit.rlim_cur = 0; // no file grows by a byte
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    ~FullFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
        else {
            ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
            std::signal(SIGXFSZ, m_oldHandler);
        }
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    // True on the small file system, whose failures name the want of space.
    bool mounted() const { return m_mounted; }
    // The names in the folder, the filler's left out.
    QStringList Names() const
    {
        QStringList names = QDir(QFile::decodeName(m_folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    static void Fill(const QString& path)
    {
        QFile filler(path);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }

    QByteArray m_folder;
    bool m_mounted = false;
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
