#pragma once
// Helpers every window uses: opening a work window once, keeping each window's placement and font size
// in "zrg.ini" between runs, fitting it onto the screen, sizing grid columns to their texts.

#include <QApplication>
#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

class CoreUi;

class QFont;
class QPushButton;
class QScrollArea;
class QTableView;
class QTableWidget;
class QTreeView;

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

// Window placement works on the outer frame (title bar and borders included), as the window manager
// places a window: a client area fitted onto the screen can still have its title bar above it.

// How a window that was never placed before opens.
enum class FirstPlacement {
    Cascade, // below the main window's button bar, each such window a step further than the last
    Centred, // in the middle of the main window's screen
};

struct PlacementRequest {
    std::optional<QRect> storedFrame{}; // the frame kept in "zrg.ini"; none when the window was never placed
    QSize clientSize{};               // the window's size now (its design size)
    QSize minimumClientSize{};        // what its layout needs at least
    QMargins frameMargins{};          // title bar and borders around the client area
    QList<QRect> workAreas{};         // the available area of every screen (without task bars), primary first
    FirstPlacement first = FirstPlacement::Cascade;
    std::optional<QPoint> cascadeOrigin{}; // just below the main window's button bar; none: the design place
    int cascadeStep = 0;                 // how many windows were cascaded before this one
    QPoint designPosition{};             // the frame's top-left as the window was built
};

struct Placement {
    QRect frame;     // where the frame goes, on one work area wherever it fits
    QSize clientSize;
};

// The one placement rule. The frame goes onto the work area of the screen that holds its centre (else
// the screen it overlaps most, else the primary one), moved rather than stretched; only a frame larger
// than that area shrinks, never below the window's minimum.
Placement PlaceWindow(const PlacementRequest& request);

// The placement moved fully into the work area; its size changes only where it is larger than the area.
QRect FitToWorkArea(QRect placement, const QRect& workArea);

// Writes the frame's height, width, left and top and the font size (points) of `Form` under its object
// name into the sections "ScreenHIGH", "ScreenWIDTH", "ScreenLEFT", "ScreenTOP" and "ScreenFontSize" of
// "zrg.ini". Empty when written, else the message of the failed write (the file and the reason).
[[nodiscard]] QString WriteFormPlacement(QWidget* Form);
// WriteFormPlacement, and a failed write told through `ui` by TellSettingsNotWritable. False when
// "zrg.ini" cannot be written: a lost placement is no reason to keep a window open.
bool SaveFormPlacement(QWidget* Form, CoreUi& ui);
// Tells the user once per program run that "zrg.ini" cannot be written, with `failure` (the message of the
// failed write); later failures in the same run are not told again.
void TellSettingsNotWritable(CoreUi& ui, const QString& failure);
// Back to the state of a program start: the next failure is told again.
void ForgetSettingsNotWritableTold();
// Reads the five values and places the window by `PlaceWindow` on the screens there are now, then sets
// the font size. A window without stored values opens as `first` says.
void RestoreFormPlacement(QWidget* Form, FirstPlacement first = FirstPlacement::Cascade);
// The frame a window manager puts around every window once it is on screen (mapped), for a platform
// without one (offscreen tests); none: the platform's own frames.
void SetWindowManagerFrame(std::optional<QMargins> margins);
// The frame around `w`'s client area as it is now: none before the window manager has framed it.
QMargins FrameMarginsOf(const QWidget* w);
// Windows opened for the first time cascade from just below `bar` (the main window's button bar).
void SetFirstPlacementAnchor(QWidget* bar);

// The window's font size in points (a pixel-sized font is converted at the screen's resolution).
int FormFontSize(const QWidget* Form);
void SetFormFontSize(QWidget* Form, int pointSize);

// Every column as wide as its widest text (header included) plus 10 pixels; column 0 hidden when
// `ShowFirstColumn` is false; a column without texts keeps its width. The default row height becomes the
// height of the tallest text of the last column plus 2 pixels.
void AutoSizeStringGrid(QTableWidget* Grid, bool ShowFirstColumn);

// Every shown column at least as wide as its widest text and its heading need; a wider design width stays.
void WidenColumnsToContents(QTableView* Grid);
void WidenColumnsToContents(QTreeView* List);

// `Content` in a frameless scroll area that lets it grow with the area: a page taller or wider than a
// small screen scrolls instead of making its window larger than the screen.
QScrollArea* InScrollArea(QWidget* Content);

// Moves the layout of `window` (or only `body`, a widget in it, where the rest stays in view) into a
// frameless scroll area, so the window can be made as small as a small or scaled screen needs and what
// does not fit then scrolls; it still opens as large as its layout wants where the screen has room. Call
// it once the layout is built and before the window's placement is restored, which fits the window onto
// the screen by its smallest size.
QScrollArea* ScrollWindowContent(QWidget* window, QWidget* body = nullptr);
// Resizes `window` to `size`, no larger than the available area of its screen leaves it (a window that
// scrolls its content then scrolls instead of running off the screen); one on screen is moved into
// that area where its new size would run off it.
void ResizeWithinScreen(QWidget* window, const QSize& size);
// ResizeWithinScreen to the size the window's layout asks for.
void AdjustSizeWithinScreen(QWidget* window);

// A scroll area around a panel of fields (resizing its panel). It is no Tab stop itself: the focus would
// sit on it unseen and the keys typed there would vanish; a field inside that takes the focus is scrolled
// into view.
QScrollArea* NewFieldScrollArea(QWidget* parent = nullptr);

// A push button with its tool tip that is never the dialog's default: Enter in a field of the window
// does not press it.
QPushButton* NewPlainButton(const QString& caption, const QString& hint = QString());

// The height in pixels of `Text` drawn in `font`.
int FontTextHeight(const QFont& font, const QString& Text);

// `Text` cut to `Width` characters; a shorter text padded with blanks on the right, by at most 71.
QString PadOrCutText(int Width, const QString& Text);

// "#RRGGBB" in upper-case hexadecimal.
QString ColorToHtml(const QColor& Color);
// The same for a stored colour value: red in the lowest byte, green in the next, blue in the third.
QString ColorToHtml(quint32 Color);
