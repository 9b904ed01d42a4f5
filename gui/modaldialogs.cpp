#include "gui/modaldialogs.h"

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
