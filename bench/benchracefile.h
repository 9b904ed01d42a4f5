#pragma once
// The generated regatta the series and list-page benchmarks share: one opened race file per size,
// made on first use and kept for the whole run.

#include "bench/benchsupport.h"
#include "core/racefile.h"
#include "tests/support/generatedracefile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>

constexpr int kBenchRaces = 20;
constexpr int kBenchGroups = 4;

inline GeneratedRaceFileShape BenchShape(int entries)
{
    return {entries, kBenchRaces, kBenchGroups};
}

struct BenchFile {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    SilentUi ui;
    std::unique_ptr<TData_RaceFile> rf;

    explicit BenchFile(int entries) : bytes(GenerateRaceFile(BenchShape(entries)))
    {
        path = dir.path() + QStringLiteral("/bench.zrg");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
            std::abort();
        file.close();
        Reopen();
    }

    void Reopen() { rf = std::make_unique<TData_RaceFile>(dir.path() + u'/', QStringList{path}, ui); }
};

// The file of `entries` entries, opened.
inline BenchFile& File(int entries)
{
    static std::map<int, std::unique_ptr<BenchFile>> files;
    std::unique_ptr<BenchFile>& file = files[entries];
    if (!file)
        file = std::make_unique<BenchFile>(entries);
    return *file;
}
