/*
 * Locates the program's folders and files and reads and writes its settings. One process-wide
 * folder value, set through SetProgramFolder, decides where "zrg.ini" is looked for, so it must be
 * set before a ZrgSettings is created with the default name. ZrgSettings itself passes its calls
 * to an IniDocument, and changes go to disk through UpdateFile. The folder functions try their
 * candidates in order and return the first that fits.
 */
#include "core/zrgsettings.h"

#include "core/texthelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// As a local static the text is created on first use, so it can also be called while other static
// objects are being initialised. The reference lets the setter write to it.
QString& Folder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ProgramFolder()
{
    if (Folder().isEmpty())
        return QCoreApplication::applicationDirPath() + u'/';
    return Folder();
}

void SetProgramFolder(const QString& folder)
{
    // An empty folder is kept empty on purpose: it makes ProgramFolder fall back to the
    // executable's folder again. Otherwise the "/" is added because file names are appended
    // directly.
    Folder() = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString ZrgIniFileName()
{
    return ProgramFolder() + QStringLiteral("zrg.ini");
}

QString DefaultProgramFolder()
{
    // The officer's files are his own and outlive every build: never the executable's folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return QDir(folder).absolutePath() + u'/';
}

namespace {

bool UsableStartFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Canonical paths resolve links and "..", so a detour into the executable's folder is
    // recognised. The added "/" keeps neighbours apart: "/opt/app2/" does not start with
    // "/opt/app/".
    const QString path = QFileInfo(folder).canonicalFilePath() + u'/';
    const QString executable = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() + u'/';
    return !path.startsWith(executable);
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString DialogStartFolder(const QString& wanted)
{
    if (UsableStartFolder(wanted))
        return WithSlash(wanted);
    // The settings file is read afresh here, and only when the wanted folder was no use.
    const QString work = ZrgSettings().ReadString(QStringLiteral("Pfade"), QStringLiteral("Arbeit"));
    if (UsableStartFolder(work))
        return WithSlash(work);
    return WithSlash(QDir::homePath());
}

QString ShippedFilePath(const QString& programFolder, const QString& relative)
{
    // The parts are joined as they stand, so programFolder must end with "/" and relative must not
    // begin with one.
    const QString own = programFolder + relative;
    if (QFileInfo::exists(own))
        return own;
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + relative;
    return QFileInfo::exists(beside) ? beside : own;
}

ZrgSettings::ZrgSettings(const QString& fileName) : m_document(fileName) {}

QString ZrgSettings::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return m_document.ReadString(section, key, def);
}

int ZrgSettings::ReadInteger(const QString& section, const QString& key, int def) const
{
    if (!m_document.ValueExists(section, key))
        return def;
    // The second default covers a key that exists but holds no whole number.
    return TrimmedStrToIntDef(m_document.ReadString(section, key), def);
}

void ZrgSettings::WriteString(const QString& section, const QString& key, const QString& value)
{
    m_document.WriteString(section, key, value);
}

void ZrgSettings::WriteInteger(const QString& section, const QString& key, int value)
{
    m_document.WriteString(section, key, QString::number(value));
}

bool ZrgSettings::ValueExists(const QString& section, const QString& key) const
{
    return m_document.ValueExists(section, key);
}
