/*
 * Runs one https transfer at a time. BeginTransfer clears the last outcome and tests the address,
 * RequestWithLogin builds the request and lists the texts that give the login away, Watch attaches
 * the limits, and Finish turns the finished reply into status, error code, error text and body.
 * FReply marks the loader as busy from Watch until Finish. Nothing here waits: the reply's
 * finished signal runs Finish and then the caller's callback, which so finds the outcome complete.
 */
#include "online/httploader.h"

#include "online/onlinelog.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kMsgOnlyHttps = QStringLiteral("Nur https-Adressen werden unterstützt.");
const QString kMsgAddressHasNoHost = QStringLiteral("Die Adresse nennt keinen Server.");
const QString kMsgFileUnreadable = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.");
const QString kMsgAnswerCutOff = QStringLiteral("Die Verbindung brach ab, bevor die Antwort des Servers vollständig war.");
const QString kMsgAnswerCutOffAt =
    QStringLiteral("Die Verbindung brach ab, bevor die Antwort des Servers vollständig war (%1 von %2 Bytes).");

// The network layer's error texts quote the whole address, login included.
QString Scrubbed(QString text, const QStringList& secrets)
{
    // The texts are replaced in list order, so the whole address must come before the query and
    // the query before the password; a password cut out first would keep the longer texts from
    // matching. An empty text is passed over because replace would match it at every position.
    for (const QString& secret : secrets)
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    static const QRegularExpression query(QStringLiteral("\\?\\S*"));
    text.replace(query, QStringLiteral("?***"));
    return text;
}

} // namespace

bool IsConnectionError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && int(error) < 100;
}

qint64 AnnouncedLength(const QNetworkReply* reply)
{
    // A compressed answer is counted in its compressed bytes, which the reply no longer shows.
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity")
        return -1;
    bool number = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&number);
    return number && length >= 0 ? length : -1;
}

void httpLoaderLog(const QString& Text, int Level)
{
    WriteOnlineLogLine(OnlineLogTimeText() + QStringLiteral(" ---------- ") + HttpLoaderLevelText(Level) +
                       QStringLiteral(": ") + Text);
}

QString HttpLoaderLevelText(int Level)
{
    switch (Level) {
    case 1:
        return QStringLiteral("httpLoader Error");
    case 2:
        return QStringLiteral("httpLoader Warning");
    case 3:
        return QStringLiteral("httpLoader Verbose Debug");
    default:
        return QString();
    }
}

CHttpLoader::CHttpLoader(QObject* parent) : QObject(parent), FHttpClient(new QNetworkAccessManager(this))
{
    // The login lives in the address; a cache or cookie jar must not keep it.
    FHttpClient->setCookieJar(nullptr);
}

CHttpLoader::~CHttpLoader()
{
    // Disconnecting comes first because abort emits finished at once; the handler would otherwise
    // run Finish and the caller's callback on an object being destroyed. A loader destroyed in
    // mid-transfer therefore never calls `done`.
    if (FReply) {
        FReply->disconnect(this);
        FReply->abort();
    }
}

QString CHttpLoader::getProtocol(const QString& AURL)
{
    const qsizetype colon = AURL.indexOf(u':');
    return colon < 0 ? QString() : AURL.left(colon);
}

void CHttpLoader::abort()
{
    // Goes through the watch and not straight to the reply, so that Finish finds the end Cancelled
    // and can tell it from a time-out. Without a running transfer nothing happens.
    if (FWatch)
        FWatch->cancel();
}

QString CHttpLoader::CheckedAddress(const QString& AURL)
{
    if (getProtocol(AURL).toUpper() != QLatin1String("HTTPS")) {
        FErrorText = kMsgOnlyHttps;
        return QString();
    }
    const QUrl url(AURL, QUrl::StrictMode);
    // A query in the address would be replaced by the login's query in RequestWithLogin, so such
    // an address is refused here, as is one with a fragment or a login of its own.
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty()) {
        FErrorText = kMsgAddressHasNoHost;
        return QString();
    }
    return AURL;
}

bool CHttpLoader::BeginTransfer(const QString& AURL)
{
    FEIdSocketErrorCode = 0;
    FLastHttpResult = 0;
    FResponse.clear();
    FErrorText.clear();
    FCancelled = false;
    FAnswerWhole = false;
    return !FReply && !CheckedAddress(AURL).isEmpty();
}

CHttpLoader::LoginRequest CHttpLoader::RequestWithLogin(const QString& AURL, const QString& AUserEncoded,
                                                        const QString& APassEncoded, const QString& AEId) const
{
    const QByteArray user = QUrl::toPercentEncoding(AUserEncoded);
    const QByteArray pass = QUrl::toPercentEncoding(APassEncoded);
    QByteArray query = "user=" + user + "&pass=" + pass;
    if (!AEId.isEmpty())
        query += "&eid=" + QUrl::toPercentEncoding(AEId);
    QUrl url(AURL, QUrl::StrictMode);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);

    // The login can turn up decoded or encoded, so both spellings are listed, the longest texts
    // first as Scrubbed needs them.
    LoginRequest login{QNetworkRequest(url),
                       {url.toString(), QString::fromLatin1(url.toEncoded()), QString::fromLatin1(query), APassEncoded,
                        QString::fromLatin1(pass)}};
    login.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    login.request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Both limits are read when a transfer starts, this one here and FDeadline in Watch, so a
    // later setTimeOut or setDeadline acts on the next transfer only.
    login.request.setTransferTimeout(FTimeOut);
    return login;
}

