// What the officer commits in a window reaches the working copy at once, whichever way he commits it: a
// click into another field, a pick in a drop-down list, a question of the window's own command answered.
// The windows run with their real message boxes, answered by key; the working copy is looked at on disk
// after each step.
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_meldeliste.h"

#include "core/ansicodepage.h"
#include "core/globals.h"
#include "core/racefile.h"
#include "core/safefile.h"
#include "core/zrgsettings.h"
#include "gui/messageboxui.h"
#include "support/fullfilesystem.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kRaceFileName = QStringLiteral("Cup.zrg");
const QString kWorkingCopyName = QStringLiteral("Cup.~zrg");

const QByteArray kRegatta = "[STAMMDATEN]\r\n"
                            "yachtclub=Segelclub Seewinkel\r\n"
                            "Zentral_Gruppen=Y\r\n"
                            "anzahl_wettfahrten=2\r\n"
                            "\r\n"
                            "[Counter]\r\nGruppen=2\r\n\r\n"
                            "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                            "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                            "[G 1]\r\nName=Jollen\r\nWertungsart=Yardstick\r\n\r\n"
                            "[G 2]\r\nName=Kielboote\r\nWertungsart=Yardstick\r\n\r\n";

// Runs `command` and waits until `window` (opened by it) has the activation.
template <class Window>
void OpenBy(QAction* command, const QPointer<Window>& window)
{
    command->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window && QApplication::activeWindow() == window; }, 5000))
        << command->text().toStdString() << " opened no window";
    QCoreApplication::processEvents();
}

// A click into the field, which takes the focus.
void ClickInto(QWidget* field)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
}

// A command's keys as a person presses them: the modifier goes down first, as a key of its own that the
// program handles before the key that makes the command comes, which reaches the program as the command.
void PressCommandKeys(Qt::Key key, Qt::KeyboardModifier modifier, Qt::Key modifierKey)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QTest::keyPress(target, modifierKey);
    QCoreApplication::processEvents();
    QTest::simulateEvent(target, true, key, modifier, QString(), false);
    QTest::simulateEvent(target, false, key, modifier, QString(), false);
    QCoreApplication::processEvents();
    QTest::keyRelease(target, modifierKey);
    QCoreApplication::processEvents();
}

class WorkingCopyInWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FullDisk())
            OpenMainWindow(dir.path());
    }
    virtual bool FullDisk() const { return false; }
    // The main window on the race file in `folder` (ending with "/"), the program folder the test's own.
    void OpenMainWindow(const QString& folder)
    {
        raceFile = folder + kRaceFileName;
        workingCopy = folder + kWorkingCopyName;
        QFile file(raceFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(kRegatta), kRegatta.size());
        file.close();
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{raceFile}, boxes);
        officer::ShowActive(main.get());
    }
    void TearDown() override
    {
        if (main)
            main->CloseOtherForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }
    // Each write of the working copy puts a new file at its name.
    FileIdentity WorkingCopy() const { return IdentityOf(workingCopy); }
    QString WorkingCopyText() const
    {
        QFile file(workingCopy);
        return file.open(QIODevice::ReadOnly) ? FromAnsi(file.readAll()) : QString();
    }

    TempProgramDir dir;
    QString raceFile, workingCopy;
    MessageBoxUi boxes;
    // Answers the boxes each test expects; any other box fails the test.
    officer::ModalAnswers answers;
    std::unique_ptr<TZRGMain> main;
};

} // namespace

