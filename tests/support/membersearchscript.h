#pragma once
// The federation's member search window, which a window under test opens modally, driven as the officer
// drives it: a search for a name, then the first member found taken over with OK, or the search left
// with "Abbruch".

#include "online/zrg_oesvsuchemitglied.h"
#include "support/testhttpsserver.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

// Runs `script` on the member search window once it is shown modally.
inline void WhenMemberSearchOpens(std::function<void(TZRGoesvsuchemitglied*)> script)
{
    QTimer::singleShot(20, [script] {
        auto* dialog = qobject_cast<TZRGoesvsuchemitglied*>(QApplication::activeModalWidget());
        if (!dialog) {
            WhenMemberSearchOpens(script);
            return;
        }
        const QPointer<TZRGoesvsuchemitglied> search(dialog);
        script(dialog);
        // A script that stopped at a failed check leaves the window open: closed here, the test goes on
        // to report the failure instead of waiting for a click that never comes.
        if (search && search->isVisible())
            search->reject();
    });
}

// In the open member search: searches for `name`, then takes the first member found over (`take`) or
// leaves with "Abbruch" once the search has listed its members.
inline void SearchAndChooseMember(TZRGoesvsuchemitglied* search, const QString& name, bool take)
{
    QTest::keyClicks(search->EditSuchName, name);
    QTest::mouseClick(search->BitBtnSuch, Qt::LeftButton);
    const bool listed = WaitUntil([&] { return search->StringGridOeSV->rowCount() > 0; }, 15000);
    EXPECT_TRUE(listed) << "the search listed no member";
    if (take && listed) {
        QTableWidget* grid = search->StringGridOeSV;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 2)).center());
        QTest::mouseClick(search->BitBtnOK, Qt::LeftButton);
    } else {
        QTest::mouseClick(search->BitBtnAbbruch, Qt::LeftButton);
    }
}
