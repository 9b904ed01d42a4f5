#pragma once
// The row most windows end with: the help button at the left, the close button at the right and the
// window's own buttons between them.

#include <QString>
#include <functional>
#include <initializer_list>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QWidget;

struct HelpCloseCaptions {
    QString help = QStringLiteral("&Hilfe");
    QString close = QStringLiteral("Schließen");
};

struct HelpCloseBar {
    QHBoxLayout* row = nullptr; // help, a stretch, the widgets between, close
    QPushButton* help = nullptr;
    QPushButton* close = nullptr;
};

// Adds the row to the end of `layout`, its buttons children of `window`. The widgets `between` stand after
// the stretch and before the close button, in the focus order as they stand in the row. What each button
// does is the window's to connect (ConnectHelpPage for the help page).
HelpCloseBar AddHelpCloseBar(QBoxLayout* layout, QWidget* window, const HelpCloseCaptions& captions = {},
                             std::initializer_list<QWidget*> between = {});

// A click on `help` shows `page` through `show` when `show` is set at the time of the click. `show` is the
// window's own field and must live as long as the button (a member of the window holding the button).
void ConnectHelpPage(QPushButton* help, const std::function<void(const QString& page)>& show, const QString& page);
