#pragma once
// A control set to what it shows already is repainted all the same (a spin box's value or range, a line
// edit's or text edit's text, a tab shown or hidden, a list item's flags), and a window that fills its
// controls again at its activation would repaint every one of them with nothing changed. These set a
// control only where it is to show something else; signals are the caller's, as with the setters.

#include <QString>
#include <Qt>

class QLineEdit;
class QListWidgetItem;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QWidget;

void ShowText(QLineEdit* edit, const QString& text);
void ShowPlainText(QPlainTextEdit* edit, const QString& text);
void ShowValue(QSpinBox* box, int value);
void ShowRange(QSpinBox* box, int minimum, int maximum);
// The tab of `page` (when `tabs` holds it) shown or hidden.
void ShowTab(QTabWidget* tabs, QWidget* page, bool visible);
void ShowItemFlag(QListWidgetItem* item, Qt::ItemFlag flag, bool on);
