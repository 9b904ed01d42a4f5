/*
 * Implements the scripted message boxes, the temporary program folder and the readers for fixture
 * files. Failed file access raises no error here: reads come back empty and writes do nothing.
 */
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QFile>

CoreUi::Answer RecordingUi::Next(const QString& text)
{
    // The text is recorded before an answer is chosen. Each scripted answer serves one question of
    // whatever kind, and in the yes/no boxes anything but Yes reads as false.
    shown.append(text);
    if (answers.empty())
        return Answer::Yes;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

TempProgramDir::TempProgramDir() = default;

TempProgramDir::TempProgramDir(const QString& parent)
    : m_dir(parent + u'/' + QCoreApplication::applicationName() + QStringLiteral("-XXXXXX"))
{
}

QString TempProgramDir::path() const
{
    return m_dir.path() + u'/';
}

void TempProgramDir::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempProgramDir::read(const QString& name) const
{
    QFile f(file(name));
    // A missing file reads like an empty one; exists() tells them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempProgramDir::exists(const QString& name) const
{
    return QFile::exists(file(name));
}

QString TestDataFile(const QString& name)
{
    return QStringLiteral(ZRG_TEST_DATA_DIR) + name;
}

QStringList ReadTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // "a\n\nb\n\n" gives a, an empty line and b.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
