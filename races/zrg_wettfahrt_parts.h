#pragma once

// Small pieces the race window's files share: its header colours and its button maker; its lists keep
// each row's entry under kIdRole (gui/keptchoices.h).

#include "gui/keptchoices.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QToolButton>

namespace racewindow {

// Moves between the open list and the result list (from the filter field too): across the status
// column Tab takes a dozen steps.
inline constexpr int kSwitchListKey = Qt::Key_F6;
// The header colours of the list that was clicked last and of the other one.
inline const QColor kActiveHeader(0xC0, 0xDC, 0xC0);
inline const QColor kInactiveHeader(0xD7, 0xE4, 0xF2);

// What the window says when an officer's command finds no boat to act on.
inline const QString kMehrereBootePassen =
    QStringLiteral("Mehrere Boote passen zu \"%1\": bitte die ganze Segelnummer tippen oder das Boot in der Liste wählen.");
inline const QString kKeinBootGewaehlt =
    QStringLiteral("Kein Boot gewählt: bitte zuerst ein Boot in einer der beiden Listen wählen.");
inline const QString kKeinErgebnisGewaehlt =
    QStringLiteral("Kein Ergebnis gewählt: bitte zuerst ein Boot in \"platzierte Meldungen:\" wählen.");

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
