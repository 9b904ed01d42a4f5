/*
 * Reads a control's present state, compares it with the wanted one and calls the Qt setter only on
 * a difference. Nothing is remembered between calls, and the control pointers must not be null.
 */
#include "gui/showchanged.h"

#include <QLineEdit>
#include <QListWidgetItem>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

void ShowText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void ShowPlainText(QPlainTextEdit* edit, const QString& text)
{
    if (edit->toPlainText() != text)
        edit->setPlainText(text);
}

void ShowValue(QSpinBox* box, int value)
{
    if (box->value() != value)
        box->setValue(value);
}

void ShowRange(QSpinBox* box, int minimum, int maximum)
{
    // QSpinBox::setRange lifts a maximum below the minimum up to it, so the comparison does too: 5
    // and 3 become 5 to 5, and asking again changes nothing.
    if (box->minimum() != minimum || box->maximum() != std::max(minimum, maximum))
        box->setRange(minimum, maximum);
}

void ShowTab(QTabWidget* tabs, QWidget* page, bool visible)
{
    const int index = tabs->indexOf(page);
    if (index >= 0 && tabs->isTabVisible(index) != visible)
        tabs->setTabVisible(index, visible);
}

void ShowItemFlag(QListWidgetItem* item, Qt::ItemFlag flag, bool on)
{
    if (item->flags().testFlag(flag) == on)
        return;
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(flag, on);
    item->setFlags(flags);
}
