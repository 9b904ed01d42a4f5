// A value typed into a window and not yet committed, left by every way a race officer leaves it with
// several windows open: another window clicked, "Speichern", "Ende", "Neu", "Öffnen", a refresh after a
// change made elsewhere, the window closed. Each case ends with the saved file read anew.
#include "app/zrg_main.h"
#include "app/zrg_stammdaten_window.h"
#include "races/racedefinition.h"
#include "races/raceprotocol.h"
#include "races/raceprotocoltabs.h"
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrtdefinition.h"

#include "core/globals.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/firstinput.h"
#include "support/localeguard.h"
#include "support/officerkeys.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A class regatta of two races; race 1 starts on 1 June 2024 at 10:00, its first boat finished at 11:00.
const QByteArray kTypedValuesRegatta = "[STAMMDATEN]\r\n"
                                       "Zentral_ZRGTyp=Klasse\r\n"
                                       "anzahl_wettfahrten=2\r\n"
                                       "wettfahrtname=\xFF" "Auftakt\xFF" "Finale\r\n"
                                       "wettfahrtstart=\xFF" "2024-06-01 10:00:00\xFF" "2024-06-02 10:00:00\r\n"
                                       "wettfahrterster=\xFF" "2024-06-01 11:00:00\r\n"
                                       "\r\n"
                                       "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                       "CertificatesIMSORCunificationV2=DONE\r\n\r\n"
                                       "[G 1]\r\nName=Laser\r\nWertungsart=Class\r\n\r\n"
                                       "[MELDEGELD]\r\nfee_counter=1\r\nfee_amount=40\r\n\r\n"
                                       "[M 1]\r\nSegelnr=12\r\nNation=AUT\r\nClassesAssignedToYacht=G 1;\r\n\r\n";

enum class Field { StartTime, StartDate, FirstFinishTime, CourseLength, Weighting, DiscardableBox, DefinitionStartTime };
enum class Route {
    OtherWindowThenSpeichern, // the main window clicked, then "Speichern"
    SpeichernThenEnde,        // the main window clicked, "Speichern", then "Ende" asks nothing
    Ende,                     // the main window clicked, "Ende" answered Yes
    Neu,                      // the main window clicked, "Neu" answered Yes
    Oeffnen,                  // the main window clicked, "Öffnen" answered Yes
    RefreshAfterChange,       // another window changes the file, the officer comes back, then "Speichern"
    SpeichernFromTheWindow,   // "Speichern" reached while the window is still the active one
    WindowClosed,             // the window closed, then "Speichern"
};

