// The race window as a race officer uses it: choosing the race in the selector with the mouse and the
// keyboard, finishing boats through the sail-number filter, the hints on the rows, the placement.
#include "races/zrg_wettfahrt.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/correctedclock.h"
#include "support/testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A class regatta of three races; "GER 205501" sails twice (two boats under one sail number), "GER 207845"
// once; in race 1 "GER 100" has finished first already.
class RaceWindowRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "3");
        for (int race = 1; race <= 3; ++race)
            rf->Setkey(kStammdaten, "wettfahrtname", race, 0, QString::number(race) + ".Wettfahrt");
        const struct {
            const char* sail;
            const char* boat;
            const char* helm;
        } boats[] = {{"205501", "Albatros", "Anna"}, {"207845", "Bora", "Bert"},
                     {"205501", "Cirrus", "Carla"},  {"100", "Delphin", "Dora"}};
        for (int i = 0; i < 4; ++i) {
            const QString id = "M " + QString::number(i + 1);
            rf->Setkey(id, "Nation", 0, 0, "GER");
            rf->Setkey(id, "Segelnr", 0, 0, boats[i].sail);
            rf->Setkey(id, "Bootsname", 0, 0, boats[i].boat);
            rf->Setkey(id, "Steuermann", 0, 0, boats[i].helm);
        }
        rf->Setkey("M 4", "Zielplatz", 1, 0, "1");
    }
    void TearDown() override
    {
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
        EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    }
    void Open()
    {
        window = new TZRGWettfahrt(*rf);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::processEvents();
    }
    QStringList OpenTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->ListBox1->count(); ++i)
            texts << window->ListBox1->item(i)->text().trimmed();
        return texts;
    }
    QListWidgetItem* OpenItem(const QString& id) const
    {
        for (int i = 0; i < window->ListBox1->count(); ++i) {
            if (window->ListBox1->item(i)->data(Qt::UserRole).toString() == id)
                return window->ListBox1->item(i);
        }
        return nullptr;
    }
    // Opens the selector's list with a click and picks row `row` with the mouse.
    void PickRaceWithTheMouse(int row)
    {
        QComboBox* combo = window->ComboBoxWettfahrt;
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseMove(view->viewport(), rect.center());
        // The list ignores a release that comes right after it opened (the opening click's own release).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_VERIFY(!view->isVisible());
        QCoreApplication::processEvents();
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

} // namespace

TEST_F(RaceWindowRoadTest, ChoosingARaceWithTheMouseSwitchesSelectorAndLists)
{
    Open();
    ASSERT_EQ(window->Wettfahrt(), 1);
    EXPECT_EQ(window->ListBox2->topLevelItemCount(), 1); // "GER 100" finished in race 1
    PickRaceWithTheMouse(2);
    EXPECT_EQ(window->ComboBoxWettfahrt->currentText(), "(3) 3.Wettfahrt");
    EXPECT_EQ(window->Wettfahrt(), 3);
    EXPECT_EQ(window->ListBox1->count(), 4);
    EXPECT_EQ(window->ListBox2->topLevelItemCount(), 0);

    // Finishing now lands in race 3, not in race 1.
    window->ListBox1->setFocus();
    const QPoint bora = window->ListBox1->visualItemRect(OpenItem("M 2")).center();
    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {}, bora);
    QTest::mouseDClick(window->ListBox1->viewport(), Qt::LeftButton, {}, bora);
    EXPECT_EQ(rf->Getkey("M 2", "Zielplatz", 3, 0), "1");
    EXPECT_EQ(rf->Getkey("M 2", "Zielplatz", 1, 0), "");
}

TEST_F(RaceWindowRoadTest, ChoosingARaceWithTheKeyboardSwitchesSelectorAndLists)
{
    Open();
    QComboBox* combo = window->ComboBoxWettfahrt;
    // Into the selector with Shift+Tab from the open list, as the officer does it.
    window->ListBox1->setFocus(Qt::TabFocusReason);
    combo->setFocus(Qt::BacktabFocusReason);
    ASSERT_TRUE(combo->hasFocus());
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentText(), "(2) 2.Wettfahrt");
    EXPECT_EQ(window->ListBox1->count(), 4);
    EXPECT_EQ(window->ListBox2->topLevelItemCount(), 0);

    // Its list opened from the keyboard, the third race picked with the arrow keys and Enter.
    combo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->currentText(), "(3) 3.Wettfahrt");
    EXPECT_EQ(window->Wettfahrt(), 3);

    // A name changed elsewhere shows when the selector takes the focus next, and the race stays chosen.
    rf->Setkey(kStammdaten, "wettfahrtname", 3, 0, "Finale");
    window->ListBox1->setFocus(Qt::TabFocusReason);
    combo->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(combo->currentText(), "(3) Finale");
    EXPECT_EQ(window->Wettfahrt(), 3);
}

