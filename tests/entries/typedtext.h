#pragma once
// Typing into the entry windows' fields letters the keyboard has no key of its own for.

#include <QString>
#include <QTest>
#include <QWidget>

// Types `text` into `w` key by key, letters without a key of their own (like "Ł") as the text of a key.
inline void TypeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}
