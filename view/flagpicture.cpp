#include "view/flagpicture.h"

#include "core/zrgsettings.h"

#include <QFileInfo>
#include <QUrl>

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
    // The page lies in the program folder and names its flags from there; a flag that comes only with
    // the program, beside the executable, is named by its full address.
    const auto source = [&programPath](const QString& relative) {
        const QString path = ShippedFilePath(programPath, relative);
        return path == programPath + relative ? relative : QUrl::fromLocalFile(path).toString();
    };
    const QString flag = QStringLiteral("Flaggen/") + nation + QStringLiteral(".jpg");
    if (IsLetterCode(nation) && QFileInfo::exists(ShippedFilePath(programPath, flag)))
        return source(flag);
    return source(QStringLiteral("Flaggen/transparent.gif"));
}
