// The master data typed by keys through the real window: its own message boxes and the race officials'
// dialog answered by key, the activation that follows them, then the race file saved and read anew.
#include "app/zrg_raceofficials_window.h"
#include "app/zrg_stammdaten_window.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/messageboxui.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kStammdatenKeysRegatta = QStringLiteral("[STAMMDATEN]\r\n"
                                                      "yachtclub=Segelclub Seewinkel\r\n"
                                                      "anzahl_wettfahrten=3\r\n"
                                                      "DateFormat=dd.mm.yyyy\r\n");

class StammdatenKeysTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override
    {
        Close();
        rf.reset();
        SetProgramFolder(QString());
    }

    void Open(const QByteArray& bytes)
    {
        dir.write("regatta.zrg", bytes);
        Reopen();
        // Two officials, so that a row other than the first can be chosen.
        const char* const officials[2][3] = {{"Wettfahrtleiter", "Anna", "Maier"}, {"Schiedsrichter", "Bernd", "Huber"}};
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 3; ++c)
                rf->Setkey(kStammdaten, "organisation", c, r, officials[r - 1][c - 1]);
        rf->Setkey(kStammdaten, "organisation", 0, 1, "2");
        window = new TZRGStammdaten(*rf);
        officer::ShowActive(window);
    }
    void Reopen()
    {
        rf.reset();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
    }
    void Close()
    {
        if (window)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Closes the window, saves the race file and reads it anew.
    void SaveAndReopen()
    {
        Close();
        ASSERT_TRUE(rf->savefile());
        Reopen();
    }
    QString Get(const QString& key, int idx1 = 0, int idx2 = 0) { return rf->Getkey(kStammdaten, key, idx1, idx2); }

    TempProgramDir dir;
    MessageBoxUi boxes;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGStammdaten> window;
};

struct TextField {
    QLineEdit* TZRGStammdaten::*edit;
    const char* key;
    int idx1, idx2;
};
const TextField kTextFields[] = {
    {&TZRGStammdaten::EditClub, "yachtclub", 0, 0},
    {&TZRGStammdaten::EditRegatta1, "regatta", 0, 0},
    {&TZRGStammdaten::EditRegatta2, "regatta", 0, 1},
    {&TZRGStammdaten::EditBeschreibung, "ausgesch_wf", 0, 0},
    {&TZRGStammdaten::EditBootsklasse, "HeaderBoatType", 0, 0},
};

} // namespace

// In a race file held in the code page, a letter it lacks is kept as it is typed: no box opens, so every
// key after it goes on in the field, which stays unmarked; the race officials' dialog keeps it too. The
// file saved is UTF-8 with its mark and reads back with every letter.
TEST_F(StammdatenKeysTest, ALetterTheCodePageLacksIsKeptAsTypedInEveryTextField)
{
    Open(ToAnsi(kStammdatenKeysRegatta));
    {
        officer::ModalAnswers answers; // none expected
        for (const TextField& f : kTextFields) {
            SCOPED_TRACE(f.key);
            QLineEdit* edit = window->*f.edit;
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            officer::TypeLetters(QStringLiteral("Łódz Müller €"));
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->text(), QStringLiteral("Łódz Müller €"));
            EXPECT_TRUE(edit->styleSheet().isEmpty());
            EXPECT_EQ(Get(f.key, f.idx1, f.idx2), QStringLiteral("Łódz Müller €"));
        }
        EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(u'\n').toStdString();
    }
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) {
            auto* form = qobject_cast<TFormRaceOffice*>(dialog);
            ASSERT_TRUE(form);
            officer::Type(QStringLiteral("Jury"));
            officer::Press(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), form->EditVorname);
            officer::TypeLetters(QStringLiteral("Łukasz"));
            officer::Press(Qt::Key_Return);
        });
        window->RaceOfficials->ButtonAdd->setFocus(Qt::TabFocusReason);
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
        EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(u'\n').toStdString();
    }
    officer::ActivationComesBack(window);
    QTableWidget* grid = window->RaceOfficials->Grid;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 2)->text(), QStringLiteral("Łukasz"));

    SaveAndReopen();
    EXPECT_TRUE(dir.read("regatta.zrg").startsWith("\xEF\xBB\xBF"));
    for (const TextField& f : kTextFields)
        EXPECT_EQ(Get(f.key, f.idx1, f.idx2), QStringLiteral("Łódz Müller €")) << f.key;
    EXPECT_EQ(rf->Getkey(kStammdaten, "organisation", 2, 3), QStringLiteral("Łukasz"));
}