// A click into another field commits the field left; a click into the field being typed (to place the
// cursor) commits nothing; a click on a box that has the focus already is a value committed.
TEST_F(WorkingCopyInWindowsTest, AClickIntoAnotherFieldWritesTheFieldLeftAndAClickInTheSameFieldDoesNot)
{
    OpenBy(main->ActionStammdaten, ZRGStammdaten);
    TZRGStammdaten* form = ZRGStammdaten;
    officer::TabTo(form->EditClub);
    officer::Press(Qt::Key_A, Qt::ControlModifier);
    officer::TypeLetters(QStringLiteral("Yachtclub Möwe"));
    const FileIdentity typed = WorkingCopy();
    QTest::mouseClick(form->EditClub, Qt::LeftButton, {}, QPoint(4, form->EditClub->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(WorkingCopy(), typed) << "a click to place the cursor wrote the field";
    EXPECT_FALSE(WorkingCopyText().contains(u"yachtclub=Yachtclub Möwe"));

    QTest::mouseClick(form->EditRegatta1, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->EditRegatta1);
    EXPECT_TRUE(WorkingCopyText().contains(u"yachtclub=Yachtclub Möwe")) << "the field left by a click";

    QCheckBox* box = form->CheckVorschoter;
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        const bool ticked = box->isChecked();
        const FileIdentity before = WorkingCopy();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QCoreApplication::processEvents();
        ASSERT_NE(box->isChecked(), ticked);
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_NE(WorkingCopy(), before) << "the box clicked is not in the working copy";
        EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
    }
}

// Enter in a field commits it where it stands: the field keeps the focus.
TEST_F(WorkingCopyInWindowsTest, EnterInAFieldWritesItAndTheFieldKeepsTheFocus)
{
    OpenBy(main->ActionStammdaten, ZRGStammdaten);
    QLineEdit* field = ZRGStammdaten->EditRegatta1;
    ClickInto(field);
    officer::TypeLetters(QStringLiteral("Frühjahrspreis"));
    EXPECT_TRUE(Racefile->IsChangedSinceLastFlush());
    officer::Press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
    EXPECT_TRUE(WorkingCopyText().contains(u"regatta=Frühjahrspreis")) << WorkingCopyText().toStdString();
}

// A choice picked in a box's open list is committed, whether by the arrow keys and Return in the list or
// by a click on it: the list is a window of its own, counted to the window it opened from.
TEST_F(WorkingCopyInWindowsTest, APickInAnOpenListIsWrittenByKeysAndByClick)
{
    OpenBy(main->ActionStammdaten, ZRGStammdaten);
    QComboBox* system = ZRGStammdaten->ComboWertungssystem;
    // Two choices other than the default, which the file does not hold.
    const int bonusPoint = system->findText(QStringLiteral("Bonuspunkt"));
    const int lowPoint75 = system->findText(QStringLiteral("Low-Point[0.75]"));
    ASSERT_GE(bonusPoint, 0);
    ASSERT_GE(lowPoint75, 0);
    for (const int row : {bonusPoint, lowPoint75, bonusPoint}) {
        const bool byKeys = row == bonusPoint;
        SCOPED_TRACE(byKeys ? "keys" : "click");
        if (byKeys)
            PickWithReturnInOpenList(system, row);
        else
            PickFromOpenList(system, row);
        ASSERT_EQ(system->currentIndex(), row);
        ASSERT_EQ(QApplication::focusWidget(), system);
        EXPECT_TRUE(WorkingCopyText().contains(QStringLiteral("wertungssystem=") + system->itemText(row)))
            << WorkingCopyText().toStdString();
        EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
    }
}

// A command that asks first writes after its question is answered: written when the window has the
// activation back, whether the command came by its key or by its button.
TEST_F(WorkingCopyInWindowsTest, WhatACommandWritesAfterItsOwnQuestionIsWrittenWhenTheWindowIsBack)
{
    OpenBy(main->ActionGruppen, ZRGGruppen);
    TZRGGruppen* groups = ZRGGruppen;
    QListWidget* list = groups->ListBoxGruppen;
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Ctrl+Del" : "button");
        const QString section = byKey ? QStringLiteral("[G 2]") : QStringLiteral("[G 1]");
        ASSERT_TRUE(WorkingCopyText().contains(section));
        officer::TabTo(list);
        officer::Press(byKey ? Qt::Key_End : Qt::Key_Home);
        const qsizetype asked = answers.Messages().size();
        answers.ThenMessageAnsweredYes();
        if (byKey)
            PressCommandKeys(Qt::Key_Delete, Qt::ControlModifier, Qt::Key_Control);
        else
            ClickActionButton(groups, groups->ActionLoeschen);
        answers.WaitDone();
        ASSERT_EQ(answers.Messages().size(), asked + 1);
        officer::ActivationComesBack(groups);
        EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
        EXPECT_FALSE(WorkingCopyText().contains(section)) << WorkingCopyText().toStdString();
    }
    EXPECT_EQ(list->count(), 0);
}

// A command run by its keys alone, with no question: its key press is the command's, not a key of a field.
TEST_F(WorkingCopyInWindowsTest, ACommandRunByItsKeysIsWritten)
{
    OpenBy(main->ActionGruppen, ZRGGruppen);
    QListWidget* list = ZRGGruppen->ListBoxGruppen;
    officer::TabTo(list);
    officer::Press(Qt::Key_Home);
    ASSERT_EQ(list->currentItem()->text(), QStringLiteral("Jollen"));
    const FileIdentity before = WorkingCopy();
    PressCommandKeys(Qt::Key_Down, Qt::ControlModifier, Qt::Key_Control); // the group one place down
    ASSERT_EQ(list->item(1)->text(), QStringLiteral("Jollen"));
    EXPECT_NE(WorkingCopy(), before);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
}

