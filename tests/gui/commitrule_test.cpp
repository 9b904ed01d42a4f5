// The commit rule and the activation rule every window follows, on a small window of their own, with real
// message boxes closed by key.

#include "gui/activationwatch.h"
#include "gui/commitacrosswindows.h"
#include "gui/commitrule.h"
#include "gui/keptchoices.h"
#include "gui/messageboxui.h"

#include "support/officerkeys.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with two number fields, a list and a grid whose cells are numbers; `file` stands for the
// race file.
class NumberWindow : public QWidget {
public:
    explicit NumberWindow(QString& stored) : m_stored(stored), ui(this)
    {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        list = new QListWidget(this);
        list->addItems({"a", "b", "c"});
        grid = new QTableWidget(1, 1, this);
        grid->setItem(0, 0, new QTableWidgetItem("7"));
        grid->setItemDelegate(new Delegate(ui, grid, gridStored));
        grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(list),
                           static_cast<QWidget*>(grid)})
            layout->addWidget(w);
        first->setText(m_stored);
        new TFieldCommit(first, ui, [this] { return m_stored; }, [this](const QString& text) {
            bool ok = false;
            text.toInt(&ok);
            if (!ok && !text.isEmpty())
                return QStringLiteral("Keine gültige Zahl: ") + text;
            m_stored = text;
            ++writes;
            return QString();
        });
    }

    struct Delegate : TCommittingDelegate {
        Delegate(CoreUi& ui, QObject* parent, QString& stored) : TCommittingDelegate(ui, parent), stored(stored) {}
        QString Refusal(const QModelIndex&, const QString& text) const override
        {
            bool ok = false;
            text.toInt(&ok);
            return ok ? QString() : QStringLiteral("Keine gültige Zahl: ") + text;
        }
        void Write(QAbstractItemModel* model, const QModelIndex& index, const QString& text) const override
        {
            stored = text;
            model->setData(index, text);
        }
        QString& stored;
    };

    QString& m_stored;
    QString gridStored = "7";
    int writes = 0;
    MessageBoxUi ui;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QListWidget* list = nullptr;
    QTableWidget* grid = nullptr;
};

} // namespace

TEST(CommitRule, ATypedValueReachesTheFileOnEnterOrLeavingOnlyWhenValid)
{
    QString file = "10";
    NumberWindow window(file);
    officer::ShowActive(&window);
    window.first->setFocus(Qt::TabFocusReason);
    window.first->selectAll();
    officer::Type("12");
    EXPECT_EQ(file, "10"); // nothing while typing
    officer::Press(Qt::Key_Return);
    EXPECT_EQ(file, "12");

    // Refused on leaving: the message names the text, the field keeps the focus and the file its value.
    window.first->selectAll();
    officer::Type("1x");
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Tab);
        answers.WaitDone();
        officer::ActivationComesBack(&window);
        EXPECT_EQ(answers.Messages(), QStringList{"Keine gültige Zahl: 1x"});
    }
    EXPECT_EQ(file, "12");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.first->hasFocus(); }));

    // Esc shows the stored value again; the next Tab writes nothing.
    officer::Press(Qt::Key_Escape);
    EXPECT_EQ(window.first->text(), "12");
    const int writes = window.writes;
    officer::Press(Qt::Key_Tab);
    EXPECT_EQ(window.writes, writes);
    EXPECT_TRUE(window.second->hasFocus());
}

