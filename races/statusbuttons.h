#pragma once
// The status buttons of the race window and the status entries of its two context menus: which code
// each writes, and which ones open the correction dialog for their details instead.

#include <QList>
#include <QString>

struct TStatusButton {
    enum class Action {
        Plain,  // writes the code into the entry's status at once
        Dialog, // opens the correction dialog with the code preselected (none for "RDG")
    };
    QString caption;
    QString hint;
    QString code;
    Action action = Action::Plain;
    // The entry's caption in the open list's and in the result list's context menu, its letter marked "&"
    // (unique within each menu); empty: no entry.
    QString menuOpenList;
    QString menuResultList;
    bool alwaysDisabled = false;
};

// In the order of the button column.
const QList<TStatusButton>& StatusButtons();
// The button of `caption`, nullptr when there is none.
const TStatusButton* FindStatusButton(const QString& caption);

// Shown when a penalty is to be given while the open list has a selection too.
inline const QString kStrafeNurGewertet = QStringLiteral("Strafe kann nur für gewerteten Teilnehmer vergeben werden !");
