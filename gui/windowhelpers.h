#pragma once
// Helpers every window uses: opening a work window once, keeping each window's placement and font size
// in "zrg.ini" between runs, fitting it onto the screen, sizing grid columns to their texts.

#include <QApplication>
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QFont;
class QScrollArea;
class QTableWidget;

namespace zrg_detail {
// A window that was closed for good (closed with delete-on-close, or by CloseOtherForms) is on its way out
// and must not be handed to a caller again.
bool IsLeavingWindow(const QWidget* window);
// Notes that the window deletes itself when closed, so IsLeavingWindow can tell once it was closed.
void Remember(QWidget* window);
void BringToFront(QWidget* window);
} // namespace zrg_detail

// Brings every open window of class `T` (or a class derived from it) to the front, the program's windows
// looked at from the last to the first, and stores the first one of the list in `Form`. When none is open,
// creates one (no parent, so it is a window of its own) and stores it. Never shows it: the caller sets the
// public fields and the font size and shows it. The window's constructor must not rely on `Form` being set.
template <class T, class... Args>
T* FindOrCreateForm(QPointer<T>& Form, Args&&... args)
{
    T* found = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        T* candidate = qobject_cast<T*>(windows[i]);
        if (!candidate || zrg_detail::IsLeavingWindow(candidate))
            continue;
        zrg_detail::Remember(candidate);
        zrg_detail::BringToFront(candidate);
        found = candidate;
    }
    if (!found) {
        found = new T(std::forward<Args>(args)...);
        zrg_detail::Remember(found);
    }
    Form = found;
    return found;
}

// Closes and frees every window of the program whose caption differs from `mainWindow`'s, from the last
// to the first. The windows get their close event (so they write pending changes) and are deleted once
// control returns to the event loop, which makes the call safe from inside another window's handler.
void CloseOtherForms(QWidget* mainWindow);

// Writes height, width, left, top and font size (points) of `Form` under its object name into the
// sections "ScreenHIGH", "ScreenWIDTH", "ScreenLEFT", "ScreenTOP" and "ScreenFontSize" of "zrg.ini".
// False when "zrg.ini" cannot be written: a lost placement is no reason to stop a window from closing.
bool SaveFormPlacement(QWidget* Form);
// Reads the five values (each with the window's current value as default), fits them onto the work area
// of the screen they lie on (the primary screen when that screen is gone) and applies them: height, width,
// left, top, then font size.
void RestoreFormPlacement(QWidget* Form);
// The placement moved fully into the work area; its size changes only where it is larger than the area.
QRect FitToWorkArea(QRect placement, const QRect& workArea);

// The window's font size in points (a pixel-sized font is converted at the screen's resolution).
int FormFontSize(const QWidget* Form);
void SetFormFontSize(QWidget* Form, int pointSize);

// Every column as wide as its widest text (header included) plus 10 pixels; column 0 hidden when
// `ShowFirstColumn` is false; a column without texts keeps its width. The default row height becomes the
// height of the tallest text of the last column plus 2 pixels.
void AutoSizeStringGrid(QTableWidget* Grid, bool ShowFirstColumn);

// A scroll area around a panel of fields (resizing its panel). It is no Tab stop itself: the focus would
// sit on it unseen and the keys typed there would vanish; a field inside that takes the focus is scrolled
// into view.
QScrollArea* NewFieldScrollArea(QWidget* parent = nullptr);

// The height in pixels of `Text` drawn in `font`.
int FontTextHeight(const QFont& font, const QString& Text);

// `Text` cut to `Width` characters; a shorter text padded with blanks on the right, by at most 71.
QString PadOrCutText(int Width, const QString& Text);

// "#RRGGBB" in upper-case hexadecimal.
QString ColorToHtml(const QColor& Color);
// The same for a stored colour value: red in the lowest byte, green in the next, blue in the third.
QString ColorToHtml(quint32 Color);
