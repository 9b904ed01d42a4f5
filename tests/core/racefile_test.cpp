#include "core/racefile.h"

#include "core/ansicodepage.h"
#include "core/errors.h"
#include "core/inidocument.h"
#include "core/safefile.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

const QString kWorkingCopyQuestionStart = QString::fromUtf8("Es wurden temporäre Daten zur OstrelNG-Datei gefunden.\r");

// Section `id` of `doc` holds the keys and values of section `twin`.
void ExpectSameSection(const IniDocument& doc, const QString& id, const QString& twin)
{
    ASSERT_EQ(doc.ReadSection(id), doc.ReadSection(twin)) << id.toStdString();
    for (const QString& key : doc.ReadSection(twin))
        EXPECT_EQ(doc.ReadString(id, key), doc.ReadString(twin, key)) << id.toStdString() << " " << key.toStdString();
}

// What a save of `doc` writes reads back with each written section (first) as its twin (second).
void ExpectSavedSectionsAlike(const IniDocument& doc, const std::vector<std::pair<QString, QString>>& written)
{
    IniDocument saved;
    saved.LoadFromBytes(doc.ToBytes());
    for (const auto& [id, twin] : written)
        ASSERT_NO_FATAL_FAILURE(ExpectSameSection(saved, id, twin));
}

class RaceFileTest : public ::testing::Test {
protected:
    std::unique_ptr<TData_RaceFile> Open(const QStringList& args = {})
    {
        return std::make_unique<TData_RaceFile>(dir.path(), args, ui);
    }
    QString Actual() const
    {
        return IniDocument(dir.file("zrg.ini")).ReadString("Files", "Actual");
    }

    TempProgramDir dir;
    RecordingUi ui;
};

} // namespace

TEST_F(RaceFileTest, FirstStartOpensAnUnnamedFileKeptOnlyAsWorkingCopy)
{
    auto rf = Open();
    EXPECT_EQ(rf->filename(), dir.file("noname.zrg"));
    EXPECT_EQ(rf->WorkFileName(), dir.file("noname.~zrg"));
    EXPECT_TRUE(dir.exists("noname.~zrg"));
    EXPECT_FALSE(dir.exists("noname.zrg"));
    EXPECT_EQ(Actual(), dir.file("noname.zrg"));
    EXPECT_EQ(rf->AnzWf(), 1); // the default of "anzahl_wettfahrten"
    EXPECT_FALSE(rf->NurKlassenwertungen());
    EXPECT_TRUE(ui.shown.isEmpty());
    rf.reset();
    EXPECT_FALSE(dir.exists("noname.~zrg"));
}

TEST_F(RaceFileTest, StartFileComesFromTheArgumentThenTheSettings)
{
    dir.write("regatta.zrg", "[STAMMDATEN]\r\nanzahl_wettfahrten=7\r\nZentral_ZRGTyp=Klasse\r\n"
                             "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                             "CertificatesIMSORCunificationV2=DONE\r\n");
    dir.write("last.zrg", "[STAMMDATEN]\r\nanzahl_wettfahrten=3\r\n");
    dir.write("zrg.ini", ToAnsi("[Files]\r\nActual=" + dir.file("last.zrg") + "\r\n"));

    auto rf = Open({dir.file("regatta.txt")});
    EXPECT_EQ(rf->filename(), dir.file("regatta.zrg"));
    EXPECT_EQ(rf->AnzWf(), 7);
    EXPECT_TRUE(rf->NurKlassenwertungen());
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_EQ(Actual(), dir.file("regatta.zrg"));
    rf.reset();

    dir.write("zrg.ini", ToAnsi("[Files]\r\nActual=" + dir.file("last.zrg") + "\r\n"));
    rf = Open({dir.file("missing.txt")});
    EXPECT_EQ(rf->filename(), dir.file("last.zrg"));
    EXPECT_EQ(rf->AnzWf(), 3);
}

TEST_F(RaceFileTest, LeftOverWorkingCopyAnsweredYesIsLoaded)
{
    dir.write("noname.zrg", "[STAMMDATEN]\r\nregatta=saved\r\n");
    dir.write("noname.~zrg", "[STAMMDATEN]\r\nregatta=unsaved\r\n");
    ui.answers = {CoreUi::Answer::Yes};
    auto rf = Open();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown.first().startsWith(kWorkingCopyQuestionStart));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "unsaved");
    EXPECT_TRUE(rf->IsChanged());
}

