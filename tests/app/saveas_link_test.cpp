// "Speichern unter" onto a name that is a symbolic link, as the officer gives it in the main window's
// menu, answering the window's real message boxes by key: the question names the link and where it
// leads and Enter answers "Nein"; a link another user put at the name is replaced by the race file, never
// written through, while a link the officer made himself is written through to his file.
#include "app/zrg_main.h"

#include "core/ansicodepage.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "gui/filedialogs.h"
#include "gui/messageboxui.h"
#include "support/officerkeys.h"
#include "support/ordinaryuser.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

#include <unistd.h>

namespace {

QByteArray RaceFileText(const char* club)
{
    return QByteArray("[STAMMDATEN]\r\nyachtclub=") + club
           + "\r\n\r\n[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
             "CertificatesIMSORCunificationV2=DONE\r\n\r\n";
}

// The officer's private file another user must never get the program to write.
const QByteArray kPrecious = "meine Zugangsdaten\n";

class SaveAsOntoALinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder others may write in (no sticky bit: the system's own care for links in shared folders
        // does not apply there), and the officer's home beside it.
        ASSERT_TRUE(QDir().mkpath(dir.file("shared")));
        OpenToEveryone(dir.file("shared"));
        ASSERT_TRUE(QDir().mkpath(dir.file("home")));
        dir.write("home/precious.txt", kPrecious);
        QFile::setPermissions(dir.file("home/precious.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SetFileDialogs(&dialogs);
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }

    QString Race() const { return dir.file("shared/r.zrg"); }
    void OpenMainWindowOnTheRace()
    {
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{Race()}, boxes);
        officer::ShowActive(main.get());
        Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Laboe"));
    }
    // r.zrg made anew as a link to `target`, of the other user where `othersLink`.
    void LinkTheRaceTo(const QString& target, bool othersLink) const
    {
        QFile::remove(Race());
        ASSERT_TRUE(QFile::link(target, Race()));
        if (othersLink) {
            ASSERT_EQ(::lchown(QFile::encodeName(Race()).constData(), OrdinaryUserId, OrdinaryUserId), 0);
        }
    }
    // "Datei" → "Speichern unter", the dialog answered with r.zrg, the boxes by `answers`; the texts shown.
    QStringList SaveAsTheRace(officer::ModalAnswers& answers)
    {
        dialogs.names = {Race()};
        officer::Press(Qt::Key_D, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activePopupWidget() == main->MenuDatei; }, 5000));
        officer::Press(Qt::Key_U);
        answers.WaitDone();
        officer::ActivationComesBack(main.get());
        EXPECT_TRUE(dialogs.names.empty()) << "no save dialog";
        return answers.Messages();
    }
    QString Club() const
    {
        return Racefile->Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0);
    }

    TempProgramDir dir;
    MessageBoxUi boxes;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TZRGMain> main;
};

} // namespace

// The officer's open race file is swapped for another user's link to his private file: Ctrl+S refuses and
// points to "Speichern unter"; saved under the same name, Enter keeps everything, and "Ja" puts the race
// file in the link's place while the private file stays as it was.
TEST_F(SaveAsOntoALinkTest, AnotherUsersLinkIsReplacedNeverWrittenThrough)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the super-user can make a link of another user";
    dir.write("shared/r.zrg", RaceFileText("Cup Club"));
    OpenMainWindowOnTheRace();
    LinkTheRaceTo(dir.file("home/precious.txt"), true);
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_S, Qt::ControlModifier);
        answers.WaitDone();
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(answers.Messages()[0].contains(u"Speichern unter")) << answers.Messages()[0].toStdString();
    }
    officer::ActivationComesBack(main.get());

    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        const QStringList shown = SaveAsTheRace(answers);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Soll Datei überschrieben werden ?\r") + Race() + u'\r'))
            << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(u"Verknüpfung eines anderen Benutzers")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(dir.file("home/precious.txt"))) << shown[0].toStdString();
    }
    EXPECT_TRUE(QFileInfo(Race()).isSymLink()) << "Enter answers Nein";
    EXPECT_EQ(dir.read("home/precious.txt"), kPrecious);
    EXPECT_TRUE(Racefile->IsChanged());

    {
        officer::ModalAnswers answers;
        answers.ThenMessageAnsweredYes();
        answers.ThenMessageConfirmed(); // "Datei gespeichert als :"
        const QStringList shown = SaveAsTheRace(answers);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1], QStringLiteral("Datei gespeichert als :") + Race());
    }
    EXPECT_FALSE(QFileInfo(Race()).isSymLink());
    EXPECT_TRUE(FromAnsi(dir.read("shared/r.zrg")).contains(u"yachtclub=Laboe"));
    EXPECT_EQ(Racefile->filename(), Race());
    EXPECT_FALSE(Racefile->IsChanged());
    EXPECT_EQ(Club(), u"Laboe");

    // Saved where the name now leads: the file of the officer's own.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Kiel"));
    officer::Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Racefile->IsChanged());
    EXPECT_TRUE(FromAnsi(dir.read("shared/r.zrg")).contains(u"yachtclub=Kiel"));
    EXPECT_EQ(dir.read("home/precious.txt"), kPrecious);
}

// A link the officer made himself is his way to his file elsewhere: the question names where it leads,
// Enter keeps everything, and "Ja" writes the race file there, the link staying a link.
TEST_F(SaveAsOntoALinkTest, TheOfficersOwnLinkIsNamedAndWrittenThrough)
{
    dir.write("home/real.zrg", RaceFileText("Cup Club"));
    dir.write("shared/other.zrg", RaceFileText("Other Club"));
    {
        // Opened from another file, then saved onto the name that is the link.
        dir.write("shared/r.zrg", RaceFileText("Vorher"));
        LinkTheRaceTo(dir.file("home/real.zrg"), false);
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file("shared/other.zrg")}, boxes);
        officer::ShowActive(main.get());
        Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0, QStringLiteral("Laboe"));
    }
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        const QStringList shown = SaveAsTheRace(answers);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("Verknüpfung auf \"") + dir.file("home/real.zrg") + u'"'))
            << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains(u"anderen Benutzers")) << shown[0].toStdString();
    }
    EXPECT_EQ(dir.read("home/real.zrg"), RaceFileText("Cup Club")) << "Enter answers Nein";
    EXPECT_EQ(Racefile->filename(), dir.file("shared/other.zrg"));

    {
        officer::ModalAnswers answers;
        answers.ThenMessageAnsweredYes();
        answers.ThenMessageConfirmed();
        SaveAsTheRace(answers);
    }
    EXPECT_TRUE(QFileInfo(Race()).isSymLink());
    EXPECT_TRUE(FromAnsi(dir.read("home/real.zrg")).contains(u"yachtclub=Laboe"));
    EXPECT_EQ(Racefile->filename(), Race());
    EXPECT_EQ(dir.read("shared/other.zrg"), RaceFileText("Other Club"));
}
