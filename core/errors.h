#pragma once
// Failures that the core raises to its callers. Every window handler that writes files catches
// EFileWriteError (and the engine's errors) and shows the message; nothing else throws through windows.

#include <QString>
#include <stdexcept>

class EZrgError : public std::runtime_error {
public:
    explicit EZrgError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A file could not be read, or what it holds is no text the program can take as it stands (a wrong
// encoding, no section at all). Nothing was opened in its place and nothing was written.
class EFileReadError : public EZrgError {
public:
    EFileReadError(const QString& fileName, const QString& reason)
        : EZrgError(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden: %2").arg(fileName, reason)),
          m_fileName(fileName) {}
    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// A file (race file, working copy, "zrg.ini", an export) could not be written. The file that was on disk
// before stays as it was.
class EFileWriteError : public EZrgError {
public:
    EFileWriteError(const QString& fileName, const QString& reason)
        : EZrgError(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden: %2").arg(fileName, reason)),
          m_fileName(fileName) {}
    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
};
