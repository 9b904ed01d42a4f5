#pragma once
// The limits every transfer to a service keeps, whatever the service: an answer is never larger than
// MaxAnswerBytes (the announced length and the bytes received are both checked while they come in),
// and a transfer ends at its overall deadline even when the server keeps sending a trickle, beside the
// silence limit each request sets itself. A server whose certificate names other hosts in its alternative
// names is left before anything is sent (online/certificatenames.h). A watch also tells the progress and
// lets the user end the transfer early.

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

class QNetworkReply;
class QTimer;

// The largest answer any service may give.
inline constexpr qint64 MaxAnswerBytes = 16 * 1024 * 1024;
// The longest a transfer may take as a whole, in milliseconds.
inline constexpr int DefaultTransferDeadlineMs = 120000;

inline const QString MsgAnswerTooLarge = QStringLiteral("Die Antwort des Servers ist zu groß.");
inline const QString MsgTransferTooLong = QStringLiteral("Die Übertragung dauert zu lange und wurde beendet.");
inline const QString MsgTransferCancelled = QStringLiteral("Die Übertragung wurde abgebrochen.");
inline const QString MsgCertificateOfAnotherHost =
    QStringLiteral("Das Zertifikat des Servers gilt nicht für %1; es wurde nichts übertragen.");

// How a watched transfer ended, when not by itself.
enum class TTransferEnd { Running, TooLarge, Deadline, Cancelled, CertificateOfAnotherHost };

// Watches one reply and is deleted with it. Breaking the transfer off aborts the reply, so its
// `finished` follows as for every other end; the owner asks `end()` there.
class TTransferWatch : public QObject {
    Q_OBJECT
public:
    // The services all keep MaxAnswerBytes; a test gives a small bound, so an answer beyond it stays small.
    TTransferWatch(QNetworkReply* reply, QDeadlineTimer deadline, qint64 maxAnswerBytes = MaxAnswerBytes);

    TTransferEnd end() const { return m_end; }
    // The text for an end the watch caused; empty while the transfer ended by itself.
    QString endText() const;
    // Ends the transfer as cancelled; nothing when it is over.
    void cancel();

Q_SIGNALS:
    // Bytes moved so far and the total when known (else -1): first those sent, then those received.
    void progress(qint64 done, qint64 total);

private:
    void Stop(TTransferEnd end);

    QNetworkReply* m_reply;
    QTimer* m_deadline;
    qint64 m_maxAnswerBytes;
    TTransferEnd m_end = TTransferEnd::Running;
};
