// A race file cut off (a broken copy, a stick pulled out) opens as far as it goes, told with the line
// it ends in, and is never written over without the officer's Yes: what was cut away would be lost for
// good. A file whose last line has its line end is whole.
#include "core/racefile.h"

#include "core/ansicodepage.h"
#include "core/textfilerules.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Records which questions were asked with No as their default, which Enter answers.
class DefaultNoUi : public RecordingUi {
public:
    QStringList askedDefaultNo;
    bool QuestionYesNoDefaultNo(const QString& text) override
    {
        askedDefaultNo.append(text);
        return QuestionYesNo(text);
    }
};

class RaceFileCutOffTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("regatta.zrg", " "); // as "Neu" makes it
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        // A regatta as the program writes it: class-only, two entries, the last with a finishing time.
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "2");
        for (const QString& sail : {QStringLiteral("11"), QStringLiteral("4711")}) {
            const QString id = rf->NewMeldungID();
            rf->Setkey(id, "Segelnr", 0, 0, sail);
            rf->Setkey(id, "Bootsname", 0, 0, "Hallberg-Rassy " + sail);
            rf->Setkey(id, "Zielzeit", 1, 0, "12:34:56");
        }
        rf->savefile();
        whole = dir.read("regatta.zrg");
        rf->OpenOrNewfile(dir.file("other.zrg"));
        ui.shown.clear();
    }
    // Opens `bytes` as "cut.zrg" and gives what the opening told.
    QStringList Open(const QByteArray& bytes)
    {
        dir.write("cut.zrg", bytes);
        ui.shown.clear();
        rf->OpenOrNewfile(dir.file("cut.zrg"));
        return ui.shown;
    }
    static QString Told(const QString& file, int line, const QString& text)
    {
        return QStringLiteral("Die Datei \"%1\" ist abgeschnitten: sie endet mitten in Zeile %2 (\"%3\"); was danach "
                              "stand, fehlt. Die Regatta ist so weit geöffnet, wie die Datei reicht; vor dem ersten "
                              "Speichern über die Regattadatei wird gefragt.")
            .arg(QDir::toNativeSeparators(file), QString::number(line), text);
    }

    TempProgramDir dir;
    DefaultNoUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QByteArray whole;
};

// Cut at every byte of the last entry of a file the program wrote: where the file ends inside a line,
// the opening names that line and what is left of it; where it ends with a line end (the closing empty
// line of the section missing or not) it opens without a word.
TEST_F(RaceFileCutOffTest, TheOpeningTellsAFileThatEndsInsideALine)
{
    ASSERT_TRUE(whole.endsWith("Zielzeit=\xFF" "12:34:56\r\n\r\n")) << whole.toStdString();
    const qsizetype lastEntry = whole.lastIndexOf("\r\n[M ") + 2;
    int told = 0;
    for (qsizetype cut = lastEntry; cut <= whole.size(); ++cut) {
        const QByteArray bytes = whole.left(cut);
        const QStringList shown = Open(bytes);
        if (bytes.endsWith('\n') || bytes.endsWith('\r')) {
            EXPECT_TRUE(shown.isEmpty()) << cut << ": " << shown.join('|').toStdString();
            continue;
        }
        ++told;
        const qsizetype lineStart = bytes.lastIndexOf('\n') + 1;
        const QString line = FromAnsi(bytes.mid(lineStart)).trimmed();
        ASSERT_FALSE(shown.isEmpty()) << cut;
        EXPECT_EQ(shown[0], Told(dir.file("cut.zrg"), int(bytes.count('\n')) + 1, line)) << cut;
        // A header cut before its "]" is a line the next save drops, told after it.
        EXPECT_EQ(shown.size(), line.startsWith(u'[') && !line.endsWith(u']') ? 2 : 1) << cut;
    }
    EXPECT_GT(told, 40);
    // The regatta type, cut to "Klass", makes the regatta no longer class-only: told with the line.
    const qsizetype type = whole.indexOf("Zentral_ZRGTyp=Klasse") + qsizetype(strlen("Zentral_ZRGTyp=Klass"));
    const QStringList shown = Open(whole.left(type));
    const int line = int(whole.left(type).count('\n')) + 1;
    EXPECT_EQ(shown, QStringList{Told(dir.file("cut.zrg"), line, "Zentral_ZRGTyp=Klass")});
    EXPECT_FALSE(rf->NurKlassenwertungen());
    // A valid file whose last line lacks its line end is told as one cut there.
    EXPECT_EQ(Open(whole.left(whole.size() - 4)),
              QStringList{Told(dir.file("cut.zrg"), int(whole.count('\n')) - 1, QStringLiteral("Zielzeit=ÿ12:34:56"))});
    // A new file the program made (one blank) and an empty one are whole.
    EXPECT_TRUE(Open(" ").isEmpty());
    EXPECT_TRUE(Open("").isEmpty());
}

