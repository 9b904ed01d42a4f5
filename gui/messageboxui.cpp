#include "gui/messageboxui.h"

#include "gui/translations.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString Title()
{
    return ProgramTitle();
}

} // namespace

void MessageBoxUi::ErrorBox(const QString& text)
{
    QMessageBox::critical(m_parent, Title(), text, QMessageBox::Ok);
}

void MessageBoxUi::InfoBox(const QString& text)
{
    QMessageBox::information(m_parent, Title(), text, QMessageBox::Ok);
}

bool MessageBoxUi::WarningYesNo(const QString& text)
{
    return QMessageBox::warning(m_parent, Title(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool MessageBoxUi::QuestionYesNo(const QString& text)
{
    return QMessageBox::question(m_parent, Title(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

CoreUi::Answer MessageBoxUi::QuestionYesNoCancel(const QString& text)
{
    switch (QMessageBox::question(m_parent, Title(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}
