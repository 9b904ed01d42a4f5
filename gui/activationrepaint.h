#pragma once
// An item view repaints its whole viewport whenever its window gains or loses the activation, since a
// style may draw the selected rows of an inactive window in other colours. Where the view's palette has
// the same colours for both, that repaint shows nothing new, yet for a list of a few thousand rows it is
// a large share of the time of turning from one window to another (from the race window to its correction dialog
// and back, or to the results window). The views of `window` (those it holds now) skip the two events
// while their palette shows both alike; a palette that tells them apart gets the repaint as before.
//
// The view that has the window's focus loses and regains it with the activation as well, and repaints
// every row for it, though only its frame and its current row show the focus. There, while the view is
// not editing or dragging and has a current row, only those two are repainted.

class QWidget;

void SkipActivationRepaints(QWidget* window);