TEST_F(RaceFileTest, LeftOverWorkingCopyAnsweredNoTakesTheNextFreeName)
{
    dir.write("noname.zrg", "[STAMMDATEN]\r\nregatta=saved\r\n");
    dir.write("noname.~zrg", "[STAMMDATEN]\r\nregatta=other user\r\n");
    dir.write("noname1.~zrg", "x");
    ui.answers = {CoreUi::Answer::No};
    auto rf = Open();
    EXPECT_EQ(rf->filename(), dir.file("noname2.zrg"));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "");
    EXPECT_EQ(dir.read("noname.~zrg"), QByteArray("[STAMMDATEN]\r\nregatta=other user\r\n")); // never touched
    EXPECT_EQ(Actual(), dir.file("noname2.zrg"));
}

TEST_F(RaceFileTest, FlushAndSaveWriteOnlyWhatChanged)
{
    auto rf = Open();
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "Cup");
    EXPECT_TRUE(rf->IsChanged());
    EXPECT_TRUE(rf->IsChangedSinceLastFlush());
    rf->flushfile();
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    EXPECT_TRUE(IniDocument(rf->WorkFileName()).ReadString("STAMMDATEN", "regatta") == "Cup");

    EXPECT_TRUE(rf->savefile());
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_TRUE(dir.exists("noname.zrg"));
    // A second save with nothing changed writes nothing.
    QFile::remove(dir.file("noname.zrg"));
    EXPECT_TRUE(rf->savefile());
    EXPECT_FALSE(dir.exists("noname.zrg"));

    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "Cup"); // the same value: no change
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
}

TEST_F(RaceFileTest, ReturnToFlushFileDataDropsChangesSinceTheFlush)
{
    auto rf = Open();
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "A");
    rf->flushfile();
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "B");
    rf->ReturnToFlushFileData();
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "A");
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
}

TEST_F(RaceFileTest, SaveAsWritesTheNewFileAndLeavesTheOldOne)
{
    dir.write("old.zrg", "[STAMMDATEN]\r\nregatta=Old\r\n");
    auto rf = Open({dir.file("old.zrg")});
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "New");
    EXPECT_TRUE(rf->savefileAs(dir.file("Cup.txt")));
    EXPECT_EQ(rf->filename(), dir.file("Cup.zrg"));
    EXPECT_TRUE(dir.exists("Cup.zrg"));
    EXPECT_TRUE(dir.exists("Cup.~zrg"));
    EXPECT_FALSE(dir.exists("old.~zrg"));
    EXPECT_EQ(dir.read("old.zrg"), QByteArray("[STAMMDATEN]\r\nregatta=Old\r\n"));
    EXPECT_EQ(IniDocument(dir.file("Cup.zrg")).ReadString("STAMMDATEN", "regatta"), "New");
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_EQ(Actual(), dir.file("Cup.zrg"));
}

TEST_F(RaceFileTest, OpenOrNewfileCreatesAMissingFileHoldingOneBlank)
{
    auto rf = Open();
    rf->OpenOrNewfile(dir.file("Neu.zrg"));
    EXPECT_EQ(dir.read("Neu.zrg"), QByteArray(" "));
    EXPECT_TRUE(dir.exists("Neu.~zrg"));
    EXPECT_FALSE(dir.exists("noname.~zrg"));
    EXPECT_EQ(Actual(), dir.file("Neu.zrg"));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "");
}

TEST_F(RaceFileTest, OpenOrNewfileAsksAboutALeftOverWorkingCopy)
{
    dir.write("b.zrg", "[STAMMDATEN]\r\nregatta=saved\r\n");
    dir.write("b.~zrg", "[STAMMDATEN]\r\nregatta=unsaved\r\n");
    auto rf = Open();
    ui.answers = {CoreUi::Answer::Yes};
    rf->OpenOrNewfile(dir.file("b.zrg"));
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown.first().startsWith(QString::fromUtf8("Es wurden temporäre Daten zur Regattadatei gefunden.\r")));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "unsaved");
    EXPECT_TRUE(rf->IsChanged());
}

TEST_F(RaceFileTest, FailedSaveLosesNothing)
{
    dir.write("r.zrg", "[STAMMDATEN]\r\nregatta=Old\r\n");
    auto rf = Open({dir.file("r.zrg")});
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "New");
    // Replace the race file by a folder of the same name: the write must fail (also for root).
    QFile::remove(dir.file("r.zrg"));
    QDir().mkdir(dir.file("r.zrg"));
    EXPECT_THROW(rf->savefile(), EFileWriteError);
    EXPECT_TRUE(rf->IsChanged());
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "New");
    // The working copy holds the change, and the document still writes there.
    EXPECT_EQ(IniDocument(dir.file("r.~zrg")).ReadString("STAMMDATEN", "regatta"), "New");
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "Newer");
    rf->flushfile();
    EXPECT_EQ(IniDocument(dir.file("r.~zrg")).ReadString("STAMMDATEN", "regatta"), "Newer");
    EXPECT_TRUE(QFileInfo(dir.file("r.zrg")).isDir());
}

