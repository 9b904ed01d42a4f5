// The list pages of generated race files, byte for byte as they are saved, held against the pages the
// writers gave when these files were first listed. The writers are tuned for speed on such files; this
// test makes sure tuning never changes a page.
//
// Each page is kept as one SHA-256 of its saved bytes. To see a page, or to write the expected digests
// afresh, set ZRG_WRITE_LIST_PAGES to a folder and run the test: every page and the digest file are
// written there.

#include "core/racefile.h"
#include "view/entrylists.h"
#include "view/listgenerator.h"
#include "view/resultlists.h"
#include "support/generatedracefile.h"
#include "support/testsupport.h"
#include "support/localeguard.h"
#include "generatedlistpages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QString kDigestsFile = QStringLiteral("generated_list_digests.txt");

// Entry data the generator leaves out, with markup, umlauts and characters no 8-bit page holds, so
// escaping, entities and character references all show on the pages.
void AddEntryData(TData_RaceFile& rf, int entries)
{
    const QStringList families = {"Müller", "O'Brien", "Smith & Sons", "Łukasz", "Ødegård"};
    const QStringList clubs = {"SVÖ", "<YC>", "€-Club", "", "KYC;Nord"};
    for (int e = 1; e <= entries; ++e) {
        const QString id = QStringLiteral("M %1").arg(e);
        if (e % 3 == 0)
            continue; // some entries keep only what the generator wrote
        rf.Setkey(id, "Steuermann", 0, 0, families.at(e % families.size()));
        rf.Setkey(id, "Steuermann", 1, 0, e % 2 ? QStringLiteral("Jörg") : QString());
        rf.Setkey(id, "ClubKz", 0, 0, clubs.at(e % clubs.size()));
        rf.Setkey(id, "Herkunft", 0, 0, e % 4 ? QStringLiteral("Graz") : QStringLiteral("Tōkyō \"Bay\""));
        rf.Setkey(id, "StartNr", 0, 0, QString::number(100 - e));
        rf.Setkey(id, "Mannschaftskennung", 0, 0, e % 5 ? QStringLiteral("Team %1").arg(e % 4) : QString());
        rf.Setkey(id, "Vorschoter", 1, 0, e % 2 ? QStringLiteral("Crew %1").arg(e) : QString());
        if (e % 7 == 0)
            rf.Setkey(id, "Bootsname", 0, 0, QStringLiteral("=Sum(\"Boat\";1)"));
    }
}

struct ListedPage {
    const char* name;
    std::function<void(ViewOptions&)> options;
    ListOutput output = ListOutput::Html;
};

void SeriesList(ViewOptions& o, int groups)
{
    o.listType = ListGesamtergebnis;
    o.entryMode = ModeNachWertungsgruppen;
    o.groupLines = EveryGroupLine(groups);
    o.raceChoiceVisible = false;
    o.platz = true;
    o.punkte = true;
    o.bootsname = true;
}

void WideColumns(ViewOptions& o)
{
    o.steuermann = true;
    o.vorschoterL = true;
    o.clubKz = true;
    o.heimat = true;
    o.startnr = true;
    o.teamzuordnung = true;
    o.gruppenzuordnung = true;
}

