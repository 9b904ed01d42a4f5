#include "view/flagpicture.h"

#include <QFileInfo>

namespace {

bool IsLetterCode(const QString& nation)
{
    if (nation.isEmpty())
        return false;
    for (const QChar c : nation)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

} // namespace

QString FlagPictureSource(const QString& programPath, const QString& nation)
{
    const QString flag = QStringLiteral("Flaggen/") + nation + QStringLiteral(".jpg");
    if (IsLetterCode(nation) && QFileInfo::exists(programPath + flag))
        return flag;
    const QString transparent = QStringLiteral("Flaggen/transparent.gif");
    return QFileInfo::exists(programPath + transparent) ? transparent : QString();
}