namespace {

// While it lives, every write of a file whose name begins with `name` fails for want of space when it
// is forced to the disk; other files are written.
class FailingWritesOf {
public:
    explicit FailingWritesOf(const QString& name)
    {
        SetSyncToDiskFunction([name](int fd) {
            const QFileInfo written(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
            if (written.fileName().startsWith(name)) {
                errno = ENOSPC;
                return -1;
            }
            return ::fsync(fd);
        });
    }
    ~FailingWritesOf() { SetSyncToDiskFunction({}); }
    FailingWritesOf(const FailingWritesOf&) = delete;
    FailingWritesOf& operator=(const FailingWritesOf&) = delete;
};

} // namespace

// A working copy that cannot be written is told once: the flushes of every window after it try nothing
// and throw nothing until the regatta changes again (a derived value is no change). A save writes the race
// file all the same, and removes the older working copy, which a crash would leave to be offered as the
// newer data; the next flush makes it again.
TEST_F(RaceFileTest, AFailedFlushIsToldOnceAndASaveWritesTheRaceFileAllTheSame)
{
    dir.write("r.zrg", "[STAMMDATEN]\r\nregatta=Old\r\n");
    auto rf = Open({dir.file("r.zrg")});
    const QByteArray before = dir.read("r.~zrg");
    {
        const FailingWritesOf workingCopy(QStringLiteral("r.~zrg"));
        rf->Setkey("STAMMDATEN", "regatta", 0, 0, "New");
        EXPECT_THROW(rf->flushfile(), EFileWriteError);
        EXPECT_NO_THROW(rf->flushfile());
        rf->SetkeyDerived("STAMMDATEN", "yachtclub", 0, 0, "abgeleitet");
        EXPECT_NO_THROW(rf->flushfile());
        EXPECT_TRUE(rf->IsChangedSinceLastFlush());
        EXPECT_EQ(dir.read("r.~zrg"), before);
        rf->Setkey("STAMMDATEN", "regatta", 0, 0, "Newer");
        try {
            rf->flushfile();
            ADD_FAILURE() << "a change after the failure is not tried again";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.fileName(), dir.file("r.~zrg"));
        }
        EXPECT_NO_THROW(rf->flushfile());

        EXPECT_TRUE(rf->savefile());
        EXPECT_FALSE(rf->IsChanged());
        EXPECT_EQ(IniDocument(dir.file("r.zrg")).ReadString("STAMMDATEN", "regatta"), "Newer");
        EXPECT_FALSE(dir.exists("r.~zrg"));
    }
    rf->flushfile();
    EXPECT_EQ(IniDocument(dir.file("r.~zrg")).ReadString("STAMMDATEN", "regatta"), "Newer");
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// Where neither can be written, the save's failure names the race file, and nothing is lost.
TEST_F(RaceFileTest, AFailedSaveNamesTheRaceFileWhereTheWorkingCopyFailedToo)
{
    dir.write("r.zrg", "[STAMMDATEN]\r\nregatta=Old\r\n");
    auto rf = Open({dir.file("r.zrg")});
    const FailingWritesOf both(QStringLiteral("r."));
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "New");
    EXPECT_THROW(rf->flushfile(), EFileWriteError);
    for (int save = 0; save < 2; ++save) {
        try {
            rf->savefile();
            ADD_FAILURE() << "saved";
        } catch (const EFileWriteError& e) {
            EXPECT_EQ(e.fileName(), dir.file("r.zrg"));
        }
    }
    EXPECT_TRUE(rf->IsChanged());
    EXPECT_TRUE(rf->IsChangedSinceLastFlush());
    EXPECT_EQ(dir.read("r.zrg"), "[STAMMDATEN]\r\nregatta=Old\r\n");
    EXPECT_TRUE(dir.exists("r.~zrg"));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "New");
}