// The pages of a file with `groups` groups and races "1-`races`".
QList<ListedPage> Pages(int groups, int races)
{
    const QString raceSet = QStringLiteral("1-%1").arg(races);
    auto series = [=](ViewOptions& o) {
        SeriesList(o, groups);
        o.raceSet = raceSet;
    };
    auto wide = [=](ViewOptions& o) {
        series(o);
        WideColumns(o);
        o.gesZeit = true;
    };
    return {
        {"series", series},
        {"series.csv", series, ListOutput::Csv},
        {"series_wide_latin1",
         [=](ViewOptions& o) {
             wide(o);
             o.berZeit = true;
             o.plPktVertical = true;
             o.normierung = true;
             o.liniePlatz = true;
             o.gitter = true;
             o.protoStart = true;
             o.protoErster = true;
         }},
        {"series_wide_windows1252",
         [=](ViewOptions& o) {
             wide(o);
             o.timesVertical = true;
             o.sonderzeichen = 1;
             o.charset = QStringLiteral("windows-1252");
         }},
        {"series_wide.csv",
         [=](ViewOptions& o) {
             wide(o);
             o.berZeit = true;
             o.plPktVertical = true;
         },
         ListOutput::Csv},
        {"series_utf8",
         [=](ViewOptions& o) {
             series(o);
             o.charset = QStringLiteral("UTF-8");
             o.steuermann = true;
         }},
        {"entries",
         [](ViewOptions& o) {
             o.sortKey = QStringLiteral("Nat+Segelnr");
             o.bootsname = true;
         }},
        {"entries_wide",
         [](ViewOptions& o) {
             o.sortKey = QStringLiteral("Steuermann/-frau");
             o.bootsname = true;
             WideColumns(o);
             o.lfdNr = true;
         }},
        {"entries_wide.csv",
         [](ViewOptions& o) {
             o.sortKey = QStringLiteral("Bootsname");
             o.bootsname = true;
             WideColumns(o);
         },
         ListOutput::Csv},
        {"starts",
         [=](ViewOptions& o) {
             o.entryMode = ModeNachStartgruppen;
             o.groupLines = EveryGroupLine(groups);
             o.sortKey = QStringLiteral("Nat+Segelnr");
             o.bootsname = true;
             o.charset = QStringLiteral("windows-1252");
         }},
    };
}

struct ListedFile {
    QString name;
    GeneratedRaceFileShape shape;
    bool entryData;
};

// Each page of `file` as saved, "name<TAB>page<TAB>digest".
QStringList PageDigests(const ListedFile& file)
{
    TempProgramDir dir;
    dir.write(file.name, GenerateRaceFile(file.shape));
    RecordingUi ui;
    auto rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file(file.name)}, ui);
    if (file.entryData)
        AddEntryData(*rf, file.shape.entries);
    // The date of the page head is written in the system's format; the numbers in German.
    // The page date is German whatever the desktop's locale; the digests hold it as "<date>".
    const QString date = QStringLiteral("14.06.26");
    const QString folder = qEnvironmentVariable("ZRG_WRITE_LIST_PAGES");
    QStringList digests;
    for (const ListedPage& page : Pages(file.shape.groups, file.shape.races)) {
        ViewOptions options;
        page.options(options);
        const GeneratedList list = options.listType == ListMeldeliste
                                       ? CreateEntryList(options, *rf, page.output, kListPagesNow)
                                       : CreateResultList(options, *rf, page.output, ResultListEngine::Default(), kListPagesNow);
        QByteArray bytes;
        if (page.output == ListOutput::Csv) {
            SaveCsvFile(list, dir.file("list.csv"));
            bytes = dir.read("list.csv");
        } else {
            bytes = dir.read(QFileInfo(SaveGeneratedPage(list, dir.path())).fileName());
        }
        EXPECT_FALSE(bytes.isEmpty()) << page.name;
        bytes.replace(date.toLatin1(), "<date>");
        if (!folder.isEmpty()) {
            QFile out(QDir(folder).filePath(file.name + u'_' + QString::fromLatin1(page.name)));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(bytes);
        }
        digests << file.name + u'\t' + QString::fromLatin1(page.name) + u'\t'
                       + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    EXPECT_EQ(ui.shown, QStringList()) << file.name.toStdString();
    return digests;
}

TEST(ListPagesOfGeneratedFiles, EveryPageIsUnchanged)
{
    const LocaleGuard locale(QLocale(QLocale::German, QLocale::Germany));
    // The varied file with entry data of every kind, and the file of the list-page benchmark.
    const ListedFile files[] = {{QStringLiteral("varied.zrg"), {48, 8, 4, true}, true},
                                {QStringLiteral("bench.zrg"), {500, 20, 4, false}, false}};
    QStringList actual;
    for (const ListedFile& file : files)
        actual << PageDigests(file);
    const QString folder = qEnvironmentVariable("ZRG_WRITE_LIST_PAGES");
    if (!folder.isEmpty()) {
        QFile out(QDir(folder).filePath(kDigestsFile));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write((actual.join(u'\n') + u'\n').toUtf8());
    }
    const QStringList expected = ReadTextLines(TestDataFile(kDigestsFile));
    ASSERT_EQ(actual.size(), expected.size()) << "missing or extra pages in " << kDigestsFile.toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]);
}

} // namespace
