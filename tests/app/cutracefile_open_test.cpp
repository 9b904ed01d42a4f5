// A race file cut off, opened through the main window as the officer does it (Ctrl+O, the file chosen),
// is told with the line it ends in; Ctrl+S then asks before it writes over the file, and No leaves the
// file and the unsaved change as they are, without a failure box.
#include "app/mainwindowonfile.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "gui/filedialogs.h"
#include "support/officerkeys.h"
#include "support/scriptedfiledialogs.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QByteArray kCup = "[STAMMDATEN]\r\nyachtclub=Cup Club\r\n\r\n"
                        "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                        "CertificatesIMSORCunificationV2=DONE\r\n\r\n";

class CutRaceFileOpenTest : public MainWindowOnFileTest {
protected:
    void SetUp() override
    {
        SetFileDialogs(&dialogs);
        OpenMainWindowOn(QStringLiteral("Cup.zrg"), kCup);
    }
    void TearDown() override
    {
        MainWindowOnFileTest::TearDown();
        SetFileDialogs(nullptr);
    }
    ScriptedFileDialogs dialogs;
};

TEST_F(CutRaceFileOpenTest, CtrlOTellsTheCutAndCtrlSAsksBeforeWritingOverIt)
{
    // A copy broken off inside the last entry's finishing time.
    const QByteArray cut = "[STAMMDATEN]\r\nyachtclub=Kopie\r\n\r\n[FormatConversions]\r\n"
                           "ClassAndParticipationAssignments=DONE\r\nCertificatesIMSORCunificationV2=DONE\r\n\r\n"
                           "[M 1]\r\nSegelnr=4711\r\nZielzeit=\xFF" "1";
    dir.write(QStringLiteral("Kopie.zrg"), cut);
    const QString file = dir.file(QStringLiteral("Kopie.zrg"));
    dialogs.names = {file};
    officer::Press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Racefile->filename(), file);
    ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('|').toStdString();
    EXPECT_TRUE(ui.shown[0].startsWith(QStringLiteral("Die Datei \"%1\" ist abgeschnitten: sie endet mitten in Zeile 10 "
                                                      "(\"Zielzeit=ÿ1\")")
                                           .arg(QDir::toNativeSeparators(file))))
        << ui.shown[0].toStdString();

    Racefile->Setkey("STAMMDATEN", "regatta", 0, 0, "Herbst");
    ui.shown.clear();
    ui.answers = {CoreUi::Answer::No};
    officer::Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('|').toStdString(); // the question, no failure box
    EXPECT_TRUE(ui.shown[0].endsWith(QStringLiteral("Soll die Regattadatei \"%1\" trotzdem überschrieben werden ?")
                                         .arg(QDir::toNativeSeparators(file))))
        << ui.shown[0].toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("Kopie.zrg")), cut);
    EXPECT_TRUE(Racefile->IsChanged());

    ui.shown.clear();
    ui.answers = {CoreUi::Answer::Yes};
    officer::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ui.shown.size(), 1);
    EXPECT_FALSE(Racefile->IsChanged());
    EXPECT_TRUE(dir.read(QStringLiteral("Kopie.zrg")).contains("regatta=Herbst\r\n"));
}

} // namespace
