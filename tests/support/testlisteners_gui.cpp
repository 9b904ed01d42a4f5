#include "support/testlisteners.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class OpenWindowCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        // A window closed for good is deleted once control returns to the event loop; a test has no
        // loop after it, so the deletes run here, before the next test makes its race file.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList open;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window->windowType() == Qt::ToolTip || window->windowType() == Qt::Popup)
                continue;
            open << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(window->metaObject()->className()),
                                                    window->windowTitle());
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!open.isEmpty())
            ADD_FAILURE() << "The test left windows open: " << open.join(QStringLiteral(", ")).toStdString();
    }
};

} // namespace

void AddOpenWindowCheck(testing::TestEventListeners& listeners)
{
    listeners.Append(new OpenWindowCheck);
}
