#pragma once
// Menu entries found as the officer reads them: the mnemonic marker ("&Neu" reads "Neu") is no part of
// the caption a test names.

#include "gui/keyboardcommands.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

// The caption of `action` as its menu entry reads (the keys a menu shows after a tab are not part of it).
inline QString EntryCaption(const QAction* action)
{
    return WithoutMnemonic(action->text().section(u'\t', 0, 0));
}

// The entries of `menu` as they read, separators included as empty captions.
inline QStringList EntryCaptions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << EntryCaption(action);
    return captions;
}

// The entry of `menu` that reads `caption`, nullptr when there is none.
inline QAction* EntryCaptioned(const QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (EntryCaption(action) == caption)
            return action;
    return nullptr;
}
