#pragma once
// What a list page shown in the results window may load: its own local files (flags, logos), inline
// data and addresses of its own scheme. Everything else, above all any network address a logo path or
// an imported text could carry, is blocked before the engine sends a request.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// The rule: "file:", "data:" and `pageScheme` (the scheme of the page shown) are allowed.
bool IsAllowedPageRequest(const QUrl& url, const QString& pageScheme);

class TPageRequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit TPageRequestFilter(QObject* parent = nullptr) : QWebEngineUrlRequestInterceptor(parent) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // The addresses blocked so far, in order.
    QStringList Blocked() const { return m_blocked; }

private:
    QStringList m_blocked;
};