struct Case {
    const char* name;
    Field field;
    Route route;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class TypedValueTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        dir.write(QStringLiteral("Cup.zrg"), kTypedValuesRegatta);
        SetFileDialogs(&dialogs);
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
        officer::ShowActive(main.get());
    }
    void TearDown() override
    {
        for (QWidget* w : {static_cast<QWidget*>(ZRGWettfahrt.data()), static_cast<QWidget*>(ZRGWettfahrtDef.data())})
            delete w;
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }

    TZRGWettfahrt* OpenRaceWindow()
    {
        main->ActionWettfahrt->trigger();
        TZRGWettfahrt* race = ZRGWettfahrt.data();
        EXPECT_NE(race, nullptr);
        if (race)
            officer::ShowActive(race);
        return race;
    }
    TZRGWettfahrtDef* OpenDefinitionWindow()
    {
        main->MenuItemWettfahrtDefinition->trigger();
        TZRGWettfahrtDef* definition = ZRGWettfahrtDef.data();
        EXPECT_NE(definition, nullptr);
        if (definition)
            officer::ShowActive(definition);
        return definition;
    }
    static void ClickTab(QTabWidget* pages, QWidget* page)
    {
        QTabBar* bar = pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
    }
    static void ClickInto(QWidget* field)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, field->height() / 2));
        QCoreApplication::processEvents();
    }
    static void ClickCell(QTableWidget* grid, int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
        QCoreApplication::processEvents();
    }

    // Types the case's value into its field without Tab or Enter; gives the window typed in.
    QWidget* TypeWithoutLeaving(Field field)
    {
        if (field == Field::DefinitionStartTime) {
            TZRGWettfahrtDef* definition = OpenDefinitionWindow();
            ClickCell(definition->StringGridWettfahrtDaten, 0, ColStartZeit);
            officer::Type("123000");
            return definition;
        }
        TZRGWettfahrt* race = OpenRaceWindow();
        const bool options = field == Field::Weighting || field == Field::DiscardableBox;
        ClickTab(race->PageControl, options ? static_cast<QWidget*>(race->TabSheetOptionen) : race->TabSheetProtokoll);
        TRaceProtocolTab* protocol = race->TabSheetProtokoll;
        TRaceOptionsTab* settings = race->TabSheetOptionen;
        switch (field) {
        case Field::StartTime: ClickInto(protocol->EditStartTime); officer::Type("123000"); break;
        case Field::StartDate: ClickInto(protocol->EditStartDate); officer::Type("02062024"); break;
        case Field::FirstFinishTime: ClickInto(protocol->EditFirstTime); officer::Type("113000"); break;
        case Field::CourseLength: ClickInto(protocol->EditBahnl); officer::Type("7"); break;
        case Field::Weighting:
            ClickInto(settings->EditPunktefak);
            QTest::keyClick(settings->EditPunktefak, Qt::Key_A, Qt::ControlModifier);
            officer::Type("2");
            break;
        case Field::DiscardableBox:
            settings->ComboBoxStreichbar->setFocus(Qt::TabFocusReason);
            officer::Press(Qt::Key_Down); // from "Ja" to "Nein", as the arrow key chooses on a closed box
            break;
        case Field::DefinitionStartTime: break;
        }
        return race;
    }
    static QString Stored(TData_RaceFile& rf, Field field)
    {
        switch (field) {
        case Field::StartTime:
        case Field::StartDate:
        case Field::DefinitionStartTime: return ReadProtocolField(rf, 1, TProtocolField::Start);
        case Field::FirstFinishTime: return ReadProtocolField(rf, 1, TProtocolField::FirstFinish);
        case Field::CourseLength: return ReadProtocolField(rf, 1, TProtocolField::CourseLength);
        case Field::Weighting: return ReadProtocolField(rf, 1, TProtocolField::Weighting);
        case Field::DiscardableBox: return ReadProtocolField(rf, 1, TProtocolField::Discardable);
        }
        return QString();
    }
    static QString Expected(Field field)
    {
        switch (field) {
        case Field::StartTime:
        case Field::DefinitionStartTime: return QStringLiteral("2024-06-01 12:30:00");
        case Field::StartDate: return QStringLiteral("2024-06-02 10:00:00");
        case Field::FirstFinishTime: return QStringLiteral("2024-06-01 11:30:00");
        case Field::CourseLength: return QStringLiteral("7");
        case Field::Weighting: return QStringLiteral("2");
        case Field::DiscardableBox: return QStringLiteral("N");
        }
        return QString();
    }
    // The saved file read anew, as at the next start of the program.
    QString Saved(Field field)
    {
        RecordingUi quiet;
        TData_RaceFile saved(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, quiet);
        return Stored(saved, field);
    }

    LocaleGuard locale{QChar(u'.')};
    TempProgramDir dir;
    RecordingUi ui;
    // The dialog of "Neu" and "Öffnen" is cancelled: the question before it is what matters here.
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TZRGMain> main;
};

} // namespace

TEST_P(TypedValueTest, ReachesTheSavedFileByEveryWayOut)
{
    const Case& c = GetParam();
    QWidget* window = TypeWithoutLeaving(c.field);
    ASSERT_NE(window, nullptr);
    const auto turnToMain = [&] { officer::ActivationComesBack(main.get()); };
    switch (c.route) {
    case Route::OtherWindowThenSpeichern:
        turnToMain();
        EXPECT_EQ(Stored(*Racefile, c.field), Expected(c.field)) << "committed when the window lost the activation";
        main->MenuItemSpeichern->trigger();
        break;
    case Route::SpeichernThenEnde:
        turnToMain();
        main->MenuItemSpeichern->trigger();
        ui.shown.clear();
        main->ActionEnde->trigger();
        EXPECT_TRUE(ui.shown.isEmpty()) << "nothing left unsaved: " << ui.shown.join('\n').toStdString();
        break;
    case Route::Ende:
        turnToMain();
        ui.answers = {CoreUi::Answer::Yes};
        main->ActionEnde->trigger();
        EXPECT_EQ(Racefile, nullptr);
        break;
    case Route::Neu:
        turnToMain();
        ui.answers = {CoreUi::Answer::Yes};
        main->ActionNeu->trigger();
        break;
    case Route::Oeffnen:
        turnToMain();
        ui.answers = {CoreUi::Answer::Yes};
        main->ActionOeffnen->trigger();
        break;
    case Route::RefreshAfterChange: {
        const QString typed = qobject_cast<QLineEdit*>(QApplication::focusWidget())
                                  ? qobject_cast<QLineEdit*>(QApplication::focusWidget())->text()
                                  : QString();
        officer::ChangeInAnotherWindow(window, [] {
            Racefile->Setkey(kStammdaten, QStringLiteral("wettfahrtwetter"), 2, 0, QStringLiteral("Regen"));
        });
        EXPECT_EQ(Stored(*Racefile, c.field), Expected(c.field)) << "the refresh wrote the old value back";
        if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()); field && !typed.isEmpty()) {
            EXPECT_EQ(field->text(), typed);
        }
        main->MenuItemSpeichern->trigger();
        break;
    }
    case Route::SpeichernFromTheWindow: main->MenuItemSpeichern->trigger(); break;
    case Route::WindowClosed:
        window->close();
        QCoreApplication::processEvents();
        main->MenuItemSpeichern->trigger();
        break;
    }
    EXPECT_EQ(Saved(c.field), Expected(c.field));
}

