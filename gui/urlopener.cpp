/*
 * Passes an address to the replacement held in one function-local static, or to the desktop when
 * that is empty.
 */
#include "gui/urlopener.h"

#include <QDesktopServices>

namespace {

UrlOpener& Opener()
{
    static UrlOpener opener;
    return opener;
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    if (Opener())
        return Opener()(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(UrlOpener opener)
{
    Opener() = std::move(opener);
}
