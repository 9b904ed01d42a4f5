#pragma once

// Small pieces the race window's files share: its list id role, its header colours and its button maker.

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QToolButton>

namespace racewindow {

inline constexpr int kIdRole = Qt::UserRole;
// The header colours of the list that was clicked last and of the other one.
inline const QColor kActiveHeader(0xC0, 0xDC, 0xC0);
inline const QColor kInactiveHeader(0xD7, 0xE4, 0xF2);

inline QToolButton* Button(QWidget* parent, const QString& caption, const QString& hint = QString())
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(false);
    return button;
}

inline void ColourHeader(QLabel* header, const QColor& colour)
{
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, colour);
    header->setPalette(palette);
}

} // namespace racewindow
