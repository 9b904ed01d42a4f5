#include "online/transferwatch.h"

#include "online/certificatenames.h"

#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <limits>

TTransferWatch::TTransferWatch(QNetworkReply* reply, QDeadlineTimer deadline, qint64 maxAnswerBytes)
    : QObject(reply), m_reply(reply), m_deadline(new QTimer(this)), m_maxAnswerBytes(maxAnswerBytes)
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { Stop(TTransferEnd::Deadline); });
    if (!deadline.isForever())
        m_deadline->start(int(qMin<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max())));
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (sent > 0 || total > 0)
            Q_EMIT progress(sent, total > 0 ? total : -1);
    });
    // An answer without its length is counted as it comes: the owners read it only at its end, so what
    // waits to be read is all that came. Qt reports the progress at most every 100 ms, the last time with
    // the reply finished, so a fast answer can be whole before a report shows it beyond the bound.
    connect(reply, &QIODevice::readyRead, this, [this] {
        if (m_reply->bytesAvailable() > m_maxAnswerBytes)
            Stop(TTransferEnd::TooLarge);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > m_maxAnswerBytes || total > m_maxAnswerBytes) {
            // The last report comes with the reply finished already: an answer whole by then is refused
            // all the same, though there is nothing left to break off.
            if (m_end == TTransferEnd::Running && m_reply->isFinished())
                m_end = TTransferEnd::TooLarge;
            Stop(TTransferEnd::TooLarge);
            return;
        }
        Q_EMIT progress(received, total > 0 ? total : -1);
    });
    // The announced length is known before the body: a large one is refused before any of it is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_maxAnswerBytes)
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