// A sail number typed into its editable list is a field like any other: the working copy gets it when
// the field is left, not at each key.
TEST_F(WorkingCopyInWindowsTest, AValueTypedIntoAnEditableListIsWrittenWhenItIsLeft)
{
    OpenBy(main->ActionMeldungen, ZRGMeldeliste);
    TZRGMeldeliste* entries = ZRGMeldeliste;
    TMeldungDetailEditor* editor = entries->DetailEditor();
    officer::TabTo(entries->ListBox);
    PressCommandKeys(Qt::Key_N, Qt::ControlModifier, Qt::Key_Control); // a new entry
    officer::TabTo(editor->EditSegelnr);
    ASSERT_TRUE(editor->EditSegelnr->isEditable());
    const FileIdentity before = WorkingCopy();
    for (const QChar digit : QStringLiteral("4711")) {
        officer::TypeLetters(QString(digit));
        EXPECT_EQ(WorkingCopy(), before) << "written at the key " << QString(digit).toStdString();
    }
    ASSERT_EQ(editor->EditSegelnr->currentText(), QStringLiteral("4711"));
    officer::Press(Qt::Key_Tab);
    EXPECT_FALSE(Racefile->IsChangedSinceLastFlush());
    EXPECT_TRUE(WorkingCopyText().contains(u"Segelnr=4711")) << WorkingCopyText().toStdString();
}

namespace {

class FullDiskTest : public WorkingCopyInWindowsTest {
protected:
    bool FullDisk() const override { return true; }

    // The boxes the step `act` brings, each closed with Enter.
    QStringList BoxesOf(int expected, const std::function<void()>& act, QWidget* window)
    {
        const qsizetype before = answers.Messages().size();
        for (int i = 0; i < expected; ++i)
            answers.ThenMessageConfirmed();
        act();
        answers.WaitDone();
        if (window)
            officer::ActivationComesBack(window);
        // A box more would have failed as unexpected; none may come late either.
        QCoreApplication::processEvents();
        return answers.Messages().mid(before);
    }
};

} // namespace

// On a full stick every failure is told in one box that names the file that failed: the working copy
// when a committed value cannot be written (once, not again while nothing new is there to write, though
// the box itself takes the window's activation and its flush), the race file when Ctrl+S or "Ende" with
// "Ja" cannot save it. The window stays as it was, and the values stay in memory.
TEST_F(FullDiskTest, EachFailureIsToldInOneBoxNamingTheFileThatFailed)
{
    const QString stick = dir.file(QStringLiteral("Stick/"));
    ASSERT_TRUE(QDir().mkpath(stick));
    FullFileSystem full(stick, [&] {
        OpenMainWindow(stick);
        OpenBy(main->ActionStammdaten, ZRGStammdaten);
        Racefile->flushfile(); // what the window's opening wrote, before the stick fills up
    });
    // Without a file system of its own every write of the process fails, "zrg.ini" in the program
    // folder too (CI runs as root, where it is mounted).
    if (!full.mounted())
        GTEST_SKIP() << "no small file system could be mounted";
    TZRGStammdaten* form = ZRGStammdaten;
    ASSERT_TRUE(form);
    const auto names = [&](const QString& box, const QString& file) {
        return box.contains(u'"' + QDir::toNativeSeparators(file) + u'"')
               && box.contains(QStringLiteral("kein Platz mehr frei"));
    };

    // A value typed and the field left.
    ClickInto(form->EditClub);
    QStringList told = BoxesOf(1, [&] {
        officer::Press(Qt::Key_A, Qt::ControlModifier);
        officer::TypeLetters(QStringLiteral("Yachtclub Möwe"));
        officer::Press(Qt::Key_Tab);
    }, form);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(names(told[0], workingCopy)) << told[0].toStdString();
    EXPECT_EQ(Racefile->Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("yachtclub"), 0, 0),
              QStringLiteral("Yachtclub Möwe"));

    // Nothing new to write: fields left, the window left and back.
    EXPECT_EQ(BoxesOf(0, [&] {
        officer::Press(Qt::Key_Tab);
        officer::Press(Qt::Key_Tab);
        officer::VisitAnotherWindow(form);
    }, form), QStringList());

    // A value more is tried again, and told again.
    ClickInto(form->EditRegatta1);
    told = BoxesOf(1, [&] {
        officer::TypeLetters(QStringLiteral("Frühjahrspreis"));
        officer::Press(Qt::Key_Tab);
    }, form);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(names(told[0], workingCopy)) << told[0].toStdString();

    // Ctrl+S: the race file is what failed.
    told = BoxesOf(1, [&] { PressCommandKeys(Qt::Key_S, Qt::ControlModifier, Qt::Key_Control); }, form);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Datei konnte nicht gespeichert werden!"))) << told[0].toStdString();
    EXPECT_TRUE(names(told[0], raceFile)) << told[0].toStdString();
    EXPECT_TRUE(Racefile->IsChanged());

    // "Ende", the question answered "Ja": the race file is what failed, and the program stays.
    officer::ActivationComesBack(main.get());
    const qsizetype before = answers.Messages().size();
    answers.ThenMessageAnsweredYes();
    answers.ThenMessageConfirmed();
    ClickActionButton(main.get(), main->ActionEnde);
    answers.WaitDone();
    officer::ActivationComesBack(main.get());
    told = answers.Messages().mid(before);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Ostrel wird geschlossen"))) << told[0].toStdString();
    EXPECT_TRUE(names(told[1], raceFile)) << told[1].toStdString();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(form->isVisible());
}
