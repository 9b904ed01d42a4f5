#include "online/httpdownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace {

const QString kMsgTooLarge = QStringLiteral("Die Antwort des Servers ist zu groß.");

} // namespace

void CHttpDownloader::download(const QString& AURL, const QString& AUserEncoded, const QString& APassEncoded,
                               const QString& AEId, std::function<void(bool)> done)
{
    if (!BeginTransfer(AURL)) {
        done(false);
        return;
    }
    const LoginRequest login = RequestWithLogin(AURL, AUserEncoded, APassEncoded, AEId);

    QNetworkReply* reply = FHttpClient->get(login.request);
    FReply = reply;
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, tooLarge](qint64 received, qint64 total) {
        if (received > MaxAnswerBytes || total > MaxAnswerBytes) {
            *tooLarge = true;
            FAborted = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, secrets = login.secrets, tooLarge,
                                                      done = std::move(done)] {
        Finish(reply, secrets);
        if (*tooLarge) {
            FResponse.clear();
            FErrorText = kMsgTooLarge;
            done(false);
            return;
        }
        done(FLastHttpResult == 200);
    });
}
