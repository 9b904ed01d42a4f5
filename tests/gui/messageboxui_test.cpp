/*
 * Runs the program's message and input boxes without a user. SetModalRunner() replaces the step
 * that would block: the replacement shows the dialog, looks at it and returns the result code the
 * caller then works with. The runner stays set across tests, so each test has to remove it,
 * through the destructor of ShownDialogs or by hand.
 */
#include "gui/messageboxui.h"

#include "gui/modaldialogs.h"
#include "gui/translations.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Shows each dialog as the program would, notes its width and title, and answers with `answer`.
class ShownDialogs {
public:
    explicit ShownDialogs(int answer)
    {
        // The runner keeps a pointer to this object, so the object must live as long as the runner
        // is set; the destructor removes it.
        SetModalRunner([this, answer](QDialog& dialog) {
            dialog.show();
            // The width is read only after the show events have been handled, when the layout has
            // settled.
            QApplication::processEvents();
            widths.push_back(dialog.width());
            titles.push_back(dialog.windowTitle());
            dialog.hide();
            return answer;
        });
    }
    ~ShownDialogs() { SetModalRunner({}); }
    QList<int> widths;
    QStringList titles;
};

TEST(MessageBoxUi, AShortMessageStillShowsTheWholeTitle)
{
    ShownDialogs shown(QMessageBox::Yes);
    MessageBoxUi ui;
    // Both texts are far shorter than the program title, so the width can only come from the
    // title.
    ui.InfoBox(QStringLiteral("OK"));
    EXPECT_TRUE(ui.QuestionYesNo(QStringLiteral("Ja?")));
    ASSERT_EQ(shown.widths.size(), 2);
    for (int width : shown.widths)
        EXPECT_GE(width, TitleBarWidth(ProgramTitle()));
    EXPECT_EQ(shown.titles, QStringList({ProgramTitle(), ProgramTitle()}));
}

// The question that could take over a file still open elsewhere: in front of every window, and Enter
// answers "Nein"; "Ja" must be chosen.
TEST(MessageBoxUi, AWarningThatCostsAnotherSessionsWorkTakesNoForEnterAndComesToTheFront)
{
    bool onTop = false;
    bool noIsDefault = false;
    SetModalRunner([&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        // Any other kind of dialog ends with a code that is no button, so the checks below fail
        // instead of crashing on a null pointer.
        if (!box)
            return -1;
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        noIsDefault = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
        // Sends a real key to the box, so the result is whatever its default button gives and not
        // an answer made up here.
        QTest::keyClick(box, Qt::Key_Return);
        return dialog.result();
    });
    MessageBoxUi ui;
    const bool yes = ui.WarningYesNoDefaultNo(QStringLiteral("Es wurden temporäre Daten zur OstrelNG-Datei gefunden."));
    // The runner refers to local variables of this test, so it goes before they do.
    SetModalRunner({});
    EXPECT_FALSE(yes);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(noIsDefault);
}

TEST(InputBox, ShowsItsWholeTitleAndGivesTheAnswer)
{
    ShownDialogs shown(QDialog::Accepted);
    // Passed by reference as both the proposed and the returned text. Nothing is typed, so
    // accepting must hand back the "1".
    QString text = QStringLiteral("1");
    const QString caption = QStringLiteral("Ostrel Regatta Scoring Skalierungsfaktor der Länge");
    EXPECT_TRUE(InputBoxOver(nullptr)(caption, QStringLiteral("Faktor"), text));
    EXPECT_EQ(text, u"1");
    ASSERT_EQ(shown.widths.size(), 1);
    EXPECT_GE(shown.widths[0], TitleBarWidth(caption));
}

} // namespace