// The first save over a file opened cut asks first, No its default: No writes nothing and keeps the
// change unsaved (and asks again at the next save); Yes writes it, after which the file is whole.
TEST_F(RaceFileCutOffTest, TheFirstSaveOverACutFileAsksAndNoWritesNothing)
{
    const QByteArray cut = whole.left(whole.size() - 7);
    Open(cut);
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "Cup");
    const QString question = QStringLiteral("Die Datei \"%1\", aus der die Regatta geöffnet wurde, ist abgeschnitten (sie "
                                            "endet mitten in Zeile %2); was danach stand, fehlt auch jetzt.\rSoll die "
                                            "Regattadatei \"%1\" trotzdem überschrieben werden ?")
                                 .arg(QDir::toNativeSeparators(dir.file("cut.zrg")), QString::number(cut.count('\n') + 1));
    for (int no = 0; no < 2; ++no) {
        ui.shown.clear();
        ui.answers = {CoreUi::Answer::No};
        EXPECT_FALSE(rf->savefile());
        EXPECT_EQ(ui.askedDefaultNo, QStringList(no + 1, question));
        EXPECT_EQ(dir.read("cut.zrg"), cut);
        EXPECT_TRUE(rf->IsChanged());
    }
    ui.answers = {CoreUi::Answer::Yes};
    EXPECT_TRUE(rf->savefile());
    EXPECT_FALSE(rf->IsChanged());
    const QByteArray saved = dir.read("cut.zrg");
    EXPECT_TRUE(saved.contains("regatta=Cup\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.endsWith("\r\n\r\n"));
    // Whole now: the next save asks nothing, and nor does a save with nothing changed.
    rf->Setkey("STAMMDATEN", "regatta", 0, 0, "Cup 2");
    EXPECT_TRUE(rf->savefile());
    EXPECT_TRUE(rf->savefile());
    EXPECT_EQ(ui.askedDefaultNo.size(), 3);
    // A file cut off but left unchanged is never written, so nothing is asked.
    Open(cut);
    EXPECT_TRUE(rf->savefile());
    EXPECT_EQ(dir.read("cut.zrg"), cut);
    EXPECT_EQ(ui.askedDefaultNo.size(), 3);
}

// A left-over working copy cut off (the crash that left it may have cut it) is told as such, named as
// the working copy, and the save over the race file it would replace asks first.
TEST_F(RaceFileCutOffTest, ALeftOverWorkingCopyCutOffIsToldAndItsSaveAsks)
{
    dir.write("cup.zrg", whole);
    const QByteArray cut = whole.left(whole.size() - 7);
    dir.write("cup.~zrg", cut);
    ui.answers = {CoreUi::Answer::Yes}; // load the working copy
    ui.shown.clear();
    rf->OpenOrNewfile(dir.file("cup.zrg"));
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_EQ(ui.shown[1], Told(dir.file("cup.~zrg"), int(cut.count('\n')) + 1, "Zielzeit=ÿ12:34"));
    EXPECT_TRUE(rf->IsChanged());
    ui.answers = {CoreUi::Answer::No};
    EXPECT_FALSE(rf->savefile());
    ASSERT_EQ(ui.askedDefaultNo.size(), 1);
    EXPECT_TRUE(ui.askedDefaultNo[0].startsWith(
        QStringLiteral("Die Datei \"%1\", aus der die Regatta geöffnet wurde, ist abgeschnitten")
            .arg(QDir::toNativeSeparators(dir.file("cup.~zrg")))));
    EXPECT_TRUE(ui.askedDefaultNo[0].endsWith(
        QStringLiteral("Soll die Regattadatei \"%1\" trotzdem überschrieben werden ?").arg(QDir::toNativeSeparators(dir.file("cup.zrg")))));
    EXPECT_EQ(dir.read("cup.zrg"), whole);
    // At the start of the program too.
    RecordingUi startUi;
    startUi.answers = {CoreUi::Answer::Yes};
    {
        rf.reset(); // its working copy goes; the cut one is put back
        dir.write("cup.~zrg", cut);
        TData_RaceFile started(dir.path(), {dir.file("cup.zrg")}, startUi);
        ASSERT_EQ(startUi.shown.size(), 2);
        EXPECT_EQ(startUi.shown[1], Told(dir.file("cup.~zrg"), int(cut.count('\n')) + 1, "Zielzeit=ÿ12:34"));
    }
}

// The rule itself: a line end after the last line makes a text whole; blanks after it change nothing;
// CR LF, LF and CR each end one line.
TEST(TextCutOffTest, WhereATextEndsInsideALine)
{
    // `blanksCut`: the line where a last line of blanks alone counts as cut (a course file's columns).
    const struct {
        QString text;
        int line;
        QString lineText;
        int blanksCut;
    } cases[] = {
        {"", 0, "", 0},
        {"   \t", 0, "", 1},
        {"a\r\nb\r\n", 0, "", 0},
        {"a\r\nb\r\n\r\n", 0, "", 0},
        {"a\r\nb\r", 0, "", 0},
        {"a\r\nb\n  ", 0, "", 3},
        {"a", 1, "a", 1},
        {"a\r\n b=1 ", 2, "b=1", 2},
        {"a\r\rb\n\nc\r\nd", 6, "d", 6},
        {"a\n\r; Kommentar", 3, "; Kommentar", 3},
    };
    for (const auto& c : cases) {
        const TTextCutOff cut = TextCutOffAtEnd(c.text);
        EXPECT_EQ(cut.line, c.line) << c.text.toStdString();
        EXPECT_EQ(cut.text, c.lineText) << c.text.toStdString();
        EXPECT_EQ(cut.IsCut(), c.line > 0);
        EXPECT_EQ(TextCutOffAtEnd(c.text, TBlankTail::Cut).line, c.blanksCut) << c.text.toStdString();
    }
}

} // namespace
