// The series of generated race files, every field of every record, held against what the engine gave
// when the files were first scored. The engine is tuned for speed on such files; this test makes sure
// tuning never changes a result.
//
// The smaller file (varied: non-participation, time corrections, races that may not be discarded,
// marks to go, changing group starts) is kept record by record in tests/data; the benchmark-sized
// files are kept as one SHA-256 per calculation of the same record text, so the fixture stays small.
// To write the expected files afresh, set ZRG_WRITE_SERIES_RESULTS to a folder and run the test.

#include "core/racefile.h"
#include "scoring/calculationmodes.h"
#include "scoring/zrg_racecalculation.h"
#include "support/generatedracefile.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kRecordsFile = QStringLiteral("generated_series_records.txt");
const QString kDigestsFile = QStringLiteral("generated_series_digests.txt");

QString Number(float value)
{
    return QString::number(double(value), 'g', 9); // enough digits to tell every float apart
}

// One line per header, row and race slot: "name=value" fields separated by blanks (IDs hold a blank,
// so the line names its row first and keeps the fields after a "|").
QStringList RecordLines(const gErgType& rows, const gDataType& header)
{
    QStringList lines;
    auto list = [](const QList<std::int32_t>& values) {
        QStringList parts;
        for (const std::int32_t v : values)
            parts << QString::number(v);
        return parts.join(u',');
    };
    QStringList discards;
    for (int rule = 0; rule < DiscardRules; ++rule)
        discards << QStringLiteral("%1/%2/%3")
                        .arg(header.streicherDetail_anz[rule])
                        .arg(header.streicherDetail_wfanz[rule])
                        .arg(list(header.streicherDetail_wf[rule]));
    lines << QStringLiteral("header | gesamtzahl=%1 wettfahrtanzahl=%2 anzstreicher=%3 streicher=%4 wettfahrtnummern=%5 "
                            "gemeldet=%6 gestartet=%7 gezeitet=%8 pktsystem=%9")
                 .arg(header.gesamtzahl)
                 .arg(header.wettfahrtanzahl)
                 .arg(header.anzstreicher)
                 .arg(discards.join(u';'), list(header.wettfahrtnummern), list(header.gemeldet),
                      list(header.gestartet), list(header.gezeitet), header.pktsystem)
                 + QStringLiteral(" pktsystemSign=%1 DNFbetterDNS=%2 DNCaccA9=%3 wertungsart=%4 "
                                  "lastSeriesEffectiveWfIdx=%5 firstfinalRaceEffectiveWfIdx=%6")
                       .arg(header.pktsystemSign)
                       .arg(header.DNFbetterDNS, header.DNCaccA9, header.wertungsart)
                       .arg(header.lastSeriesEffectiveWfIdx)
                       .arg(header.firstfinalRaceEffectiveWfIdx);
    for (int i = 0; i < rows.size(); ++i) {
        const gErgInhType& row = rows[i];
        lines << QStringLiteral("row %1 %2 | gPunkte=%3 gPlatz=%4 tPunkte=%5 tPlatz=%6 slots=%7")
                     .arg(i)
                     .arg(row.ID, Number(row.gPunkte))
                     .arg(row.gPlatz)
                     .arg(Number(row.tPunkte))
                     .arg(row.tPlatz)
                     .arg(row.wErgs.size());
        for (int j = 0; j < row.wErgs.size(); ++j) {
            const gErgWfErg& slot = row.wErgs[j];
            lines << QStringLiteral("slot %1 %2 | wGesZeit=%3 wBerZeit=%4 wflag_StatusOnlyNoTimes=%5 wPunkte=%6 "
                                    "wPlatz=%7 wStatus=%8 teilgenommen=%9")
                         .arg(row.ID)
                         .arg(j)
                         .arg(slot.wGesZeit)
                         .arg(slot.wBerZeit)
                         .arg(int(slot.wflag_StatusOnlyNoTimes))
                         .arg(Number(slot.wPunkte))
                         .arg(slot.wPlatz)
                         .arg(slot.wStatus)
                         .arg(int(slot.teilgenommen))
                         + QStringLiteral(" gestrichen=%1 RDGMode=%2").arg(int(slot.gestrichen)).arg(int(slot.RDGMode));
        }
    }
    return lines;
}

struct Calculation {
    QString label;
    QString groupID;
    QString mode;
};

QList<Calculation> Calculations(int groups)
{
    QList<Calculation> list;
    for (int g = 1; g <= groups; ++g)
        list.append({QStringLiteral("G %1").arg(g), QStringLiteral("G %1").arg(g), QString()});
    list.append({QStringLiteral("class overall"), QString(), CalculationMode::ClassOverall});
    return list;
}

