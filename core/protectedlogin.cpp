#include "core/protectedlogin.h"

#include "core/errors.h"
#include "core/protectedtext.h"
#include "core/safefile.h"
#include "core/zrgsettings.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

const QString kSection = QStringLiteral("Sicherheit");
const QString kKey = QStringLiteral("Schluessel");
constexpr int kKeyWords = 8; // 32 bytes

} // namespace

QByteArray InstallationKey()
{
    ZrgSettings settings;
    QByteArray key = QByteArray::fromHex(settings.ReadString(kSection, kKey).toLatin1());
    if (key.size() >= 16) {
        // Every write makes the file its user's alone; one written before that is made so now.
        const QString fileName = settings.document().FileName();
        constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                     | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                     | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Never through a link: a link at the name is no settings file of this program's own.
        if (!IsSymbolicLink(fileName) && (QFile::permissions(fileName) & kOthers))
            QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return key;
    }
    key.resize(kKeyWords * 4);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), kKeyWords);
    settings.WriteString(kSection, kKey, QString::fromLatin1(key.toHex()));
    try {
        settings.UpdateFile();
    } catch (const EZrgError&) {
        // Without a writable settings file the key lives for this run only; a password kept now has to
        // be typed again next time, which is better than keeping it readable.
        static const QByteArray sessionKey = key;
        return sessionKey;
    }
    return key;
}

QString ProtectPassword(const QString& plain)
{
    return ProtectText(plain, InstallationKey());
}

QString UnprotectPassword(const QString& stored)
{
    return UnprotectText(stored, InstallationKey());
}
