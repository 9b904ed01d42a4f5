#include "entries/zrg_meldeliste.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The tool bars lay their buttons out again whenever the window changes size: a button the regatta's
// switches hide must stay hidden through that.
TEST(EntryListToolBars, ButtonsHiddenBySwitchesStayHiddenWhenTheWindowIsResized)
{
    TempProgramDir dir;
    SetProgramFolder(dir.path());
    RecordingUi ui;
    TData_RaceFile rf(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    rf.Setkey("STAMMDATEN", "Zentral_Gruppen", 0, 0, "N");
    rf.Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Klasse");
    rf.Setkey(rf.NewMeldungID(), "Segelnr", 0, 0, "7");
    rf.flushfile();
    QPointer<TZRGMeldeliste> window = new TZRGMeldeliste(rf);
    window->show();
    QCoreApplication::processEvents();
    window->RefreshFromRaceFile();
    for (const QSize size : {QSize(900, 600), QSize(1400, 900)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->ToolButtonautoGr2->isHidden());
        EXPECT_TRUE(window->ToolButtonautoGr->isHidden());
        EXPECT_TRUE(window->ToolButtonHandicaps->isHidden());
    }
    delete window.data();
    SetProgramFolder(QString());
}

} // namespace
