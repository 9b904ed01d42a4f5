#include "gui/modaldialogs.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

ModalRunner& InstalledModalRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

int ExecModal(QDialog& dialog)
{
    if (InstalledModalRunner())
        return InstalledModalRunner()(dialog);
    return dialog.exec();
}

void SetModalRunner(ModalRunner runner)
{
    InstalledModalRunner() = std::move(runner);
}

int TitleBarWidth(const QString& title)
{
    // Title bars draw their text in a bold font of about the program's size; beside it sit the window
    // icon and up to three buttons.
    constexpr int kIconAndButtons = 150;
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kIconAndButtons;
}

namespace {

// Message and input boxes size themselves to their texts when shown; only their layout's minimum
// survives that. False when the dialog has no layout (yet).
bool WidenLayout(QDialog& dialog, int width)
{
    auto* spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else if (auto* box = qobject_cast<QBoxLayout*>(dialog.layout()))
        box->addItem(spacer);
    else {
        delete spacer;
        return false;
    }
    return true;
}

// An input box builds its layout only when it is shown.
class WidenWhenShown : public QObject {
public:
    WidenWhenShown(QDialog& dialog, int width) : QObject(&dialog), m_dialog(dialog), m_width(width) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_dialog && event->type() == QEvent::Show && WidenLayout(m_dialog, m_width)) {
            m_dialog.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QDialog& m_dialog;
    int m_width;
};

} // namespace

void KeepTitleWhole(QDialog& dialog)
{
    const int width = TitleBarWidth(dialog.windowTitle());
    if (!WidenLayout(dialog, width))
        dialog.installEventFilter(new WidenWhenShown(dialog, width));
}

InputQueryFunction InputBoxOver(QWidget* parent)
{
    return [parent](const QString& caption, const QString& prompt, QString& text) {
        QInputDialog dialog(parent);
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(text);
        KeepTitleWhole(dialog);
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        text = dialog.textValue();
        return true;
    };
}
