#pragma once
// Drop-down choices that rebuild their items when the user enters them (names may have changed in another
// window) or when their window is activated, without losing the item the user chose. The focus comes back
// to a box when its own list closes on the user's pick: a refill at that moment would throw the pick away.

#include <QStringList>
#include <QVariantList>

#include <functional>

class QComboBox;

// True while the box's own list is open.
bool ChoiceListOpen(const QComboBox* box);

// Replaces the items of `box` by `texts` (with `data` as item data when given, one per text), signals
// blocked. The chosen item stays chosen: the item with the same data when the items carry data, else the
// item at the same position. When that item is gone, or nothing was chosen, `fallback` is chosen (-1: none,
// 0: the first item). Does nothing while the box's own list is open, nor where the box holds these items
// already with an item chosen that stays chosen.
void RefillKeepingChoice(QComboBox* box, const QStringList& texts, int fallback, const QVariantList& data = {});

// Runs `refill` whenever the user enters `box` (Tab, click, shortcut), but not when the focus comes back
// from the box's own list or with its window's activation (the window's activation refreshes its boxes
// itself), and never while the list is open.
void RefillOnEntry(QComboBox* box, std::function<void()> refill);
