#include "imports/racefileimport.h"

#include "core/ansicodepage.h"
#include "core/inidocument.h"
#include "core/racefile.h"
#include "core/textencoding.h"
#include "support/testsupport.h"

#include "core/errors.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Two entries with every kind of key the copy has to tell apart: kept keys with "#" escapes and a
// second element, results, fees, groups, the SwissSailing tag and a key outside the key table.
const QString kSource = QStringLiteral(
    "[STAMMDATEN]\r\nregatta=Alt\r\n\r\n"
    "[M 1]\r\nNation=AUTÿ4711\r\nSegelnr=12\r\nSteuermann=Maierÿ Anna\r\nBootsname=Zora ##1#09\r\n"
    "Bootsklasse=Laser\r\nZielplatz=ÿ3ÿ1\r\nStatus=ÿDNF\r\nMeldedatum=2024-05-01\r\nMeldung_AmountPaid=40.00\r\n"
    "Wertungsgruppen=G 1;\r\nTeilnahme=ÿY\r\nYachtImportFromSwissSailingRegattaID=777\r\n"
    "Imsbrief_gp=612.3\r\nUnbekannterSchluessel=bleibt\r\n\r\n"
    "[M 2]\r\nNation=GER\r\nSegelnr=99\r\nSteuermann=Huber\r\nBootsname=Luv\r\nBootsklasse=Pirat\r\n\r\n"
    "[G 1]\r\nName=Laser\r\n\r\n");

class RaceFileImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("alt.zrg", ToAnsi(kSource));
        dir.write("zwei.zrg", ToAnsi("[M 5]\r\nNation=ITA\r\nSegelnr=5\r\n\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    QStringList Paths(const TRaceFileFilter& filter, const QStringList& files)
    {
        QStringList found;
        for (const TRaceFileEntry& entry : SearchRaceFiles(files, filter))
            found.append(entry.Section() + " " + entry.Column("Nation"));
        return found;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

TEST_F(RaceFileImportTest, SearchMatchesEverySearchTextInUpperCaseInTheWholeStoredText)
{
    const QStringList files{dir.file("alt.zrg"), dir.file("missing.zrg"), dir.file("zwei.zrg")};
    struct Case {
        TRaceFileFilter filter;
        QStringList found;
    } cases[] = {
        {{}, {"M 1 AUT", "M 2 GER", "M 5 ITA"}},                  // a missing file is skipped
        {{"aut", "", "", "", ""}, {"M 1 AUT"}},                   // small letters find capitals
        {{"", "", "anna", "", ""}, {"M 1 AUT"}},                  // the second element is searched too
        {{"", "", "", "", "zora ##1"}, {"M 1 AUT"}},              // the stored form, escapes included
        {{"", "9", "", "pir", ""}, {"M 2 GER"}},                  // all texts must match
        {{"GER", "", "", "Laser", ""}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paths(c.filter, files), c.found) << c.filter.nat.toStdString() << c.filter.bootstyp.toStdString();
    // A file listed twice shows its entries twice.
    EXPECT_EQ(Paths({}, {dir.file("zwei.zrg"), dir.file("zwei.zrg")}), (QStringList{"M 5 ITA", "M 5 ITA"}));
}

TEST_F(RaceFileImportTest, CopyKeepsStoredTextsAndLeavesResultsFeesGroupsAndTheSwissTagBehind)
{
    const QList<TRaceFileEntry> entries = SearchRaceFiles({dir.file("alt.zrg")}, {"AUT", "", "", "", ""});
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].Column("Nation"), "AUT");
    rf->Setkey("M 1", "Segelnr", 0, 0, "1"); // the open file has an entry already
    EXPECT_EQ(CopyRaceFileEntries(*rf, entries + entries), 2); // no check for duplicates
    EXPECT_TRUE(rf->IsChangedSinceLastFlush());
    for (const QString ID : {"M 2", "M 3"}) {
        EXPECT_EQ(rf->MemIniFile.ReadSection(ID),
                  (QStringList{"Nation", "Segelnr", "Steuermann", "Bootsname", "Bootsklasse", "Imsbrief_gp",
                               "UnbekannterSchluessel"}));
        EXPECT_EQ(rf->MemIniFile.ReadString(ID, "Bootsname"), "Zora ##1#09");
        EXPECT_EQ(rf->Getkey(ID, "Bootsname", 0, 0), "Zora #1\t");
        EXPECT_EQ(rf->Getkey(ID, "Nation", 1, 0), "4711");
    }
    rf->flushfile();
    QFile work(rf->WorkFileName());
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    const QByteArray written = work.readAll();
    EXPECT_TRUE(written.contains("[M 3]\r\nNation=AUT\xFF" "4711\r\n"));
    EXPECT_TRUE(written.contains("Bootsname=Zora ##1#09\r\n"));
    EXPECT_FALSE(written.contains("YachtImportFromSwissSailingRegattaID"));
}

// Every entry's key names reach the copy as that entry wrote them, whatever the other entries wrote:
// in another order, in another case, or a name of its own in each of more entries than a file usually
// has names.
TEST_F(RaceFileImportTest, CopyWritesEachEntrysKeyNamesAsItWroteThem)
{
    QByteArray source;
    QList<QStringList> written;
    for (int i = 1; i <= 300; ++i) {
        QStringList keys{"Nation", "Segelnr", "Extra" + QString::number(i), "Bootsname"};
        if (i % 3 == 0)
            std::reverse(keys.begin(), keys.end());
        if (i % 5 == 0)
            keys[keys.indexOf("Segelnr")] = "SEGELNR";
        source += "[M " + QByteArray::number(i) + "]\r\n";
        for (const QString& key : keys)
            source += key.toLatin1() + "=" + key.toLatin1() + QByteArray::number(i) + "\r\n";
        source += "\r\n";
        written.append(keys);
    }
    dir.write("viele.zrg", source);
    const QList<TRaceFileEntry> entries = SearchRaceFiles({dir.file("viele.zrg")}, {});
    ASSERT_EQ(CopyRaceFileEntries(*rf, entries), 300);
    for (int i = 1; i <= 300; ++i) {
        const QString ID = "M " + QString::number(i);
        ASSERT_EQ(rf->MemIniFile.ReadSection(ID), written[i - 1]) << i;
        for (const QString& key : written[i - 1])
            EXPECT_EQ(rf->MemIniFile.ReadString(ID, key), key + QString::number(i)) << i;
    }
}

// Entries bring the same keys and values as the entry before nearly always, and the copy of each is told
// apart all the same: a value the race file's code page cannot hold is kept in every entry that brings
// it, a key left behind stays behind in each, and a key of another name in the same place is copied.
TEST_F(RaceFileImportTest, EachEntryIsCopiedOnItsOwnWhereItRepeatsTheEntryBefore)
{
    dir.write("unicode.zrg", "\xEF\xBB\xBF" + QStringLiteral("[M 1]\r\nSteuermann=Łukasz\r\nZielplatz=ÿ1\r\nClub=YC\r\n"
                                                            "[M 2]\r\nSteuermann=Łukasz\r\nZielplatz=ÿ1\r\nClub=YC\r\n"
                                                            "[M 3]\r\nSteuermann=Łukasz\r\nClub=ÿ1\r\nZielplatz=YC\r\n\r\n")
                                                 .toUtf8());
    ASSERT_EQ(CopyRaceFileEntries(*rf, SearchRaceFiles({dir.file("unicode.zrg")}, {})), 3);
    for (const char* ID : {"M 1", "M 2", "M 3"})
        EXPECT_EQ(rf->MemIniFile.ReadString(ID, "Steuermann"), QStringLiteral("Łukasz")) << ID;
    EXPECT_EQ(rf->MemIniFile.ReadSection("M 1"), (QStringList{"Steuermann", "Club"}));
    EXPECT_EQ(rf->MemIniFile.ReadSection("M 2"), (QStringList{"Steuermann", "Club"}));
    EXPECT_EQ(rf->MemIniFile.ReadString("M 2", "Club"), "YC");
    EXPECT_EQ(rf->MemIniFile.ReadSection("M 3"), (QStringList{"Steuermann", "Club"}));
    EXPECT_EQ(rf->MemIniFile.ReadString("M 3", "Club"), "ÿ1");
}

// What the store reads from `bytes` (its entries as "section|key=value|..."), or why its checked load
// refuses them; for the search, a file the store reads that ends inside a line with content (no line end
// after it) is refused as cut off.
struct StoreReading {
    QStringList entries;
    QString refusal;
};

QString LineText(QStringView key, QStringView value)
{
    return key.toString() + u'=' + (value.isNull() ? QStringLiteral("(null)") : value.toString());
}

StoreReading ReadByStore(const QString& file)
{
    StoreReading reading;
    IniDocument checked;
    try {
        checked.LoadFromFileChecked(file);
    } catch (const EFileReadError& e) {
        const QString message = e.message();
        reading.refusal = message.mid(message.indexOf(QStringLiteral("werden: ")) + 8);
        return reading;
    }
    {
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        QString text, error;
        IniDocument::Encoding encoding;
        EXPECT_TRUE(IniDocument::Decode(read.readAll(), text, encoding, error));
        // The lines one by one: the file is cut where its last line holds more than blanks and no line
        // end follows it.
        int lineNumber = 0;
        for (qsizetype start = 0; start <= text.size();) {
            ++lineNumber;
            qsizetype end = start;
            while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
                ++end;
            qsizetype first = start;
            while (first < end && text[first].unicode() <= 0x20) // blanks as the store's rules have them
                ++first;
            if (end == text.size() && first < end) {
                EXPECT_EQ(checked.CutOff().line, lineNumber); // the store tells it at its opening
                reading.refusal = CutRaceFileText(lineNumber);
                return reading;
            }
            start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        }
        EXPECT_FALSE(checked.CutOff().IsCut());
    }
    IniDocument document(file);
    std::vector<IniDocument::EntryView> lines;
    for (qsizetype s = 0; s < document.SectionCount(); ++s) {
        if (!document.SectionName(s).startsWith(QStringLiteral("M ")))
            continue;
        QStringList parts{document.SectionName(s)};
        document.SectionEntryViews(s, lines);
        for (const IniDocument::EntryView& line : lines)
            parts.append(LineText(line.key, line.value));
        reading.entries.append(parts.join(u'|'));
    }
    return reading;
}

// The search reads another race file by the store's rules: the same entries, keys and stored texts,
// and a file the store's checked load refuses is refused with the same reason. Crafted files with every
// construct the rules tell apart, and seeded mutations of them.
TEST_F(RaceFileImportTest, SearchReadsEntriesAsTheStoreReadsThem)
{
    QString longEntry = QStringLiteral("[M 70]\r\n");
    for (int k = 0; k < 90; ++k) // past the length where repeated keys are found through a set
        longEntry += QStringLiteral("%1=%2\r\n").arg(k % 3 == 0 ? QStringLiteral("ÄRGER%1").arg(k % 70)
                                                               : QStringLiteral("ärger%1").arg(k % 70)).arg(k);
    const QByteArray seeds[] = {
        ToAnsi(kSource),
        ToAnsi(QStringLiteral("vorher=1\r\n; Kommentar\r\n[M 1]\r\n  Nation = AUT\u00FF1 \r\nSegelnr=12\nSEGELNR=13\r"
                              "ohne\r\n[halb\r\nWert=a=b\r\n=leer\r\n  \t\r\n[m 1]\r\nNation=XXX\r\n[M 2]\r\n"
                              "[ M 3 ]\r\nÄrger=1\r\näRGER=2\r\n[M]\r\n[]\r\n[X 1]\r\nNation=nein\r\n[M 4]\n\rNation=\u0081\r\n"
                              "[m 5]\r\nx=1\r\n[M 5]\r\nNation=ITA\r\n[M 1]\r\nNation=NOCHMAL\r\n\r\n")),
        ToAnsi(longEntry + QStringLiteral("\r\n")),
        "\xEF\xBB\xBF" + QStringLiteral("[M 1]\r\nSteuermann=Łukasz\r\n[м 2]\r\nx=1\r\n[M 2]\r\nNation=Ж\r\n\r\n").toUtf8(),
        QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"[M 1]\r\nNation=GER\r\n\r\n"), 44),
        // refused: a mark the bytes do not keep, and text without a section
        QByteArray("\xEF\xBB\xBF") + ToAnsi("[M 1]\r\nSteuermann=Müller\r\n"),
        QByteArray("\xFE\xFF") + QByteArray("\x00[\x00M", 5),
        ToAnsi("Nation=GER\r\n; nur ein Kommentar\r\n"),
        QByteArray(reinterpret_cast<const char*>(u"[M 1]\r\nNation=GER\r\n"), 38), // UTF-16 without a mark
        QByteArray(), // empty: no entries, no refusal
        QByteArray("[M 1]\r\nNation=G\0ER\r\n\r\n", 22), // a zero byte: no text file
    };
    const char alphabet[] = "[]=; \t\r\nMmxA\xC4\xE4\xFF\x81";
    std::mt19937 random(20261216);
    const auto pick = [&random](qsizetype n) { return qsizetype(random() % quint32(n)); };
    std::vector<QByteArray> files(std::begin(seeds), std::end(seeds));
    for (int m = 0; m < 3000; ++m) {
        QByteArray file = seeds[pick(std::size(seeds))];
        for (int edits = 1 + int(pick(4)); edits > 0; --edits) {
            const char c = alphabet[pick(sizeof alphabet - 1)];
            const qsizetype at = pick(file.size() + 1);
            switch (pick(3)) {
            case 0: file.insert(at, c); break;
            case 1: file.remove(at, 1); break;
            default: if (at < file.size()) file[at] = c;
            }
        }
        files.push_back(file);
    }
    int refused = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        dir.write("probe.zrg", files[i]);
        const StoreReading store = ReadByStore(dir.file("probe.zrg"));
        QStringList problems;
        QStringList found;
        for (const TRaceFileEntry& entry : SearchRaceFiles({dir.file("probe.zrg")}, {}, &problems)) {
            QStringList parts{entry.Section()};
            for (qsizetype l = 0; l < entry.LineCount(); ++l)
                parts.append(LineText(entry.Key(l), entry.Value(l)));
            found.append(parts.join(u'|'));
        }
        ASSERT_EQ(found, store.entries) << "file " << i << ": " << files[i].toStdString();
        if (store.refusal.isEmpty()) {
            ASSERT_TRUE(problems.isEmpty()) << "file " << i << ": " << problems.join(u' ').toStdString();
        } else {
            ++refused;
            ASSERT_EQ(problems, QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                                .arg(dir.file("probe.zrg"), store.refusal)})
                << "file " << i;
        }
    }
    EXPECT_GE(refused, 3); // the refused seeds at least
}