TEST_F(RaceWindowRoadTest, EveryRowNamesItsOwnBoatAndBothBoatsUnderOneSailNumberArePlaced)
{
    Open();
    window->ComboBoxSort->setCurrentIndex(1); // "Segelnummer"
    window->EditFilter->setFocus();
    QTest::keyClicks(window->EditFilter, "2055");
    ASSERT_EQ(OpenTexts(), QStringList({"205501", "205501"}));
    // The two rows read the same; the hint of each names its own boat.
    const QString first = window->ListBox1->item(0)->toolTip();
    const QString second = window->ListBox1->item(1)->toolTip();
    EXPECT_TRUE(first.contains("Albatros") != second.contains("Albatros")) << first.toStdString();
    EXPECT_TRUE(first.contains("Cirrus") != second.contains("Cirrus")) << second.toStdString();
    EXPECT_TRUE(window->ListBox1->toolTip().isEmpty());

    // Pick "Cirrus" with the mouse, then Enter in the filter finishes it.
    QListWidgetItem* cirrus = OpenItem("M 3");
    ASSERT_NE(cirrus, nullptr);
    QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {},
                      window->ListBox1->visualItemRect(cirrus).center());
    window->EditFilter->setFocus();
    QTest::keyClick(window->EditFilter, Qt::Key_Return);
    EXPECT_EQ(rf->Getkey("M 3", "Zielplatz", 1, 0), "2");

    // The other boat of that sail number: one match now, selected by itself, finished with Enter.
    QTest::keyClicks(window->EditFilter, "205501");
    ASSERT_EQ(window->ListBox1->count(), 1);
    EXPECT_TRUE(window->ListBox1->item(0)->toolTip().contains("Albatros"));
    QTest::keyClick(window->EditFilter, Qt::Key_Return);
    EXPECT_EQ(rf->Getkey("M 1", "Zielplatz", 1, 0), "3");

    // The result rows carry their boats' hints as well.
    ASSERT_EQ(window->ListBox2->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem* item = window->ListBox2->topLevelItem(row);
        const QString id = item->data(0, Qt::UserRole).toString();
        const QString boat = rf->Getkey(id, "Bootsname", 0, 0);
        for (int c = 0; c < item->columnCount(); ++c)
            EXPECT_TRUE(item->toolTip(c).contains(boat)) << id.toStdString();
    }
}

TEST_F(RaceWindowRoadTest, AFilterThatMatchesNothingIsEmptiedAndTheWholeListComesBack)
{
    Open();
    window->ComboBoxSort->setCurrentIndex(1);
    window->EditFilter->setFocus();
    QTest::keyClicks(window->EditFilter, "999");
    EXPECT_EQ(window->ListBox1->count(), 0);
    QTest::keyClick(window->EditFilter, Qt::Key_Return);
    EXPECT_TRUE(window->EditFilter->text().isEmpty());
    EXPECT_EQ(window->ListBox1->count(), 3); // every boat still to finish in race 1
    EXPECT_TRUE(window->EditFilter->hasFocus());
    for (const char* id : {"M 1", "M 2", "M 3"})
        EXPECT_EQ(rf->Getkey(id, "Zielplatz", 1, 0), "");
}

TEST_F(RaceWindowRoadTest, ThePlacementSavedAtCloseIsTheOneTheWindowOpensWith)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Open();
    // At the left edge: the offscreen screen is narrower than the window likes to be.
    window->move(area.left(), area.top() + 30);
    QCoreApplication::processEvents();
    const QPoint saved = window->pos();
    const int savedHeight = window->height();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());

    Open();
    EXPECT_EQ(window->pos(), saved);
    EXPECT_EQ(window->height(), savedHeight);

    // A placement saved on a larger screen, beyond this one's right and lower edges, comes back onto it.
    ZrgSettings settings;
    settings.WriteInteger("ScreenLEFT", "ZRGWettfahrt", area.right() - 100);
    settings.WriteInteger("ScreenTOP", "ZRGWettfahrt", area.bottom() - 50);
    settings.WriteInteger("ScreenHIGH", "ZRGWettfahrt", area.height() / 2);
    settings.UpdateFile();
    delete window.data();
    Open();
    const QRect placed(window->pos(), window->size());
    EXPECT_GE(placed.left(), area.left());
    EXPECT_GE(placed.top(), area.top());
    EXPECT_LE(placed.bottom(), area.bottom());
    // Wider than the screen only where the window cannot be made narrower; then it starts at the left.
    EXPECT_TRUE(placed.right() <= area.right() || placed.left() == area.left())
        << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
}