void CHttpLoader::Watch(QNetworkReply* reply)
{
    FReply = reply;
    FWatch = new TTransferWatch(reply, QDeadlineTimer(FDeadline));
    connect(FWatch, &TTransferWatch::progress, this, &CHttpLoader::progress);
}

void CHttpLoader::Finish(QNetworkReply* reply, const QStringList& secrets)
{
    // Running here means that the watch did not break the transfer off; the reply itself has
    // finished.
    const TTransferEnd end = FWatch ? FWatch->end() : TTransferEnd::Running;
    FLastHttpResult = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // What came of a broken-off answer is never used.
    FResponse = end == TTransferEnd::Running ? reply->readAll() : QByteArray();
    FCancelled = end == TTransferEnd::Cancelled;
    const QNetworkReply::NetworkError error = reply->error();
    // An answer the connection lost before its end (a reset or close after the status line, or fewer
    // bytes than it announced) is a failed transfer, not a short file.
    const qint64 received = FResponse.size();
    const qint64 announced = AnnouncedLength(reply);
    // With status 0 a connection error alone leaves the flag true, since no answer had begun that
    // could be cut; the callers' test for status 200 still makes the transfer fail. 600 bytes
    // received of 1000 announced clear it.
    FAnswerWhole = end == TTransferEnd::Running && !(FLastHttpResult != 0 && IsConnectionError(error))
                   && !(announced >= 0 && received < announced);
    if (end == TTransferEnd::Running && !FAnswerWhole) {
        FResponse.clear();
        FEIdSocketErrorCode = int(IsConnectionError(error) ? error : QNetworkReply::RemoteHostClosedError);
        FErrorText = announced >= 0 ? kMsgAnswerCutOffAt.arg(received).arg(announced) : kMsgAnswerCutOff;
        httpLoaderLog(FErrorText, 2);
        FReply = nullptr;
        FWatch = nullptr;
        reply->deleteLater();
        return;
    }
    // A silence time-out shows up as a cancelled reply, so a cancel the watch knows nothing of
    // becomes ReadTimeoutCode. An HTTP error such as 404 matches no branch and leaves the code at
    // 0.
    if (end == TTransferEnd::Cancelled)
        FEIdSocketErrorCode = int(QNetworkReply::OperationCanceledError);
    else if (end == TTransferEnd::CertificateOfAnotherHost)
        FEIdSocketErrorCode = int(QNetworkReply::SslHandshakeFailedError);
    else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
        FEIdSocketErrorCode = end == TTransferEnd::TooLarge ? int(error) : ReadTimeoutCode;
    else if (IsConnectionError(error))
        FEIdSocketErrorCode = int(error);
    if (end != TTransferEnd::Running) {
        FErrorText = FWatch->endText();
        httpLoaderLog(FErrorText, 2);
    } else if (error != QNetworkReply::NoError) {
        FErrorText = Scrubbed(reply->errorString(), secrets);
        httpLoaderLog(QStringLiteral("Exception occoured: ") + FErrorText + QStringLiteral(" ResponseText: **") +
                          Scrubbed(QString::fromUtf8(FResponse.left(200)), secrets) + QStringLiteral("**"),
                      2);
    }
    // Cleared before `done` runs, so busy() is already false there. The reply is deleted later
    // because its own finished signal is still being delivered.
    FReply = nullptr;
    FWatch = nullptr;
    reply->deleteLater();
}

void CHttpUploader::upload(const QString& AURL, const QString& AUserEncoded, const QString& APassEncoded,
                           const QString& AEId, const QString& ASrcFileName, std::function<void(bool)> done)
{
    if (!BeginTransfer(AURL)) {
        done(false);
        return;
    }
    QFile source(ASrcFileName);
    if (!source.open(QIODevice::ReadOnly)) {
        FErrorText = kMsgFileUnreadable.arg(ASrcFileName);
        done(false);
        return;
    }
    // The whole file is in memory before the request starts, so the source may close when upload
    // returns while the bytes are still being sent.
    const QByteArray body = source.readAll();

    LoginRequest login = RequestWithLogin(AURL, AUserEncoded, APassEncoded, AEId);
    login.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));

    QNetworkReply* reply = FHttpClient->post(login.request, body);
    Watch(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, secrets = login.secrets, done = std::move(done)] {
        Finish(reply, secrets);
        done(FAnswerWhole && FLastHttpResult == 200);
    });
}

QString CHttpUploader::LastHttpReponseString() const
{
    return QString::fromUtf8(FResponse);
}
