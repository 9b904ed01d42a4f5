#pragma once
// The refresh of every entry's ORC certificate from the listed RMS files: an entry's certificate is
// found by nation and file ID (German certificates also by nation and certificate number) and replaced
// by a newer issue, or by every matching one with "Update all". What happened is written to a log.

#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

struct CertificateToCheckType {
    QString id;
    QString identification;
    int date = 0; // seconds since 1 January 2002; 0 when the stored date cannot be read
};

struct TCertificateRefreshResult {
    QStringList log;
    int read = 0;
    int matched = 0;
    int updated = 0;
};

// Runs the refresh over `rmsFiles` in order and stores renewed certificates through SetRMSDataToID.
TCertificateRefreshResult RefreshCertificates(TData_RaceFile& rf, const QStringList& rmsFiles, bool updateAll);
