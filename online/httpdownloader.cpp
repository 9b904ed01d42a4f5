#include "online/httpdownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace {

const QString kMsgTooLarge = QStringLiteral("Die Antwort des Servers ist zu groß.");

} // namespace

void CHttpDownloader::download(const QString& AURL, const QString& AUserEncoded, const QString& APassEncoded,
                               const QString& AEId, std::function<void(bool)> done)
{
    FEIdSocketErrorCode = 0;
    FLastHttpResult = 0;
    FResponse.clear();
    FErrorText.clear();
    FAborted = false;
    if (FReply || CheckedAddress(AURL).isEmpty()) {
        done(false);
        return;
    }
    const QByteArray user = QUrl::toPercentEncoding(AUserEncoded);
    const QByteArray pass = QUrl::toPercentEncoding(APassEncoded);
    QByteArray query = "user=" + user + "&pass=" + pass;
    if (!AEId.isEmpty())
        query += "&eid=" + QUrl::toPercentEncoding(AEId);
    QUrl url(AURL, QUrl::StrictMode);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(FTimeOut);
    const QStringList secrets = {url.toString(), QString::fromLatin1(url.toEncoded()), QString::fromLatin1(query),
                                 APassEncoded, QString::fromLatin1(pass)};

    QNetworkReply* reply = FHttpClient->get(request);
    FReply = reply;
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, tooLarge](qint64 received, qint64 total) {
        if (received > MaxAnswerBytes || total > MaxAnswerBytes) {
            *tooLarge = true;
            FAborted = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, secrets, tooLarge, done = std::move(done)] {
        Finish(reply, secrets);
        FReply = nullptr;
        reply->deleteLater();
        if (*tooLarge) {
            FResponse.clear();
            FErrorText = kMsgTooLarge;
            done(false);
            return;
        }
        done(FLastHttpResult == 200);
    });
}
