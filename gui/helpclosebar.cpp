#include "gui/helpclosebar.h"
#include "gui/keyboardcommands.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

HelpCloseBar AddHelpCloseBar(QBoxLayout* layout, QWidget* window, const HelpCloseCaptions& captions,
                             std::initializer_list<QWidget*> between)
{
    HelpCloseBar bar;
    bar.row = new QHBoxLayout;
    bar.help = new QPushButton(captions.help, window);
    bar.close = new QPushButton(captions.close, window);
    bar.row->addWidget(bar.help);
    bar.row->addStretch();
    for (QWidget* widget : between)
        bar.row->addWidget(widget);
    bar.row->addWidget(bar.close);
    layout->addLayout(bar.row);
    // Widgets made before the row would come first in the focus order: Tab goes along the row instead.
    QWidget* previous = bar.help;
    for (QWidget* widget : between) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    QWidget::setTabOrder(previous, bar.close);
    // A window with a close button closes on Esc as well.
    CloseOnEscape(window);
    return bar;
}

void ConnectHelpPage(QPushButton* help, const std::function<void(const QString& page)>& show, const QString& page)
{
    QObject::connect(help, &QPushButton::clicked, help, [&show, page] {
        if (show)
            show(page);
    });
}