// A race file cut off inside a line of its last entry offers nothing: half a boat name, half a sail
// number or half a finishing time would be copied as it stands. The file names the line it ends in. A
// file that ends with a line end is whole, with or without the empty line that closes each section the
// program writes. Cut at every byte of the last entry of a file the program wrote.
TEST(RaceFileSearchTest, AFileCutInsideALineOfItsLastEntryOffersNothing)
{
    TempProgramDir dir;
    IniDocument written;
    written.WriteString("STAMMDATEN", "regatta", "Alt");
    written.WriteString("M 1", "Nation", "AUT");
    written.WriteString("M 1", "Segelnr", "11");
    written.WriteString("M 2", "Nation", "GER");
    written.WriteString("M 2", "Bootsname", "Hallberg-Rassy");
    written.WriteString("M 2", "Segelnr", "4711");
    written.WriteString("M 2", "Zielzeit", "\u00FF12:34:56");
    const QByteArray whole = written.ToBytes();
    ASSERT_TRUE(whole.endsWith("Zielzeit=\xFF" "12:34:56\r\n\r\n"));
    const qsizetype lastEntry = whole.indexOf("[M 2]");
    const auto search = [&](const QByteArray& bytes, QStringList& problems) {
        dir.write("alt.zrg", bytes);
        problems.clear();
        return SearchRaceFiles({dir.file("alt.zrg")}, {}, &problems).size();
    };
    QStringList problems;
    int refused = 0;
    for (qsizetype cut = lastEntry + 1; cut <= whole.size(); ++cut) {
        const QByteArray bytes = whole.left(cut);
        if (bytes.endsWith('\n') || bytes.endsWith('\r')) {
            EXPECT_EQ(search(bytes, problems), 2) << bytes.mid(lastEntry).toStdString();
            EXPECT_TRUE(problems.isEmpty()) << bytes.mid(lastEntry).toStdString();
            continue;
        }
        ++refused;
        EXPECT_EQ(search(bytes, problems), 0) << bytes.mid(lastEntry).toStdString();
        const int line = int(bytes.count('\n')) + 1;
        EXPECT_EQ(problems, QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                            .arg(dir.file("alt.zrg"), CutRaceFileText(line))})
            << bytes.mid(lastEntry).toStdString();
    }
    EXPECT_GT(refused, 40);
    EXPECT_EQ(search(whole.left(lastEntry), problems), 1);
    // The last line without its line end is one cut at its end; without only the empty line it is whole.
    EXPECT_EQ(search(whole.left(whole.size() - 4), problems), 0);
    EXPECT_EQ(problems, QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                        .arg(dir.file("alt.zrg"), CutRaceFileText(12))});
    EXPECT_EQ(search(whole.left(whole.size() - 2), problems), 2);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(CutRaceFileText(12), "Die Datei endet mitten in Zeile 12; sie ist abgeschnitten. Es wird nichts aus ihr "
                                   "angeboten.");
}