TEST(CommitRule, AGridCellKeepsItsStoredValueOnEscAndRefusesAnInvalidText)
{
    QString file;
    NumberWindow window(file);
    officer::ShowActive(&window);
    window.grid->setFocus(Qt::TabFocusReason);
    window.grid->setCurrentCell(0, 0);
    officer::Type("45");
    officer::Press(Qt::Key_Escape);
    EXPECT_EQ(window.gridStored, "7");
    EXPECT_EQ(window.grid->item(0, 0)->text(), "7");

    officer::Type("4y");
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::Press(Qt::Key_Return);
        answers.WaitDone();
        officer::ActivationComesBack(&window);
        EXPECT_EQ(answers.Messages(), QStringList{"Keine gültige Zahl: 4y"});
    }
    EXPECT_EQ(window.gridStored, "7");
    EXPECT_TRUE(window.grid->indexWidget(window.grid->currentIndex()));
    officer::Press(Qt::Key_Backspace);
    officer::Press(Qt::Key_Return);
    EXPECT_EQ(window.gridStored, "4");
    EXPECT_EQ(window.grid->item(0, 0)->text(), "4");

    // Closing the window commits the open editor.
    window.grid->setFocus();
    officer::Type("99");
    ASSERT_TRUE(window.grid->indexWidget(window.grid->currentIndex()));
    EXPECT_TRUE(CommitOpenEditor(&window));
    EXPECT_EQ(window.gridStored, "99");
}

TEST(ActivationRule, AWindowRefreshesOnlyWhenTheFileChangedAndNeverAfterItsOwnBox)
{
    quint64 revision = 1;
    QString file = "1";
    NumberWindow window(file);
    TActivationWatch watch(&window, [&revision] { return revision; });
    officer::ShowActive(&window);
    EXPECT_TRUE(watch.ShouldRefresh()); // the first activation reads the file
    EXPECT_FALSE(watch.ShouldRefresh());

    // The window's own message box, even one after which the file changed.
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        window.ui.InfoBox("Hinweis");
        ++revision;
        officer::ActivationComesBack(&window);
    }
    EXPECT_FALSE(watch.ShouldRefresh());

    // Another window, nothing changed; then another window that changed the file.
    officer::VisitAnotherWindow(&window);
    EXPECT_FALSE(watch.ShouldRefresh());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    ++revision;
    other.close();
    officer::ActivationComesBack(&window);
    EXPECT_TRUE(watch.ShouldRefresh());
}

TEST(ActivationRule, ARefreshKeepsPageListItemSelectionAndFocus)
{
    QString file;
    NumberWindow window(file);
    officer::ShowActive(&window);
    window.list->setFocus(Qt::TabFocusReason);
    window.list->setCurrentRow(2);
    {
        TKeptChoices kept(&window);
        // A refresh that refills the list and moves the focus.
        window.list->clear();
        window.list->addItems({"c", "a", "b", "d"});
        window.list->setCurrentRow(0);
        window.first->setFocus();
    }
    EXPECT_EQ(window.list->currentItem()->text(), "c");
    ASSERT_EQ(window.list->selectedItems().size(), 1);
    EXPECT_EQ(window.list->selectedItems().first()->text(), "c");
    EXPECT_TRUE(window.list->hasFocus());
}

// Two windows over one file: the value typed in one and not committed is in the file before the other
// window's activation handler reads it, refused values stay in their field and are said on the return,
// and the commands that save stop on them.
TEST(ActivationRule, ATypedValueIsCommittedBeforeAnotherWindowReadsTheFile)
{
    quint64 revision = 1;
    QString file = "10";
    NumberWindow typing(file);
    TActivationWatch typingWatch(&typing, [&revision] { return revision; });
    int refreshes = 0;
    typingWatch.OnActivation([&] {
        ++refreshes;
        typing.first->setText(file); // a refresh shows what the file holds
    });
    QString otherSaw;
    QWidget other;
    TActivationWatch otherWatch(&other, [&revision] { return revision; });
    otherWatch.OnActivation([&] { otherSaw = file; }, TActivationWatch::RefreshWhen::OtherWindowActive);
    officer::ShowActive(&typing);
    typing.first->setFocus(Qt::TabFocusReason);
    typing.first->selectAll();
    officer::Type("12");
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    EXPECT_EQ(file, "12");
    EXPECT_EQ(otherSaw, "12") << "the other window read the file before the typed value reached it";

    // Refused: nothing said over the other window; the field keeps its text through the refresh after a
    // change made there, and the message comes in the window it belongs to.
    officer::ActivationComesBack(&typing);
    typing.first->selectAll();
    officer::Type("1x");
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    EXPECT_EQ(file, "12");
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        EXPECT_FALSE(CommitTypedInEveryWindow());
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Keine gültige Zahl: 1x"});
    }
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    ++revision; // a change made there
    const int before = refreshes;
    {
        officer::ModalAnswers answers;
        answers.ThenMessageConfirmed();
        officer::ActivationComesBack(&typing);
        answers.WaitDone();
        EXPECT_EQ(answers.Messages(), QStringList{"Keine gültige Zahl: 1x"});
    }
    EXPECT_EQ(refreshes, before + 1);
    EXPECT_EQ(typing.first->text(), "1x");
    EXPECT_EQ(file, "12");
    other.close();
}

