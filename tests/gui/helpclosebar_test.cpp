// The help and close row at a window's foot, on a small window of its own driven by key.

#include "gui/helpclosebar.h"

#include "support/officerkeys.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(HelpCloseBar, TabGoesAlongTheRowAndHelpShowsThePageOnceAShowerIsSet)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    // Made before the row, as a window makes its own buttons, so it would come first in the focus order.
    auto* import = new QPushButton(QStringLiteral("Import"), &window);
    std::function<void(const QString& page)> showHelpPage;
    const HelpCloseBar bar = AddHelpCloseBar(layout, &window, {.close = QStringLiteral("&Schließen")}, {import});
    ConnectHelpPage(bar.help, showHelpPage, QStringLiteral("yachts.htm#import"));

    EXPECT_EQ(bar.help->text(), u"&Hilfe");
    EXPECT_EQ(bar.close->text(), u"&Schließen");
    ASSERT_EQ(bar.row->count(), 4);
    EXPECT_EQ(bar.row->itemAt(0)->widget(), bar.help);
    EXPECT_NE(bar.row->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(bar.row->itemAt(2)->widget(), import);
    EXPECT_EQ(bar.row->itemAt(3)->widget(), bar.close);
    EXPECT_EQ(bar.row->parentWidget(), &window);

    officer::ShowActive(&window);
    field->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar.help);
    officer::Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), import);
    officer::Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar.close);

    // The shower is the window's field, set after the window was built (by the main window's opener).
    bar.help->setFocus(Qt::TabFocusReason);
    officer::Press(Qt::Key_Space); // no shower yet: nothing happens
    QStringList shown;
    showHelpPage = [&shown](const QString& page) { shown.append(page); };
    officer::Press(Qt::Key_Space);
    EXPECT_EQ(shown, QStringList{QStringLiteral("yachts.htm#import")});
    window.close();
}

} // namespace
