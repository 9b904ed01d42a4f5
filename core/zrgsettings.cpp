#include "core/zrgsettings.h"

#include "core/texthelpers.h"

#include <QCoreApplication>

namespace {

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
    Folder() = folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

QString ZrgIniFileName()
{
    return ProgramFolder() + QStringLiteral("zrg.ini");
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