// A race file in UTF-16 without a mark (a zero beside every letter) is not passed over in silence: the
// search lists it among its problems, as the store refuses it.
TEST(RaceFileSearchTest, UnmarkedUtf16IsListedAmongTheProblems)
{
    TempProgramDir dir;
    const char16_t text[] = u"[M 1]\r\nNation=GER\r\nSegelnr=12\r\n";
    dir.write("ohne.zrg", QByteArray(reinterpret_cast<const char*>(text), sizeof text - sizeof text[0]));
    QStringList problems;
    EXPECT_TRUE(SearchRaceFiles({dir.file("ohne.zrg")}, {}, &problems).isEmpty());
    EXPECT_EQ(problems, QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                        .arg(dir.file("ohne.zrg"), UnmarkedUtf16Text())});
}

// The window keeps an entry's lines as "key=stored text" and hands them back for the copy: the same
// lines again, and of a key given twice (in any case) one line, at the first place with the later value.
TEST_F(RaceFileImportTest, EntryLinesGoThroughTheWindowAndBack)
{
    const QList<TRaceFileEntry> entries = SearchRaceFiles({dir.file("alt.zrg")}, {"AUT", "", "", "", ""});
    ASSERT_EQ(entries.size(), 1);
    const TRaceFileEntry back = TRaceFileEntry::FromLines(entries[0].Path(), entries[0].Lines());
    EXPECT_EQ(back.Path(), dir.file("alt.zrg"));
    EXPECT_EQ(back.Lines(), entries[0].Lines());
    EXPECT_EQ(back.Column("Steuermann"), "Maier");

    const TRaceFileEntry twice = TRaceFileEntry::FromLines("/x.zrg", {"Nation=A", "Segelnr=1", "NATION=B=C", "ohne"});
    EXPECT_EQ(twice.Lines(), (QStringList{"Nation=B=C", "Segelnr=1", "ohne="}));
    EXPECT_TRUE(twice.Value(2).isNull());
    ASSERT_EQ(CopyRaceFileEntries(*rf, {twice}), 1);
    EXPECT_EQ(rf->MemIniFile.ReadSection("M 1"), (QStringList{"Nation", "Segelnr", "ohne"}));
    EXPECT_EQ(rf->MemIniFile.ReadString("M 1", "Nation"), "B=C");
}