TEST_F(RaceFileTest, GetkeyGivesDefaultsForEverythingMissing)
{
    auto rf = Open();
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "wettfahrtpunktefak", 5, 0), "1.00");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "wertungssystem", 0, 0), "Low-Point");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "DateFormat", 0, 0), "dd.mm.yyyy");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0), "Mixed");
    EXPECT_EQ(rf->Getkey("M 17", "Teilnahme", 4, 2), "Y");
    EXPECT_EQ(rf->Getkey("M 17", "Steuermann", 0, 0), "");
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(RaceFileTest, SetkeyStoresTheNormalForm)
{
    auto rf = Open();
    const QString ff(QChar(0xFF));
    rf->Setkey("M 1", "Bootsname", 0, 0, "  a" + ff + "b  ");
    EXPECT_EQ(rf->MemIniFile.ReadString("M 1", "Bootsname"), "a b");

    rf->Setkey("M 1", "Notiz", 1, 0, "a");
    rf->Setkey("M 1", "Notiz", 2, 0, "b");
    rf->Setkey("M 1", "Notiz", 2, 0, "");
    EXPECT_EQ(rf->MemIniFile.ReadString("M 1", "Notiz"), ff + "a");
    rf->Setkey("M 1", "Notiz", 1, 0, "");
    EXPECT_FALSE(rf->MemIniFile.ValueExists("M 1", "Notiz"));

    rf->Setkey("STAMMDATEN", "wettfahrtbahnl", 2, 0, "2,5");
    EXPECT_EQ(rf->MemIniFile.ReadString("STAMMDATEN", "wettfahrtbahnl"), ff + ff + "2.5");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "wettfahrtbahnl", 2, 0), "2.5");

    rf->Setkey("M 1", "Teilnahme", 3, 0, "Y"); // equal to the default: nothing stored
    EXPECT_FALSE(rf->MemIniFile.ValueExists("M 1", "Teilnahme"));
    rf->Setkey("M 1", "MitSpi", 0, 0, "y");
    EXPECT_EQ(rf->Getkey("M 1", "MitSpi", 0, 0), "y");
    rf->Setkey("M 1", "CatstickPersAnz", 0, 0, "00");
    EXPECT_FALSE(rf->MemIniFile.ValueExists("M 1", "CatstickPersAnz"));

    // A letter the code page lacks is kept as given, in a race file in the code page too.
    rf->Setkey("M 1", "Bootsname", 0, 0, QString::fromUtf8("Łódź €"));
    EXPECT_EQ(rf->Getkey("M 1", "Bootsname", 0, 0), QString::fromUtf8("Łódź €"));
}

// In a race file in UTF-8 or UTF-16 an element the user did not change keeps the characters the code
// page cannot hold: setting the second crew member leaves the first one as the file has it, in memory and
// in the file saved.
TEST_F(RaceFileTest, SettingOneElementKeepsTheOthersOfAUnicodeFile)
{
    const QString fe(QChar(0xFF)); // the element separator
    const QString text = "[STAMMDATEN]\r\nanzahl_wettfahrten=1\r\n[FormatConversions]\r\n"
                         "ClassAndParticipationAssignments=DONE\r\nCertificatesIMSORCunificationV2=DONE\r\n"
                         "[M 1]\r\nSegelnr=1\r\nVorschoter=" + fe + QStringLiteral("Łukasz") + fe + "Anna\r\n"
                         "[M 2]\r\nSegelnr=2\r\nVorschoter=" + fe + QStringLiteral("Łukasz") + fe + "Anna\r\n"
                         "[M 3]\r\nSegelnr=3\r\nVorschoter=" + fe + QStringLiteral("Łukasz") + fe + "Anna\r\n";
    const struct {
        const char* what;
        IniDocument::Encoding encoding;
    } encodings[] = {{"UTF-8", IniDocument::Encoding::Utf8}, {"UTF-16", IniDocument::Encoding::Utf16LE}};
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.what);
        dir.write("regatta.zrg", IniDocument::Encode(text, e.encoding));
        auto rf = Open({dir.file("regatta.zrg")});
        ASSERT_EQ(rf->Getkey("M 1", "Vorschoter", 1, 0), QStringLiteral("Łukasz"));
        rf->Setkey("M 1", "Vorschoter", 2, 0, "Anne");
        const QList<QStringView> anne{u"Anne"};
        rf->SetkeyElements("M 2", "Vorschoter", 2, anne);
        {
            TData_RaceFile::EntryWriter writer(*rf, "M 3");
            writer.Setkey("Vorschoter", 2, 0, "Anne");
        }
        for (const char* id : {"M 1", "M 2", "M 3"}) {
            EXPECT_EQ(rf->Getkey(id, "Vorschoter", 1, 0), QStringLiteral("Łukasz")) << id;
            EXPECT_EQ(rf->Getkey(id, "Vorschoter", 2, 0), "Anne") << id;
        }
        rf->savefile();
        rf.reset();
        const IniDocument saved(dir.file("regatta.zrg"));
        EXPECT_EQ(int(saved.encoding()), int(e.encoding));
        for (const char* id : {"M 1", "M 2", "M 3"})
            EXPECT_EQ(saved.ReadString(id, "Vorschoter"), fe + QStringLiteral("Łukasz") + fe + "Anne") << id;
    }
}

