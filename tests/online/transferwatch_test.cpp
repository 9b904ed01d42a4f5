// The size bound every transfer keeps holds for an answer that never announces its length: a chunked
// answer is counted by the bytes that come and broken off beyond the bound, and one whole before the
// watch hears of its size is refused all the same.
#include "online/transferwatch.h"

#include "support/httpsservertest.h"
#include "support/testsupport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const QByteArray kAnswerPath = "/answer";

// A bound of a few blocks, so an answer beyond it stays small.
constexpr qint64 kBound = 64 * 1024;

class TransferWatchTest : public HttpsServerTest {
protected:
    struct Outcome {
        bool ended = false;
        TTransferEnd end = TTransferEnd::Running;
        QString endText;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body; // what the owner takes: the answer of a transfer that ended by itself
    };

    // One GET of the answer `response`, watched with the bound. The services' owners read the answer at
    // its end; one that reads it as it comes (`readAsItComes`) leaves nothing waiting to be read.
    Outcome Fetch(const TestHttpResponse& response, bool readAsItComes)
    {
        server->on(kAnswerPath, [response](const TestHttpRequest&) { return response; });
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(server->baseUrl() + QString::fromLatin1(kAnswerPath)));
        QNetworkReply* reply = manager.get(request);
        const std::unique_ptr<QNetworkReply> owned(reply);
        // Read before the watch hears of it, so the watch never finds the answer waiting to be read.
        QByteArray read;
        if (readAsItComes)
            QObject::connect(reply, &QIODevice::readyRead, reply, [&read, reply] { read += reply->readAll(); });
        const QPointer<TTransferWatch> watch = new TTransferWatch(reply, QDeadlineTimer(QDeadlineTimer::Forever), kBound);
        Outcome outcome;
        QObject::connect(reply, &QNetworkReply::finished, reply, [&outcome, &read, reply, watch] {
            outcome.ended = true;
            outcome.end = watch ? watch->end() : TTransferEnd::Running;
            outcome.endText = watch ? watch->endText() : QString();
            outcome.error = reply->error();
            if (outcome.end == TTransferEnd::Running)
                outcome.body = read + reply->readAll();
        });
        EXPECT_TRUE(WaitUntil([&outcome] { return outcome.ended; })) << "the transfer did not end";
        if (!reply->isFinished())
            reply->abort();
        return outcome;
    }
};

QByteArray Answer(qint64 size)
{
    QByteArray bytes(size, 'x');
    for (qint64 i = 0; i < size; i += 100)
        bytes[i] = char('a' + i / 100 % 26);
    return bytes;
}

} // namespace

TEST_F(TransferWatchTest, AnAnswerWithoutItsLengthEndsAtTheBound)
{
    const struct {
        const char* what;
        qint64 size;
        qsizetype chunkBytes;   // 0: the length announced
        qsizetype announced;    // the length announced, when not the body's
        bool refused;
    } cases[] = {
        // The chunks' own lines are no part of the answer.
        {"chunked, as large as the bound", kBound, 1024, -1, false},
        {"chunked, one byte beyond", kBound + 1, 1024, -1, true},
        {"chunked, in one chunk beyond", kBound + 1, kBound + 1, -1, true},
        {"chunked, far beyond", 4 * kBound, 1024, -1, true},
        {"announced beyond, little sent", 100, 0, kBound + 1, true},
        {"announced, as large as the bound", kBound, 0, -1, false},
    };
    for (const auto& c : cases) {
        for (const bool readAsItComes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (readAsItComes ? ", read as it comes" : ", read at its end"));
            TestHttpResponse response;
            response.body = Answer(c.size);
            response.chunkBytes = c.chunkBytes;
            response.announcedLength = c.announced;
            const Outcome outcome = Fetch(response, readAsItComes);
            ASSERT_TRUE(outcome.ended);
            if (!c.refused) {
                EXPECT_EQ(outcome.end, TTransferEnd::Running);
                EXPECT_EQ(outcome.body, response.body);
                continue;
            }
            EXPECT_EQ(outcome.end, TTransferEnd::TooLarge);
            EXPECT_EQ(outcome.endText, MsgAnswerTooLarge);
            EXPECT_TRUE(outcome.body.isEmpty());
            // Counted as it comes, the answer is broken off at the bound; read as it comes, it may only
            // be refused at its end, when the last report of its progress tells its size.
            if (!readAsItComes) {
                EXPECT_EQ(outcome.error, QNetworkReply::OperationCanceledError);
            }
        }
    }
}
