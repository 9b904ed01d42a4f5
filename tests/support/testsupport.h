#pragma once
// Shared test helpers: a scripted stand-in for the program's message boxes and a temporary program folder.

#include "core/coreui.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A race file's text as UTF-8 with its byte order mark, and as UTF-16 little endian with its mark.
inline QByteArray Utf8RaceFile(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
inline QByteArray Utf16RaceFile(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

class RecordingUi : public CoreUi {
public:
    // Every text shown, in order, whatever kind of box.
    QStringList shown;
    // Answers to the next questions, in order; an unscripted question is answered Yes.
    std::deque<Answer> answers;

    void ErrorBox(const QString& text) override { shown.append(text); }
    void InfoBox(const QString& text) override { shown.append(text); }
    bool WarningYesNo(const QString& text) override { return Next(text) == Answer::Yes; }
    bool QuestionYesNo(const QString& text) override { return Next(text) == Answer::Yes; }
    Answer QuestionYesNoCancel(const QString& text) override { return Next(text); }

private:
    Answer Next(const QString& text);
};

// The path of a fixture file in tests/data.
QString TestDataFile(const QString& name);

// The lines of a UTF-8 text file without the empty lines at its end; none when it cannot be read.
QStringList ReadTextLines(const QString& path);

// A fresh program folder per test, removed afterwards: in the temporary folder, or in `parent`.
class TempProgramDir {
public:
    TempProgramDir();
    explicit TempProgramDir(const QString& parent);
    QString path() const; // ends with "/"
    QString file(const QString& name) const { return path() + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

private:
    QTemporaryDir m_dir;
};
