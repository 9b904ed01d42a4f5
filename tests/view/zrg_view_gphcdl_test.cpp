// The choice "GPH / CDL" of the data fields: the ORC columns of the entry list show the chosen value.

#include "view/zrg_view.h"

#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include "fakebrowser.h"
#include "support/localeguard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Builds a results window over a race file whose one entry carries a GPH of 612.4 and a CDL of
// 9.876, then checks which value reaches the generated page. Each test sets its function switches
// before Open, so they are in place when the window is built. RefreshedPage clicks refresh and
// reads the page back from the temporary program folder. ShowDataFields must come before a
// visibility check, because a widget on a tab that is not current counts as hidden.
class GphOrCdlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("orc.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_ZRGTyp", 0, 0, "Yardstick");
        rf->Setkey("STAMMDATEN", "anzahl_wettfahrten", 0, 0, "1");
        const QString id = rf->NewMeldungID();
        rf->Setkey(id, "Nation", 0, 0, "GER");
        rf->Setkey(id, "Segelnr", 0, 0, "4711");
        rf->Setkey(id, "Imsbrief_Version", 0, 0, "ORC1.1");
        rf->Setkey(id, "Imsbrief_gp", 0, 0, "612.4");
        rf->Setkey(id, "Imsbrief_CDL", 0, 0, "9.876");
    }
    void TearDown() override
    {
        // The window was built on *rf, so it goes before the members are destroyed. QPointer gives
        // null if it is already gone, and deleting null does nothing.
        delete window.data();
        SetProgramFolder(QString());
    }
    void Open()
    {
        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
    }
    QString RefreshedPage()
    {
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->defaultAction() == window->ActionRefresh)
                QTest::mouseClick(button, Qt::LeftButton);
        return QString::fromLatin1(dir.read("tempM.html"));
    }
    void ShowDataFields()
    {
        window->PageControlView->setCurrentWidget(window->TabSheetEinstellungen);
        window->PageControlEinstellungen->setCurrentIndex(0);
    }

    // The values below show as a desktop in the C locale shows them, with the decimal point.
    LocaleGuard locale{QLocale::c(), QChar(u'.')};
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
};

TEST_F(GphOrCdlTest, TheEntryListShowsTheChosenOrcValue)
{
    rf->Setkey("STAMMDATEN", "Zentral_ORCFunktionen", 0, 0, "Y");
    Open();
    ShowDataFields();
    ASSERT_TRUE(window->GPHorCDL->isVisible());
    EXPECT_EQ(window->GPHorCDL->currentText(), "GPH");
    // Clicking a ticked box would untick it, hence the test first. The point 4 pixels from the
    // left edge at half height aims at the box itself, as the middle of a wide widget can lie
    // beyond its text.
    if (!window->CheckBoxHandicapORC->isChecked())
        QTest::mouseClick(window->CheckBoxHandicapORC, Qt::LeftButton, {}, QPoint(4, window->CheckBoxHandicapORC->height() / 2));
    ASSERT_TRUE(window->CheckBoxHandicapORC->isChecked());

    QString page = RefreshedPage();
    EXPECT_TRUE(page.contains(">612.4</TD>")) << page.toStdString();

    ShowDataFields();
    window->GPHorCDL->setFocus();
    QTest::keyClick(window->GPHorCDL, Qt::Key_Down);
    ASSERT_EQ(window->GPHorCDL->currentText(), "CDL");
    page = RefreshedPage();
    // 9.876 appears with two decimals as 9.88. The missing 612.4 shows that the value was
    // replaced, not added to.
    EXPECT_TRUE(page.contains(">9.88</TD>")) << page.toStdString();
    EXPECT_FALSE(page.contains(">612.4</TD>"));
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(GphOrCdlTest, HiddenWithoutOrcFunctions)
{
    rf->Setkey("STAMMDATEN", "Zentral_ORCFunktionen", 0, 0, "N");
    rf->Setkey("STAMMDATEN", "Zentral_IMSFunktionen", 0, 0, "N");
    Open();
    ShowDataFields();
    EXPECT_FALSE(window->GPHorCDL->isVisible());
}

} // namespace