TEST_F(RaceFileTest, SetkeyElementsStoresWhatOneSetkeyPerElementStores)
{
    auto rf = Open();
    const QString ff(QChar(0xFF));
    struct Case {
        const char* key;
        int first;
        QStringList values;
        int presetElement; // 0: nothing stored before
    } cases[] = {
        {"Vorschoter", 1, {"Berg", "Lang", "", "Graf"}, 0},
        {"Vorschoter", 1, {"Berg", "Lang"}, 2},          // element 2 keeps its second sub-element
        {"Vorschoter", 1, {"Berg"}, 3},                  // the elements after the values stay
        {"Teilnahme", 1, {"Y", "N", "Y"}, 0},           // values equal to the default are not stored
        {"Teilnahme", 1, {"Y", "N"}, 1},                // ... and leave the element's other sub-elements
        {"Notiz", 0, {" a ", "b" + ff + "c"}, 0},       // trimmed, separators removed
        {"Vorschoter", 3, {"", ""}, 0},                 // nothing to store
        {"Vorschoter", 1, {QString::fromUtf8("Łódź")}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString one = QStringLiteral("M %1").arg(++n), all = QStringLiteral("M %1").arg(++n);
        for (const QString& id : {one, all})
            if (c.presetElement > 0)
                rf->Setkey(id, c.key, c.presetElement, 1, "x");
        for (int i = 0; i < c.values.size(); ++i)
            rf->Setkey(one, c.key, c.first + i, 0, c.values[i]);
        rf->SetkeyElements(all, c.key, c.first, QList<QStringView>(c.values.cbegin(), c.values.cend()));
        EXPECT_EQ(rf->MemIniFile.ReadString(all, c.key), rf->MemIniFile.ReadString(one, c.key)) << c.key;
        EXPECT_EQ(rf->MemIniFile.ValueExists(all, c.key), rf->MemIniFile.ValueExists(one, c.key)) << c.key;
    }
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(RaceFileTest, EntryWriterLeavesTheSectionAsItsSetkeyCallsWould)
{
    auto rf = Open();
    struct Step {
        const char* key;
        int idx1, idx2;
        QString value;
    } steps[] = {
        {"Nation", 0, 0, "AUT"},       // stored as "nation": overwritten in place
        {"Notiz", 0, 0, ""},           // removed ...
        {"Segelnr", 0, 0, "12"},       // a new key at the end
        {"Notiz", 0, 0, "neu"},        // ... and back, now after it
        {"Steuermann", 0, 0, "Berg"},
        {"Steuermann", 1, 0, " Anna "},
        {"Segelnr", 0, 0, ""},         // a pending key removed again
        {"Teilnahme", 1, 0, "N"},      // a key with side effects
        {"Bootsname", 0, 0, "a\r\nb"},
        {"Vorschoter", 2, 1, "x"},
        {"Vorschoter", 1, 0, QString::fromUtf8("Łódź")},
    };
    const QString one = "M 1", all = "M 2";
    for (const QString& id : {one, all}) {
        rf->MemIniFile.WriteString(id, "nation", "GER");
        rf->MemIniFile.WriteString(id, "Bootsname", "Zora");
        rf->MemIniFile.WriteString(id, "Notiz", "x");
    }
    {
        TData_RaceFile::EntryWriter writer(*rf, all);
        for (const Step& step : steps) {
            rf->Setkey(one, step.key, step.idx1, step.idx2, step.value);
            writer.Setkey(step.key, step.idx1, step.idx2, step.value);
            for (const char* key : {"Steuermann", "Notiz", "Vorschoter", "Segelnr"})
                EXPECT_EQ(writer.Getkey(key, 1, 0), rf->Getkey(one, key, 1, 0)) << step.key << " " << key;
            EXPECT_EQ(writer.Getkey(step.key, step.idx1, step.idx2), rf->Getkey(one, step.key, step.idx1, step.idx2))
                << step.key;
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameSection(rf->MemIniFile, all, one));

    // A section is made by a stored value only, and stays when its values are cleared again.
    {
        TData_RaceFile::EntryWriter writer(*rf, "M 7");
        writer.Setkey("Notiz", 0, 0, "");
    }
    EXPECT_FALSE(rf->MemIniFile.SectionExists("M 7"));
    {
        TData_RaceFile::EntryWriter writer(*rf, "M 8");
        writer.Setkey("Notiz", 0, 0, "a");
        writer.Setkey("Notiz", 0, 0, "");
    }
    EXPECT_TRUE(rf->MemIniFile.SectionExists("M 8"));
    EXPECT_TRUE(rf->MemIniFile.ReadSection("M 8").isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
}

// The writer knows a key string again by where its characters are; a string over characters it does not
// own may name another key at the same place later, and so may a string made anew where a freed one was.
TEST_F(RaceFileTest, EntryWriterKnowsAKeyByItsNameWhereverItsCharactersAre)
{
    auto rf = Open();
    char16_t name[] = u"Bootsname";
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(name), 9);
    {
        TData_RaceFile::EntryWriter writer(*rf, "M 1");
        writer.Setkey(raw, 0, 0, "Zora");
        std::copy_n(u"Yardstick", 9, name); // the same place, another key of the same length
        writer.Setkey(raw, 0, 0, "113");
        std::copy_n(u"Bootsnaxe", 9, name); // no key at all: refused as Setkey refuses it
        writer.Setkey(raw, 0, 0, "x");
    }
    EXPECT_EQ(rf->Getkey("M 1", "Bootsname", 0, 0), "Zora");
    EXPECT_EQ(rf->Getkey("M 1", "Yardstick", 0, 0), "113");
    EXPECT_EQ(ui.shown, QStringList({"Internal error: Key \"Bootsnaxe\" given to Setkey() is undefined."}));
    ui.shown.clear();
    // Strings made and freed one after the other, as a caller's temporary key names are.
    for (const char* key : {"Bootsname", "Yardstick", "Segelnr", "Nation", "Bootsname"}) {
        TData_RaceFile::EntryWriter writer(*rf, "M 2");
        writer.Setkey(QString::fromLatin1(key), 0, 0, QString::fromLatin1(key).toLower());
    }
    for (const char* key : {"Bootsname", "Yardstick", "Segelnr", "Nation"})
        EXPECT_EQ(rf->Getkey("M 2", key, 0, 0), QString::fromLatin1(key).toLower()) << key;
    EXPECT_TRUE(ui.shown.isEmpty());
}

// Random rows of an import, and edits of an entry the file holds, through the writer (given strings or
// pieces of a line) and through Setkey one by one: the same sections, the same values read back on the way.
// The later rounds set the key just set again, as an
// import adds a first name or a nation: the next element, one far beyond, the first or one before.
TEST_F(RaceFileTest, EntryWriterGivesWhatSetkeyGivesOnRandomRows)
{
    auto rf = Open();
    const QString ff(QChar(0x00FF)), fe(QChar(0x00FE));
    // Keys with a default of their own come last, as do values that are a default or hold an apostrophe.
    const char* const keys[] = {"Steuermann", "Vorschoter", "Yardstick", "Bootslaenge", "Nation", "Bootsname",
                                "fee_amount", "MitSpi"};
    const QString values[] = {"Berg", " Anna ", "", "a#b", "2,5", "7", "x" + ff + "y", "z" + fe + "w",
                              QString::fromUtf8("Łódź"), "1.5", "a\r\nb", "0,00", "Y", "1'5", "a\tb"};
    std::mt19937 random(7);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    std::vector<std::pair<QString, QString>> written; // the writer's section, Setkey's
    for (int round = 0; round < 900; ++round) {
        const bool again = round >= 300;
        // Setkey writes `one`, a section no new number can name; the writer a new entry or `all`.
        const QString one = QStringLiteral("V %1").arg(round), all = QStringLiteral("H %1").arg(round);
        // Every third entry is one the file holds, with a key written in another case.
        const bool held = round % 3 == 0;
        if (held) {
            for (const QString& id : {one, all}) {
                rf->MemIniFile.WriteString(id, "nation", "GER");
                rf->MemIniFile.WriteString(id, "Steuermann", "Graf" + ff + "Ida");
            }
        }
        const QString id = held ? all : rf->NewMeldungID();
        {
            TData_RaceFile::EntryWriter writer(*rf, id);
            QString key;
            int idx1 = 0;
            for (int step = 0, steps = 1 + pick(12); step < steps; ++step) {
                int idx2 = 0;
                if (again && step > 0 && pick(4) != 0) {
                    const int way = pick(8);
                    idx1 = way < 4 ? idx1 + 1 : way < 6 ? idx1 + 2 + pick(8) : way < 7 ? 0 : std::max(0, idx1 - 1);
                } else {
                    key = QString::fromLatin1(keys[pick(again ? 8 : 6)]);
                    idx1 = again ? pick(3) : pick(4);
                    idx2 = pick(4) == 0 ? 1 : 0;
                }
                const QString& value = values[pick(again ? 15 : 11)];
                rf->Setkey(one, key, idx1, idx2, value);
                // Every other value reaches the writer as an import's field does: a piece of a longer text.
                const QString line = "#;" + value + ";#";
                if (step % 2 == 0)
                    writer.Setkey(key, idx1, idx2, value);
                else
                    writer.Setkey(key, idx1, idx2, QStringView(line).sliced(2, value.size()));
                EXPECT_EQ(writer.Getkey(key, idx1, idx2), rf->Getkey(one, key, idx1, idx2)) << key.toStdString();
                EXPECT_EQ(writer.Getkey(key, 0, 0), rf->Getkey(one, key, 0, 0)) << key.toStdString();
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameSection(rf->MemIniFile, id, one)) << round;
        written.emplace_back(id, one);
    }
    EXPECT_TRUE(ui.shown.isEmpty());
    // A new entry's section goes into the document's text as a save writes it, apart from its lines as
    // they are read: what a save writes of it must read back as Setkey's section does.
    ExpectSavedSectionsAlike(rf->MemIniFile, written);
}

// An import settles its columns once and hands the writer a row's values together: what it writes must be
// what Setkey of each value in turn writes, for new entries and for entries the file holds.
TEST_F(RaceFileTest, EntryWriterColumnsAndRowsGiveWhatSetkeyGivesOnRandomRows)
{
    auto rf = Open();
    const QString ff(QChar(0x00FF));
    // "Teilnahme" has side effects, which the store's Setkey has to see.
    const QStringList keys = {"Steuermann", "Vorschoter", "Yardstick", "Bootslaenge", "Nation", "Bootsname",
                              "fee_amount", "MitSpi", "Teilnahme"};
    std::vector<TData_RaceFile::WriterColumn> columns;
    for (const QString& key : keys)
        columns.emplace_back(QString(key.constData(), key.size())); // characters of the column's own
    const QString values[] = {"Berg", " Anna ", "", "a#b", "2,5", "7", "x" + ff + "y", QString::fromUtf8("Łódź"),
                              "1.5", "a\r\nb", "0,00", "Y", "1'5", QString::fromUtf8("Müller")};
    std::mt19937 random(11);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    std::vector<std::pair<QString, QString>> written; // the writer's section, Setkey's
    for (int round = 0; round < 600; ++round) {
        const QString one = QStringLiteral("V %1").arg(round), all = QStringLiteral("H %1").arg(round);
        // Every third entry is one the file holds, one of them with a key written in another case.
        const bool held = round % 3 == 0;
        if (held) {
            for (const QString& id : {one, all}) {
                rf->MemIniFile.WriteString(id, round % 2 == 0 ? "nation" : "Nation", "GER");
                rf->MemIniFile.WriteString(id, "Steuermann", "Graf" + ff + "Ida");
            }
        }
        const QString id = held ? all : rf->NewMeldungID();
        std::vector<QString> lines; // the values as pieces of longer texts, as a row's fields are
        lines.reserve(16);
        std::vector<TData_RaceFile::EntryWriter::ColumnValue> row;
        {
            TData_RaceFile::EntryWriter writer(*rf, id);
            int column = 0, idx1 = 0;
            for (int step = 0, steps = 1 + pick(12); step < steps; ++step) {
                // Mostly the next element of the same key, as a crew is written, else another key.
                if (step > 0 && pick(3) != 0) {
                    idx1 = pick(4) != 0 ? idx1 + 1 : pick(3);
                } else {
                    column = pick(int(columns.size()));
                    idx1 = pick(3);
                }
                const QString& value = values[pick(int(std::size(values)))];
                rf->Setkey(one, keys[column], idx1, 0, value);
                lines.push_back("#;" + value + ";#");
                const QStringView field = QStringView(lines.back()).sliced(2, value.size());
                if (pick(4) == 0) {
                    writer.SetkeyRow(row); // the row's values so far go in first
                    row.clear();
                    writer.Setkey(columns[size_t(column)], idx1, field);
                } else {
                    row.push_back({&columns[size_t(column)], idx1, field});
                }
            }
            writer.SetkeyRow(row);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameSection(rf->MemIniFile, id, one)) << round;
        written.emplace_back(id, one);
    }
    EXPECT_TRUE(ui.shown.isEmpty());
    ExpectSavedSectionsAlike(rf->MemIniFile, written);
}

TEST_F(RaceFileTest, ControlCharactersInAnyValueSurviveAReload)
{
    auto rf = Open();
    rf->Setkey("STAMMDATEN", "memoTop", 0, 0, "Zeile 1\r\nZeile 2 #3");
    rf->Setkey("M 1", "StartNr", 0, 0, "12\r\n[G 1]\r\nName=x");
    rf->savefile();
    auto bytes = dir.read("noname.zrg");
    EXPECT_TRUE(bytes.contains("memoTop=Zeile 1#13#10Zeile 2 ##3"));
    rf.reset();

    auto again = Open();
    EXPECT_EQ(again->Getkey("STAMMDATEN", "memoTop", 0, 0), "Zeile 1\r\nZeile 2 #3");
    EXPECT_EQ(again->Getkey("M 1", "StartNr", 0, 0), "12\r\n[G 1]\r\nName=x");
    EXPECT_FALSE(again->MemIniFile.SectionExists("G 1"));
}

TEST_F(RaceFileTest, MirrorsFollowTheirKeys)
{
    auto rf = Open();
    rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, " 12 ");
    EXPECT_EQ(rf->AnzWf(), 12);
    rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "zwölf");
    EXPECT_EQ(rf->AnzWf(), 0);
    rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    EXPECT_TRUE(rf->NurKlassenwertungen());
    rf->Truncatekey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0);
    EXPECT_FALSE(rf->NurKlassenwertungen());
}

TEST_F(RaceFileTest, NatSegelnrIsComputedAndReadOnly)
{
    auto rf = Open();
    rf->Setkey("M 1", "Nation", 0, 0, "AUT");
    rf->Setkey("M 1", "Segelnr", 0, 0, "1234");
    rf->Setkey("M 2", "Segelnr", 0, 0, "1234");
    EXPECT_EQ(rf->Getkey("M 1", "Nat+Segelnr", 0, 0), "AUT   1234");
    EXPECT_EQ(rf->Getkey("M 2", "Nat+Segelnr", 0, 0), "      1234");
    rf->Setkey("M 1", "Nat+Segelnr", 0, 0, "x");
    rf->Truncatekey("M 1", "Nat+Segelnr", 0, 0);
    EXPECT_EQ(ui.shown, QStringList({"Internal error: Readonly key cannot be set: Nat+Segelnr",
                                     "Key KEY_M_NatSegelnr is read only and cannot be truncated."}));
    EXPECT_FALSE(rf->MemIniFile.ValueExists("M 1", "Nat+Segelnr"));
}

TEST_F(RaceFileTest, RefusedAddressesShowOneBoxEachAndChangeNothing)
{
    auto rf = Open();
    rf->flushfile();
    const bool changed = rf->IsChanged();
    EXPECT_EQ(rf->Getkey("M 1", "Bootsname", -1, 0), "");
    EXPECT_EQ(rf->Getkey(" ", "Bootsname", 0, 0), "");
    rf->Setkey("M 1", "Regatta", 0, 0, "x");
    rf->Setkey("M 1", "Bootsname", -2, -3, "x");
    rf->Truncatekey("", "Bootsname", 0, 0);
    EXPECT_EQ(ui.shown, QStringList({
        "Internal error: Key-ID1 \"-1\" given to Getkey() is undefined.",
        "Internal error: Empty ID given to Getkey().Bootsname",
        "Internal error: Key \"Regatta\" given to Setkey() is undefined.",
        "Internal error: Key-ID1 \"-2\" given to Setkey() is undefined.",
        "Internal error: Key-ID1 \"-3\" given to Setkey() is undefined.",
        "Internal error: Empty ID given to Truncatekey().Bootsname",
    }));
    EXPECT_FALSE(rf->MemIniFile.SectionExists("M 1"));
    EXPECT_EQ(rf->IsChanged(), changed);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
}

TEST_F(RaceFileTest, TruncatekeyCutsTheValue)
{
    auto rf = Open();
    const QString ff(QChar(0xFF)), fe(QChar(0xFE));
    rf->MemIniFile.WriteString("M 1", "Notiz", "a" + ff + "b" + fe + "c" + fe + "d" + ff + "e");
    rf->Truncatekey("M 1", "Notiz", 1, 1);
    EXPECT_EQ(rf->MemIniFile.ReadString("M 1", "Notiz"), "a" + ff + "b");
    EXPECT_TRUE(rf->IsChangedSinceLastFlush());
    rf->Truncatekey("M 1", "Notiz", 0, 0);
    EXPECT_FALSE(rf->MemIniFile.ValueExists("M 1", "Notiz"));
}

TEST_F(RaceFileTest, OpenOrNewfileThatCannotCreateTheFileKeepsTheOpenOne)
{
    dir.write("a.zrg", "[STAMMDATEN]\r\nregatta=A\r\n");
    auto rf = Open({dir.file("a.zrg")});
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "A changed");
    EXPECT_THROW(rf->OpenOrNewfile(dir.file("missing/b.zrg")), EFileWriteError);
    EXPECT_EQ(rf->filename(), dir.file("a.zrg"));
    EXPECT_TRUE(dir.exists("a.~zrg"));
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "A changed");
    rf->savefile();
    EXPECT_EQ(IniDocument(dir.file("a.zrg")).ReadString("STAMMDATEN", "regatta"), "A changed");
}
