#include "gui/messageboxui.h"

#include "gui/modaldialogs.h"
#include "gui/translations.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    // A message belongs to the window it speaks for: without a parent of its own it opens over the
    // dialog or window in use, as its child, so it never opens beneath it.
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QMessageBox box(icon, ProgramTitle(), text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    KeepTitleWhole(box);
    return QMessageBox::StandardButton(ExecModal(box));
}

} // namespace

void MessageBoxUi::ErrorBox(const QString& text)
{
    Show(m_parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void MessageBoxUi::InfoBox(const QString& text)
{
    Show(m_parent, QMessageBox::Information, text, QMessageBox::Ok);
}

bool MessageBoxUi::WarningYesNo(const QString& text)
{
    return Show(m_parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBoxUi::WarningYesNoDefaultNo(const QString& text)
{
    QWidget* parent = m_parent;
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QMessageBox box(QMessageBox::Warning, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Asked before this copy has a window of its own, the box would open behind the windows of the copy
    // already running: it stays on top and takes the focus.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    KeepTitleWhole(box);
    QMetaObject::invokeMethod(
        &box,
        [&box] {
            box.raise();
            box.activateWindow();
        },
        Qt::QueuedConnection);
    return QMessageBox::StandardButton(ExecModal(box)) == QMessageBox::Yes;
}

bool MessageBoxUi::QuestionYesNo(const QString& text)
{
    return Show(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBoxUi::QuestionYesNoDefaultNo(const QString& text)
{
    return Show(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

CoreUi::Answer MessageBoxUi::QuestionYesNoCancel(const QString& text)
{
    switch (Show(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}
