#include "online/transferwatch.h"

#include "online/certificatenames.h"

#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <limits>

TTransferWatch::TTransferWatch(QNetworkReply* reply, QDeadlineTimer deadline)
    : QObject(reply), m_reply(reply), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { Stop(TTransferEnd::Deadline); });
    if (!deadline.isForever())
        m_deadline->start(int(qMin<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max())));
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (sent > 0 || total > 0)
            Q_EMIT progress(sent, total > 0 ? total : -1);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > MaxAnswerBytes || total > MaxAnswerBytes) {
            Stop(TTransferEnd::TooLarge);
            return;
        }
        Q_EMIT progress(received, total > 0 ? total : -1);
    });
    // The announced length is known before the body: a large one is refused before any of it is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MaxAnswerBytes)
            Stop(TTransferEnd::TooLarge);
    });
    // The handshake is over and nothing is sent yet: the request (its login, its file) goes only to a
    // server whose certificate names the host asked for.
    connect(reply, &QNetworkReply::encrypted, this, [this] {
        if (!CertificateNamesHost(m_reply->sslConfiguration().peerCertificate(), m_reply->url().host()))
            Stop(TTransferEnd::CertificateOfAnotherHost);
    });
    connect(reply, &QNetworkReply::finished, m_deadline, &QTimer::stop);
}

QString TTransferWatch::endText() const
{
    switch (m_end) {
    case TTransferEnd::TooLarge:
        return MsgAnswerTooLarge;
    case TTransferEnd::Deadline:
        return MsgTransferTooLong;
    case TTransferEnd::Cancelled:
        return MsgTransferCancelled;
    case TTransferEnd::CertificateOfAnotherHost:
        return MsgCertificateOfAnotherHost.arg(m_reply->url().host());
    case TTransferEnd::Running:
        break;
    }
    return QString();
}

void TTransferWatch::cancel()
{
    Stop(TTransferEnd::Cancelled);
}

void TTransferWatch::Stop(TTransferEnd end)
{
    if (m_end != TTransferEnd::Running || m_reply->isFinished())
        return;
    m_end = end;
    m_deadline->stop();
    m_reply->abort();
}
