// The scoring-group window closed by the program's end: its question about groups without a scoring type
// would be ignored there, so it is not asked; closed by the user it still asks.
#include "app/zrg_main.h"
#include "entries/grouprules.h"
#include "entries/zrg_gruppen.h"

#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kClosingGroupsRegatta = "[STAMMDATEN]\r\nyachtclub=YC\r\nZentral_Gruppen=Y\r\nanzahl_wettfahrten=1\r\n\r\n"
                                         "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                         "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                         "[G 1]\r\nName=Laser\r\n\r\n";

TEST(ClosingWithGroupsWindow, TheProgramsEndAsksNoQuestionItWouldIgnore)
{
    TempProgramDir dir;
    dir.write(QStringLiteral("Cup.zrg"), kClosingGroupsRegatta);
    RecordingUi ui;
    auto main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    main->show();

    // Closed by the user: the question comes, and No keeps the window open.
    main->ActionGruppen->trigger();
    ASSERT_FALSE(ZRGGruppen.isNull());
    ui.answers = {CoreUi::Answer::No};
    ZRGGruppen->close();
    EXPECT_EQ(ui.shown, QStringList{GruppenTexte::FrageOhneWertungsart});
    ASSERT_FALSE(ZRGGruppen.isNull());
    EXPECT_TRUE(ZRGGruppen->isVisible());

    // The program ends: the window goes without asking.
    ui.shown.clear();
    ui.answers = {CoreUi::Answer::No};
    main->ActionEnde->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui.shown.contains(GruppenTexte::FrageOhneWertungsart)) << ui.shown.join('\n').toStdString();
    EXPECT_TRUE(ZRGGruppen.isNull());
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetProgramFolder(QString());
}

} // namespace