INSTANTIATE_TEST_SUITE_P(
    FieldsAndRoutes, TypedValueTest,
    ::testing::Values(Case{"StartTimeOtherWindow", Field::StartTime, Route::OtherWindowThenSpeichern},
                      Case{"StartTimeSpeichernThenEnde", Field::StartTime, Route::SpeichernThenEnde},
                      Case{"StartTimeEnde", Field::StartTime, Route::Ende},
                      Case{"StartTimeNeu", Field::StartTime, Route::Neu},
                      Case{"StartTimeOeffnen", Field::StartTime, Route::Oeffnen},
                      Case{"StartTimeRefresh", Field::StartTime, Route::RefreshAfterChange},
                      Case{"StartTimeSpeichernFromTheWindow", Field::StartTime, Route::SpeichernFromTheWindow},
                      Case{"StartTimeWindowClosed", Field::StartTime, Route::WindowClosed},
                      Case{"StartDateEnde", Field::StartDate, Route::Ende},
                      Case{"StartDateRefresh", Field::StartDate, Route::RefreshAfterChange},
                      Case{"FirstFinishSpeichernThenEnde", Field::FirstFinishTime, Route::SpeichernThenEnde},
                      Case{"FirstFinishRefresh", Field::FirstFinishTime, Route::RefreshAfterChange},
                      Case{"CourseLengthEnde", Field::CourseLength, Route::Ende},
                      Case{"CourseLengthNeu", Field::CourseLength, Route::Neu},
                      Case{"CourseLengthRefresh", Field::CourseLength, Route::RefreshAfterChange},
                      Case{"WeightingOtherWindow", Field::Weighting, Route::OtherWindowThenSpeichern},
                      Case{"WeightingOeffnen", Field::Weighting, Route::Oeffnen},
                      Case{"WeightingRefresh", Field::Weighting, Route::RefreshAfterChange},
                      Case{"DiscardableBoxEnde", Field::DiscardableBox, Route::Ende},
                      Case{"DiscardableBoxRefresh", Field::DiscardableBox, Route::RefreshAfterChange},
                      Case{"DefinitionGridOtherWindow", Field::DefinitionStartTime, Route::OtherWindowThenSpeichern},
                      Case{"DefinitionGridEnde", Field::DefinitionStartTime, Route::Ende},
                      Case{"DefinitionGridRefresh", Field::DefinitionStartTime, Route::RefreshAfterChange},
                      Case{"DefinitionGridSpeichernFromTheWindow", Field::DefinitionStartTime,
                           Route::SpeichernFromTheWindow}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused value is not lost either: it stays in its field, the commands that save stop with its
// message, and the officer who comes back is told.
TEST_F(TypedValueTest, ARefusedValueStopsSavingAndIsSaidWhenTheOfficerComesBack)
{
    TZRGWettfahrt* race = OpenRaceWindow();
    ASSERT_NE(race, nullptr);
    ClickTab(race->PageControl, race->TabSheetProtokoll);
    TRaceProtocolTab* protocol = race->TabSheetProtokoll;
    ClickInto(protocol->EditBahnl);
    officer::Type("4x");
    officer::ActivationComesBack(main.get());
    EXPECT_TRUE(ui.shown.isEmpty()) << "said in the window the officer turned to: " << ui.shown.join('\n').toStdString();
    EXPECT_EQ(ReadProtocolField(*Racefile, 1, TProtocolField::CourseLength), "");

    // "Ende" stops with the refusal, before its question; the program and the typed text stay.
    main->ActionEnde->trigger();
    ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('\n').toStdString();
    EXPECT_TRUE(ui.shown[0].contains(u"4x")) << ui.shown[0].toStdString();
    ASSERT_NE(Racefile, nullptr);
    EXPECT_EQ(protocol->EditBahnl->text(), "4x");
    ui.shown.clear();

    // Back in the race window after a change elsewhere: the text is still there, and said to be refused.
    officer::ChangeInAnotherWindow(race, [] {
        Racefile->Setkey(kStammdaten, QStringLiteral("wettfahrtwetter"), 2, 0, QStringLiteral("Regen"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.shown.isEmpty(); }, 2000)) << "the refusal was not said on return";
    EXPECT_EQ(protocol->EditBahnl->text(), "4x");
    EXPECT_EQ(QApplication::focusWidget(), protocol->EditBahnl);
    ui.shown.clear();

    // Corrected, it goes to the file like any other value.
    QTest::keyClick(protocol->EditBahnl, Qt::Key_Backspace);
    officer::ActivationComesBack(main.get());
    main->MenuItemSpeichern->trigger();
    EXPECT_EQ(Saved(Field::CourseLength), "4");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// The race definition window reads the file again when the officer comes back to it: the start set in
// the race window stays when the day is typed here.
TEST_F(TypedValueTest, TheRaceDefinitionShowsAStartSetInTheRaceWindowAndKeepsItWhenTheDayIsTyped)
{
    TZRGWettfahrtDef* definition = OpenDefinitionWindow();
    ASSERT_NE(definition, nullptr);
    TZRGWettfahrt* race = OpenRaceWindow();
    ASSERT_NE(race, nullptr);
    ClickTab(race->PageControl, race->TabSheetProtokoll);
    ClickInto(race->TabSheetProtokoll->EditStartTime);
    officer::TypeAndEnter("123000");
    ClickTab(race->PageControl, race->TabSheetOptionen);
    ClickInto(race->TabSheetOptionen->EditPunktefak);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    officer::TypeAndEnter("3");

    officer::ActivationComesBack(definition);
    QTableWidget* grid = definition->StringGridWettfahrtDaten;
    EXPECT_EQ(grid->item(0, ColStartZeit)->text(), "12:30:00");
    EXPECT_EQ(grid->item(0, ColGewichtung)->text(), "3");
    ClickCell(grid, 0, ColStartDatum);
    officer::TypeAndEnter("02062024");
    EXPECT_EQ(ReadProtocolField(*Racefile, 1, TProtocolField::Start), "2024-06-02 12:30:00");
    EXPECT_EQ(ReadProtocolField(*Racefile, 1, TProtocolField::Weighting), "3");
    main->MenuItemSpeichern->trigger();
    EXPECT_EQ(Saved(Field::StartTime), "2024-06-02 12:30:00");
    EXPECT_EQ(Saved(Field::Weighting), "3");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// Opened from the main window, each window has the focus in its first input field: what the officer types
// first lands there, never on a button a blank would press. (The race window puts it into its list of
// boats, where typed sail numbers go to its filter.)
TEST_F(TypedValueTest, EveryWindowOpensWithTheFocusInAnInputField)
{
    const struct {
        const char* name;
        QAction* TZRGMain::*action;
    } windows[] = {
        {"Stammdaten", &TZRGMain::ActionStammdaten},
        {"Gruppen", &TZRGMain::ActionGruppen},
        {"Wettfahrt Definition", &TZRGMain::MenuItemWettfahrtDefinition},
        {"Meldegeld", &TZRGMain::ActionMeldegeld},
        {"PickUp", &TZRGMain::ActionPickUp},
        {"Automatische Zuordnung", &TZRGMain::MenuItemAutoZuordnung},
        {"GPS Berechnung", &TZRGMain::MenuItemGPSBerechnung},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        (main.get()->*w.action)->trigger();
        QCoreApplication::processEvents();
        QWidget* opened = QApplication::activeWindow();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != main.get() && top->isVisible() && top->isWindow() && top->windowType() != Qt::Popup)
                opened = top;
        ASSERT_NE(opened, main.get());
        officer::ShowActive(opened);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(IsInputField(focus)) << focus->metaObject()->className() << " " << focus->objectName().toStdString();
        EXPECT_EQ(focus, FirstInputField(opened));
        opened->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        officer::ActivationComesBack(main.get());
    }
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

// The club name typed into the master data right after opening them goes into the club field whole: no
// blank presses "Wettfahrt Definition", no letter lands in a race's name.
TEST_F(TypedValueTest, MasterDataTakeTheClubNameTypedRightAfterOpening)
{
    main->ActionStammdaten->trigger();
    ASSERT_FALSE(ZRGStammdaten.isNull());
    officer::ShowActive(ZRGStammdaten.data());
    ZRGStammdaten->EditClub->clear();
    officer::Type("Union Yacht Club");
    EXPECT_EQ(ZRGStammdaten->EditClub->text(), "Union Yacht Club");
    EXPECT_EQ(Racefile->Getkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0), "Union Yacht Club");
    EXPECT_TRUE(ZRGWettfahrtDef.isNull());
    EXPECT_EQ(Racefile->Getkey(kStammdaten, QStringLiteral("wettfahrtname"), 1, 0), "Auftakt");
    ZRGStammdaten->close();
}
