#include "gui/modaldialogs.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {

ModalRunner& Installed()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

int ExecModal(QDialog& dialog)
{
    if (Installed())
        return Installed()(dialog);
    return dialog.exec();
}

void SetModalRunner(ModalRunner runner)
{
    Installed() = std::move(runner);
}

InputQueryFunction InputBoxOver(QWidget* parent)
{
    return [parent](const QString& caption, const QString& prompt, QString& text) {
        bool ok = false;
        const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
        if (ok)
            text = answer;
        return ok;
    };
}
