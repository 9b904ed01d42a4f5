#pragma once
// A file fetched from the RaceOffice service: the same rules as the uploader (https only, certificate
// checks on, no redirect followed, the login in the query and never logged), the answer kept in memory.

#include "online/httploader.h"

#include <QByteArray>

class CHttpDownloader : public CHttpLoader {
    Q_OBJECT
public:
    using CHttpLoader::CHttpLoader;

    // An answer larger than this is broken off and counts as failed.
    static constexpr qint64 MaxAnswerBytes = ::MaxAnswerBytes;

    // GETs AURL + "?user=" + AUserEncoded + "&pass=" + APassEncoded, with "&eid=" + AEId when the ID is
    // not empty, the values percent-encoded. `done` runs once, true exactly when the service answered whole
    // with status 200; it may run before download returns when the transfer cannot start.
    void download(const QString& AURL, const QString& AUserEncoded, const QString& APassEncoded, const QString& AEId,
                  std::function<void(bool)> done);
    // The answer's bytes as they came.
    QByteArray LastHttpResponseBytes() const { return FResponse; }
};
