// Group names typed by keys into the groups window's own name box, its message boxes answered by key,
// then the race file saved and read anew.
#include "entries/zrg_gruppen.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/messageboxui.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kRegatta = QStringLiteral("[STAMMDATEN]\r\nanzahl_wettfahrten=2\r\n");

// The name box answered: its text replaced by `name`, then Enter.
officer::ModalAnswers::Step Answer(const QString& name)
{
    return [name](QWidget* dialog) {
        ASSERT_TRUE(qobject_cast<QInputDialog*>(dialog));
        officer::Press(Qt::Key_A, Qt::ControlModifier);
        officer::TypeLetters(name);
        officer::Press(Qt::Key_Return);
    };
}

} // namespace

// A group's new name, and a name changed, with a letter the race file's code page lacks: kept as typed,
// without a word, in a race file in the code page as in one in UTF-8 or UTF-16.
TEST(GruppenKeysTest, ALetterOfAGroupNameTheCodePageLacksIsKept)
{
    const QByteArray utf8 = Utf8RaceFile(kRegatta);
    const QByteArray utf16 = Utf16RaceFile(kRegatta);
    for (const QByteArray& bytes : {ToAnsi(kRegatta), utf8, utf16}) {
        SCOPED_TRACE(bytes.left(3).toHex().toStdString());
        TempProgramDir dir;
        SetProgramFolder(dir.path());
        dir.write("regatta.zrg", bytes);
        MessageBoxUi boxes;
        auto rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
        QPointer<TZRGGruppen> window = new TZRGGruppen(*rf);
        officer::ShowActive(window);
        // The group page's tool bar entry of `action`, clicked.
        const auto click = [&](QAction* action) {
            for (QToolBar* bar : window->findChildren<QToolBar*>())
                if (QWidget* button = bar->widgetForAction(action))
                    return QTest::mouseClick(button, Qt::LeftButton);
            ADD_FAILURE() << action->text().toStdString() << " has no tool bar entry";
        };
        const QString stored = QStringLiteral("Łódz Cup");
        const QString renamed = QStringLiteral("Łeba Open");
        {
            officer::ModalAnswers answers;
            answers.Then(Answer(stored));
            click(window->ActionNeu);
            answers.WaitDone();
            EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(u'\n').toStdString();
        }
        officer::ActivationComesBack(window);
        ASSERT_EQ(window->ListBoxGruppen->count(), 1);
        EXPECT_EQ(window->ListBoxGruppen->item(0)->text(), stored);

        window->ListBoxGruppen->setCurrentRow(0);
        {
            officer::ModalAnswers answers;
            answers.Then(Answer(renamed));
            click(window->ActionAendern);
            answers.WaitDone();
            EXPECT_TRUE(answers.Messages().isEmpty());
        }
        officer::ActivationComesBack(window);
        EXPECT_EQ(window->ListBoxGruppen->item(0)->text(), renamed);

        delete window.data();
        ASSERT_TRUE(rf->savefile());
        rf.reset();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, boxes);
        EXPECT_EQ(rf->Getkey(QStringLiteral("G 1"), QStringLiteral("Name"), 0, 0), renamed);
        rf.reset();
        SetProgramFolder(QString());
    }
}