TEST_F(RaceFileImportTest, NotCopiedKeysMatchWithoutRegardToCase)
{
    for (const char* key : {"Zielzeit", "status", "SCP-Count", "ZFP-Count", "RDG-Type", "RDGc-Points", "Zielplatz",
                            "StreichenErlaubt", "Zeitkorr", "TonnenBisZumZiel", "Meldedatum", "Meldung_AmountPaid",
                            "Meldung_AdditionalCharge", "Meldung_FeeCategory", "Meldung_PickedUpInstructions",
                            "Wertungsgruppen", "ClassesAssignedToYacht", "Teilnahme", "ParticipationsOfYacht",
                            "YachtImportFromSwissSailingRegattaID", "ſtatus", "Wertungſgruppen"}) // U+017F folds to "s"
        EXPECT_TRUE(IsKeyNotCopied(QString::fromUtf8(key))) << key;
    for (const char* key : {"Nation", "Vorschoter", "Imsbrief_datum", "Yardstick", "Notiz"})
        EXPECT_FALSE(IsKeyNotCopied(QString::fromUtf8(key))) << key;
}

TEST(ImportFileListTest, CountDecidesAndOldIndexKeysStay)
{
    IniDocument ini;
    SaveImportFileList(ini, {"/a.zrg", "/b.zrg", "/c.zrg"});
    SaveImportFileList(ini, {"/b.zrg"});
    EXPECT_EQ(ini.ReadString("OSTRELNG", "ZRG_Files"), "1");
    EXPECT_EQ(ini.ReadString("OSTRELNG", "ZRG_Files2"), "/c.zrg");
    EXPECT_EQ(ReadImportFileList(ini), QStringList{"/b.zrg"});

    IniDocument gaps;
    gaps.WriteString("OSTRELNG", "ZRG_Files", "3");
    gaps.WriteString("OSTRELNG", "ZRG_Files1", "/x.zrg");
    EXPECT_EQ(ReadImportFileList(gaps), (QStringList{"", "/x.zrg"})); // bounded by the keys present
    gaps.WriteString("OSTRELNG", "ZRG_Files", "2000000000");
    EXPECT_EQ(ReadImportFileList(gaps).size(), 2);
    gaps.WriteString("OSTRELNG", "ZRG_Files", "-4");
    EXPECT_TRUE(ReadImportFileList(gaps).isEmpty());
}

} // namespace
