#include "view/pagerequestfilter.h"

#include <QWebEngineUrlRequestInfo>

bool IsAllowedPageRequest(const QUrl& url, const QString& pageScheme)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file" || scheme == u"data")
        return true;
    return !scheme.isEmpty() && scheme == pageScheme.toLower();
}

void TPageRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    // The page's own scheme; a page without one (the first navigation) counts as a local file.
    const QString pageScheme = info.firstPartyUrl().scheme().isEmpty() ? QStringLiteral("file")
                                                                      : info.firstPartyUrl().scheme();
    if (IsAllowedPageRequest(info.requestUrl(), pageScheme))
        return;
    info.block(true);
    m_blocked.append(info.requestUrl().toString());
}
