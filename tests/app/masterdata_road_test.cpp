// The main window and the master data as a new race officer meets them: the menu, the regatta's days,
// the number of races, the status bar.
#include "app/stammdaten.h"
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"

#include "core/ansicodepage.h"
#include "core/globals.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kMasterDataRoadRegatta = "[STAMMDATEN]\r\n"
                                          "yachtclub=Segelclub Seewinkel\r\n"
                                          "wertungssystem=Low Point\r\n"
                                          "anzahl_wettfahrten=3\r\n"
                                          "DateFormat=dd.mm.yyyy\r\n"
                                          "ueberschrift=\xFF" "10.10.2026\xFF" "\r\n"
                                          "\r\n"
                                          "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                          "CertificatesIMSORCunificationV2=DONE\r\n\r\n";

class MasterDataRoadTest : public ::testing::Test {
protected:
    void SetUp() override { dir.write(QStringLiteral("Cup.zrg"), kMasterDataRoadRegatta); }
    void TearDown() override
    {
        if (ZRGStammdaten)
            delete ZRGStammdaten.data();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }
    TZRGMain& OpenMain()
    {
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
        main->show();
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        return *main;
    }
    // The master data opened through the menu "Stammdaten", entry "Einstellungen", with the mouse.
    TZRGStammdaten* OpenMasterDataFromTheMenu()
    {
        TZRGMain& w = OpenMain();
        QMenuBar* bar = w.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w.MenuStammdaten->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.MenuStammdaten));
        const QRect entry = w.MenuStammdaten->actionGeometry(w.MenuItemEinstellungen);
        QTest::mouseMove(w.MenuStammdaten, entry.center());
        QTest::mouseClick(w.MenuStammdaten, Qt::LeftButton, {}, entry.center());
        QCoreApplication::processEvents();
        return ZRGStammdaten.data();
    }
    QString Get(const QString& key, int idx1 = 0, int idx2 = 0) { return Racefile->Getkey(kStammdaten, key, idx1, idx2); }
    // Types into a field as the officer does: click, select everything, type, then Enter.
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};

} // namespace

TEST_F(MasterDataRoadTest, TheMenuOpensOnlyOnItsEntryAndTheFormIsFilledAtOnce)
{
    TZRGMain& w = OpenMain();
    QMenuBar* bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w.MenuStammdaten->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.MenuStammdaten));
    EXPECT_TRUE(ZRGStammdaten.isNull()); // browsing the menu bar opens nothing
    QTest::keyClick(w.MenuStammdaten, Qt::Key_Escape);
    QCoreApplication::processEvents();
    main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    TZRGStammdaten* form = OpenMasterDataFromTheMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // Filled without being deactivated and activated again.
    EXPECT_EQ(form->EditClub->text(), "Segelclub Seewinkel");
    EXPECT_EQ(form->ComboWertungssystem->currentText(), "Low Point");
    EXPECT_EQ(form->SpinWettfahrten->value(), 3);
    EXPECT_EQ(form->DateErsterTag->text(), "10.10.2026");
    EXPECT_EQ(form->ComboDateFormat->currentText(), "dd.mm.yyyy");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(MasterDataRoadTest, DaysAreTypedClearedAndShownInTheDateFormatAndAnImpossibleDayIsRefused)
{
    TZRGStammdaten* form = OpenMasterDataFromTheMenu();
    ASSERT_NE(form, nullptr);
    QLineEdit* first = form->DateErsterTag->Edit;
    QLineEdit* last = form->DateLetzterTag->Edit;
    EXPECT_FALSE(first->isReadOnly());

    TypeInto(first, "20.06.2026");
    EXPECT_EQ(Get("ueberschrift", 1), "20.06.2026");
    TypeInto(last, "21.6.2026"); // without leading zeros, shown and stored in the format
    EXPECT_EQ(last->text(), "21.06.2026");
    EXPECT_EQ(Get("ueberschrift", 2), "21.06.2026");
    EXPECT_EQ(main->LabelDatum->text(), "20.06.2026 - 21.06.2026");

    // 31 February is refused with a message, and again when the officer tries to leave it by Tab; the race
    // file keeps the day before, the field the typed text for correction, and it keeps the focus. Esc
    // shows the stored day again.
    TypeInto(last, "31.02.2026");
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.shown, QStringList{InvalidRegattaDayMessage("31.02.2026")});
    EXPECT_EQ(last->text(), "31.02.2026");
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_EQ(Get("ueberschrift", 2), "21.06.2026");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.shown.size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), last);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(last->text(), "21.06.2026");
    ui.shown.clear();

    // A mistyped day stays in the field to be put right: "19062026" then reads as the day it spells.
    TypeInto(last, "21.06.202x");
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.shown, QStringList{InvalidRegattaDayMessage("21.06.202x")});
    ui.shown.clear();
    last->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "22062026");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(last->text(), "22.06.2026");
    EXPECT_EQ(Get("ueberschrift", 2), "22.06.2026");

    // Cleared by deleting the text, then the calendar of the empty last day opens at the first day.
    TypeInto(last, "");
    EXPECT_EQ(Get("ueberschrift", 2), "");
    QTest::mouseClick(form->DateLetzterTag->Button, Qt::LeftButton);
    QCalendarWidget* calendar = form->DateLetzterTag->Calendar;
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 6, 20));
    EXPECT_EQ(calendar->locale().language(), QLocale::German);
    // Picking the next day with the keyboard takes it.
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Right);
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(Get("ueberschrift", 2), "21.06.2026");

    // The other date format: the days are shown and typed year first.
    form->ComboDateFormat->setFocus();
    QTest::keyClick(form->ComboDateFormat, Qt::Key_Up);
    EXPECT_EQ(Get("DateFormat"), "yyyy-mm-dd");
    EXPECT_EQ(first->text(), "2026-06-20");
    TypeInto(first, "2026-06-19");
    EXPECT_EQ(Get("ueberschrift", 1), "2026-06-19");
    TypeInto(first, "20260618");
    EXPECT_EQ(first->text(), "2026-06-18");
    EXPECT_EQ(Get("ueberschrift", 1), "2026-06-18");
    TypeInto(first, "19092026"); // no year 1909 with month 20: the digits read day first
    EXPECT_EQ(Get("ueberschrift", 1), "2026-09-19");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(MasterDataRoadTest, ATypedNumberOfRacesIsTaken)
{
    TZRGStammdaten* form = OpenMasterDataFromTheMenu();
    ASSERT_NE(form, nullptr);
    auto* typing = form->SpinWettfahrten->findChild<QLineEdit*>();
    ASSERT_NE(typing, nullptr);
    TypeInto(typing, "12");
    EXPECT_EQ(form->SpinWettfahrten->value(), 12);
    EXPECT_EQ(Get("anzahl_wettfahrten"), "12");
    EXPECT_EQ(Get("wettfahrtname", 12), "12.Wettfahrt");
    EXPECT_EQ(Racefile->AnzWf(), 12);
}

TEST_F(MasterDataRoadTest, TheStatusBarShowsTheWholeDateAtALargeFont)
{
    dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=20\r\n");
    TZRGMain& w = OpenMain();
    QLabel* date = w.StatusPanels[0];
    ASSERT_FALSE(date->text().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_GE(date->width(), date->fontMetrics().horizontalAdvance(date->text()));
}