// A generated file opened as the program opens it, each series scored once.
struct ScoredFile {
    QString name;
    QList<Calculation> calculations;
    QList<QStringList> records; // per calculation

    ScoredFile(const QString& fileName, const GeneratedRaceFileShape& shape) : name(fileName)
    {
        TempProgramDir dir;
        dir.write(fileName, GenerateRaceFile(shape));
        RecordingUi ui;
        auto rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(fileName)}, ui);
        EXPECT_EQ(ui.shown, QStringList()) << "opening " << fileName.toStdString();
        calculations = Calculations(shape.groups);
        for (const Calculation& c : calculations) {
            gErgType rows;
            gDataType header;
            QString errText;
            SeriesCalculation(*rf, c.groupID, c.mode, QStringLiteral("1-%1").arg(shape.races), false, rows, header,
                              errText);
            EXPECT_EQ(errText, QString()) << c.label.toStdString();
            records.append(RecordLines(rows, header));
        }
        EXPECT_EQ(ui.shown, QStringList()) << "scoring " << fileName.toStdString();
    }

    QString Digest(int calculation) const
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(records[calculation].join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
    }
};

void WriteIfAsked(const QString& name, const QStringList& lines)
{
    const QString folder = qEnvironmentVariable("ZRG_WRITE_SERIES_RESULTS");
    if (folder.isEmpty())
        return;
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write((lines.join(u'\n') + u'\n').toUtf8());
}

// The fields of a record line by name, so a difference names the field that changed.
QList<QPair<QString, QString>> Fields(const QString& line)
{
    QList<QPair<QString, QString>> fields;
    const qsizetype bar = line.indexOf(QStringLiteral(" | "));
    fields.append({QStringLiteral("record"), line.left(bar)});
    for (const QString& part : line.mid(bar + 3).split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        fields.append({part.left(eq), part.mid(eq + 1)});
    }
    return fields;
}

void ExpectSameRecords(const QString& label, const QStringList& expected, const QStringList& actual)
{
    ASSERT_EQ(actual.size(), expected.size()) << label.toStdString() << ": number of records";
    for (int i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i])
            continue;
        const auto want = Fields(expected[i]);
        const auto got = Fields(actual[i]);
        ASSERT_EQ(got.size(), want.size()) << label.toStdString() << ": " << actual[i].toStdString();
        for (int f = 0; f < want.size(); ++f)
            EXPECT_EQ(got[f], want[f]) << label.toStdString() << ", " << want[0].second.toStdString();
        return; // the first differing record says enough
    }
}

TEST(SeriesOfGeneratedFiles, EveryRecordOfTheVariedFileIsUnchanged)
{
    const ScoredFile file(QStringLiteral("varied.zrg"), {48, 8, 4, true});
    QStringList actual;
    for (int c = 0; c < file.calculations.size(); ++c) {
        actual << QStringLiteral("# ") + file.calculations[c].label;
        actual << file.records[c];
    }
    WriteIfAsked(kRecordsFile, actual);

    const QStringList golden = ReadTextLines(TestDataFile(kRecordsFile));
    ASSERT_FALSE(golden.isEmpty()) << "missing " << kRecordsFile.toStdString();
    for (int c = 0; c < file.calculations.size(); ++c) {
        const QString title = QStringLiteral("# ") + file.calculations[c].label;
        const qsizetype from = golden.indexOf(title);
        ASSERT_GE(from, 0) << title.toStdString();
        qsizetype to = from + 1;
        while (to < golden.size() && !golden[to].startsWith(u'#'))
            ++to;
        ExpectSameRecords(file.calculations[c].label, golden.mid(from + 1, to - from - 1), file.records[c]);
    }
}

TEST(SeriesOfGeneratedFiles, BenchmarkSizedFilesScoreAsBefore)
{
    // The file of the series benchmark, and the varied kind at the same size.
    const ScoredFile files[] = {{QStringLiteral("bench.zrg"), {500, 20, 4, false}},
                                {QStringLiteral("bench_varied.zrg"), {500, 20, 4, true}}};
    QStringList actual;
    for (const ScoredFile& file : files) {
        for (int c = 0; c < file.calculations.size(); ++c) {
            ASSERT_EQ(file.records[c].size(), 1 + 125 * (1 + 20) + (c == 4 ? 375 * 21 : 0)) << "records";
            actual << file.name + u'\t' + file.calculations[c].label + u'\t' + file.Digest(c);
        }
    }
    WriteIfAsked(kDigestsFile, actual);
    EXPECT_EQ(actual, ReadTextLines(TestDataFile(kDigestsFile)));
}

} // namespace