// A window opens with the focus in its first input field, not on the button before it; one that puts the
// focus into an input field itself keeps it.
TEST(FirstInput, AWindowOpensWithTheFocusInItsFirstInputField)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Wettfahrt Definition", &window);
    auto* readOnly = new QLineEdit(&window);
    readOnly->setReadOnly(true);
    auto* club = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(readOnly), static_cast<QWidget*>(club),
                       static_cast<QWidget*>(other)})
        layout->addWidget(w);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
    button->setFocus();
    officer::ShowActive(&window);
    EXPECT_EQ(QApplication::focusWidget(), club);
    officer::Type("Union Yacht Club");
    EXPECT_EQ(club->text(), "Union Yacht Club");
    EXPECT_EQ(pressed, 0);

    QWidget chosen;
    auto* rows = new QVBoxLayout(&chosen);
    auto* first = new QLineEdit(&chosen);
    auto* own = new QLineEdit(&chosen);
    rows->addWidget(first);
    rows->addWidget(own);
    own->setFocus();
    officer::ShowActive(&chosen);
    EXPECT_EQ(QApplication::focusWidget(), own);
}

// A button reached by Tab takes Enter as it takes Space, in a window and in a dialog whose buttons are no
// default; a dialog's default button keeps its own Enter, pressed once.
TEST(FirstInput, EnterPressesTheFocusedButtonOnceInEveryWindow)
{
    QWidget window;
    auto* windowLayout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* push = new QPushButton("Übernehmen", &window);
    auto* tool = new QToolButton(&window);
    tool->setText("COR");
    tool->setFocusPolicy(Qt::TabFocus);
    for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(push), static_cast<QWidget*>(tool)})
        windowLayout->addWidget(w);

    QDialog dialog;
    auto* dialogLayout = new QVBoxLayout(&dialog);
    auto* apply = new QPushButton("Übernehmen", &dialog);
    auto* cancel = new QPushButton("Abbrechen", &dialog);
    for (QPushButton* b : {apply, cancel}) {
        b->setAutoDefault(false);
        dialogLayout->addWidget(b);
    }
    QDialog withDefault;
    auto* defaultLayout = new QVBoxLayout(&withDefault);
    auto* ok = new QPushButton("OK", &withDefault);
    ok->setDefault(true);
    defaultLayout->addWidget(ok);

    QMap<QAbstractButton*, int> pressed;
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{push, tool, apply, cancel, ok})
        QObject::connect(b, &QAbstractButton::clicked, [&pressed, b] { ++pressed[b]; });
    const auto enterOn = [](QWidget* w, QAbstractButton* b) {
        officer::ShowActive(w);
        b->setFocus(Qt::TabFocusReason);
        officer::Press(Qt::Key_Return);
        b->setFocus(Qt::TabFocusReason);
        officer::Press(Qt::Key_Enter, Qt::KeypadModifier);
    };
    enterOn(&window, push);
    enterOn(&window, tool);
    window.close();
    enterOn(&dialog, apply);
    enterOn(&dialog, cancel);
    enterOn(&withDefault, ok);
    EXPECT_EQ(pressed.value(push), 2);
    EXPECT_EQ(pressed.value(tool), 2);
    EXPECT_EQ(pressed.value(apply), 2);
    EXPECT_EQ(pressed.value(cancel), 2);
    EXPECT_EQ(pressed.value(ok), 2);
}
