#pragma once
// Whole-file transfers to the RaceOffice results service. A loader object serves one transfer: it is
// created, optionally given a time-out, started once, and afterwards tells the HTTP status, the error
// code and the answer's body. Transfers never block: the caller hears the outcome through a callback
// while its window stays usable.
//
// Every transfer keeps the limits of online/transferwatch.h: an overall deadline beside the silence
// limit `timeOut`, and the bound on the answer's size.
//
// Only https is spoken, with the certificate checks of the system always on, and no redirect is
// followed (a moved service answers with a status that is not 200, which counts as a failure). An answer
// the connection loses before its end, or that is short of the length it announced, fails as well. The
// login travels in the query as the service expects; that address is never logged or shown, and the
// error texts of the network layer are scrubbed of it first.

#include "online/transferwatch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QNetworkAccessManager;
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

// One debug line: the time, " ---------- ", the level's text ("httpLoader Error", "httpLoader Warning",
// "httpLoader Verbose Debug" for 1 to 3, empty otherwise), ": " and the text. Every level is written.
void httpLoaderLog(const QString& Text, int Level);
// Error numbers below 100 belong to the connection (refused, closed, TLS, time-out); from 100 on they
// stand for an HTTP status.
bool IsConnectionError(QNetworkReply::NetworkError error);
// The length of the answer's body that the reply announced; -1 when it announced none or a compressed one.
qint64 AnnouncedLength(const QNetworkReply* reply);
QString HttpLoaderLevelText(int Level);

class CHttpLoader : public QObject {
    Q_OBJECT
public:
    // The error code after a read time-out (no data for `timeOut` milliseconds).
    static constexpr int ReadTimeoutCode = 48879;

    explicit CHttpLoader(QObject* parent = nullptr);
    ~CHttpLoader() override;

    // The text in front of the first ":" in the URL's own case; empty when there is no ":".
    static QString getProtocol(const QString& AURL);

    // The HTTP status of the last answer; 0 when none arrived.
    int LastHttpResult() const { return FLastHttpResult; }
    // 0, the network layer's error number (connection refused, TLS handshake failed, ...), or
    // ReadTimeoutCode.
    int LastIdSocketErrorCode() const { return FEIdSocketErrorCode; }
    // The network layer's error text of the last transfer, free of the address and its login.
    QString LastErrorText() const { return FErrorText; }
    int timeOut() const { return FTimeOut; }
    void setTimeOut(int milliseconds) { FTimeOut = milliseconds; }
    // Milliseconds a transfer may take as a whole.
    int deadline() const { return FDeadline; }
    void setDeadline(int milliseconds) { FDeadline = milliseconds; }
    bool busy() const { return bool(FReply); }
    // Stops a running transfer; it then ends as failed.
    void abort();
    // True when the last transfer ended through `abort`.
    bool LastCancelled() const { return FCancelled; }

Q_SIGNALS:
    // Bytes moved so far (first those sent, then those received) and the total when known, else -1.
    void progress(qint64 done, qint64 total);

protected:
    // A request to the service with its login in the query, and the texts that give the login away, which
    // the error texts are scrubbed of.
    struct LoginRequest {
        QNetworkRequest request;
        QStringList secrets;
    };

    // Forgets the outcome of the last transfer, then checks that none runs and that the address is
    // allowed; false (FErrorText says why) when the transfer must not start.
    bool BeginTransfer(const QString& AURL);
    // AURL + "?user=" + AUserEncoded + "&pass=" + APassEncoded, with "&eid=" + AEId when the ID is not
    // empty, the values percent-encoded (a Base64 "+" would otherwise reach the service as a blank);
    // no redirect followed, nothing cached.
    LoginRequest RequestWithLogin(const QString& AURL, const QString& AUserEncoded, const QString& APassEncoded,
                                  const QString& AEId) const;
    // The address with its query, checked: only https with a host; empty text when it is refused, and
    // FErrorText says why.
    QString CheckedAddress(const QString& AURL);
    // Starts watching a reply just sent: deadline, size bound, progress.
    void Watch(QNetworkReply* reply);
    // Takes the outcome from the finished reply and lets it go.
    void Finish(QNetworkReply* reply, const QStringList& secrets);

    QNetworkAccessManager* FHttpClient = nullptr;
    QPointer<QNetworkReply> FReply;
    QPointer<TTransferWatch> FWatch;
    int FEIdSocketErrorCode = 0;
    int FLastHttpResult = 0;
    int FTimeOut = 3000;
    int FDeadline = DefaultTransferDeadlineMs;
    bool FCancelled = false;
    // The last transfer ran to its end and its answer came whole: not broken off, not cut by the
    // connection, not short of the length it announced.
    bool FAnswerWhole = false;
    QString FErrorText;
    QByteArray FResponse;
};

class CHttpUploader : public CHttpLoader {
    Q_OBJECT
public:
    using CHttpLoader::CHttpLoader;

    // POSTs the bytes of ASrcFileName to AURL + "?user=" + AUserEncoded + "&pass=" + APassEncoded, with
    // "&eid=" + AEId when the ID is not empty. The values are percent-encoded on the way (a Base64 "+"
    // would otherwise reach the service as a blank). `done` runs once, true exactly when the service
    // answered whole with status 200; it may run before upload returns when the transfer cannot start.
    void upload(const QString& AURL, const QString& AUserEncoded, const QString& APassEncoded, const QString& AEId,
                const QString& ASrcFileName, std::function<void(bool)> done);
    QString LastHttpReponseString() const;
};