// A race file held in UTF-8 or UTF-16 stores such letters as typed and says nothing.
TEST_F(StammdatenKeysTest, AUnicodeRaceFileStoresTheLettersAsTyped)
{
    const QByteArray utf8 = Utf8RaceFile(kStammdatenKeysRegatta);
    const QByteArray utf16 = Utf16RaceFile(kStammdatenKeysRegatta);
    for (const QByteArray& bytes : {utf8, utf16}) {
        SCOPED_TRACE(bytes.left(2).toHex().toStdString());
        Open(bytes);
        officer::ModalAnswers answers; // none expected
        for (const TextField& f : kTextFields) {
            QLineEdit* edit = window->*f.edit;
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            officer::TypeLetters(QStringLiteral("Łódź"));
            EXPECT_TRUE(edit->styleSheet().isEmpty()) << f.key;
        }
        EXPECT_TRUE(answers.Messages().isEmpty());
        SaveAndReopen();
        for (const TextField& f : kTextFields)
            EXPECT_EQ(Get(f.key, f.idx1, f.idx2), QStringLiteral("Łódź")) << f.key;
    }
}

// After its own message box and its own dialog the window stays as the user had it: a refused day stays
// in its field for correction with the focus, the chosen official stays chosen. A window that changed
// nothing leaves it so too; one that changed the race file brings its values in.
TEST_F(StammdatenKeysTest, AfterItsOwnBoxesTheWindowKeepsWhatTheUserHad)
{
    Open(ToAnsi(kStammdatenKeysRegatta));
    QTableWidget* grid = window->RaceOfficials->Grid;
    // The second official, clicked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 2)).center());
    ASSERT_EQ(grid->selectedRanges().value(0).topRow(), 1);

    QLineEdit* day = window->DateErsterTag->Edit;
    day->setFocus(Qt::TabFocusReason);
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Type(QStringLiteral("31.02.2026"));
        officer::Press(Qt::Key_Tab);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages().size(), 1);
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(day->text(), QStringLiteral("31.02.2026"));
    EXPECT_EQ(QApplication::focusWidget(), day);
    EXPECT_EQ(Get("ueberschrift", 1, 0), QString());
    EXPECT_EQ(grid->selectedRanges().value(0).topRow(), 1);

    // Turning to another window with the refused day in the field: nothing is said over that window, the
    // day stays typed, and the refusal is said when the officer comes back, the field in focus again.
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::ChangeInAnotherWindow(window, [&answers] { EXPECT_TRUE(answers.Messages().isEmpty()); });
        answers.WaitDone();
        EXPECT_EQ(answers.Messages().size(), 1);
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(day->text(), QStringLiteral("31.02.2026"));
    EXPECT_EQ(QApplication::focusWidget(), day);
    EXPECT_EQ(Get("ueberschrift", 1, 0), QString());

    // Esc gives the stored day back; the official's dialog, reached by Tab and cancelled by Esc, keeps
    // the chosen official.
    officer::Press(Qt::Key_Escape);
    EXPECT_EQ(day->text(), QString());
    {
        officer::ModalAnswers answers;
        answers.Then([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        window->RaceOfficials->ButtonEdit->setFocus(Qt::TabFocusReason);
        officer::Press(Qt::Key_Space);
        answers.WaitDone();
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(grid->selectedRanges().value(0).topRow(), 1);

    // Another window changes the race file while this one is in the background.
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; }, 5000));
        rf->Setkey(kStammdaten, "yachtclub", 0, 0, "Yachtclub Anderswo");
        other.close();
    }
    officer::ActivationComesBack(window);
    EXPECT_EQ(window->EditClub->text(), QStringLiteral("Yachtclub Anderswo"));
    EXPECT_EQ(grid->selectedRanges().value(0).topRow(), 1);
}

// A button clicked while typing the club's name hands the focus back: the name goes on in its field and
// the blanks typed after the click press nothing. By Tab the officer still reaches the button and presses
// it with the space bar.
TEST_F(StammdatenKeysTest, AClickedButtonTakesNoTypedBlank)
{
    Open(ToAnsi(kStammdatenKeysRegatta));
    int opened = 0;
    TStammdatenLinks links;
    links.WettfahrtDefinition = [&opened] { ++opened; };
    window->SetLinks(links);
    QPushButton* button = window->ButtonWettfahrtDef;

    QTest::mouseClick(window->EditClub, Qt::LeftButton);
    window->EditClub->selectAll();
    officer::Type(QStringLiteral("Segel"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    officer::Type(QStringLiteral(" Club See"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window->EditClub->text(), QStringLiteral("Segel Club See"));
    EXPECT_EQ(Get("yachtclub", 0, 0), QStringLiteral("Segel Club See"));

    int tabs = 0;
    while (QApplication::focusWidget() != button && tabs++ < 200)
        officer::Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button) << "Tab never reached the button";
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(opened, 2);
}
