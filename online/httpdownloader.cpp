/*
 * Sends a GET with the login in the query and leaves limits, outcome and scrubbing to the base
 * class. The finished handler must call Finish first, because Finish sets the status and the flag
 * from which `done` gets its result.
 */
#include "online/httpdownloader.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

void CHttpDownloader::download(const QString& AURL, const QString& AUserEncoded, const QString& APassEncoded,
                               const QString& AEId, std::function<void(bool)> done)
{
    if (!BeginTransfer(AURL)) {
        done(false);
        return;
    }
    const LoginRequest login = RequestWithLogin(AURL, AUserEncoded, APassEncoded, AEId);

    QNetworkReply* reply = FHttpClient->get(login.request);
    Watch(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, secrets = login.secrets, done = std::move(done)] {
        Finish(reply, secrets);
        done(FAnswerWhole && FLastHttpResult == 200);
    });
}
