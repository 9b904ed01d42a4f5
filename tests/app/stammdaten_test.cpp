/*
 * Drives the master data window on a real race file in a temporary folder. Open writes the file,
 * loads it, builds the window and activates it; the tests then operate its widgets through Type,
 * Choose and clicks and read the result back with Get. Announced changes are counted in refreshes
 * and messages collect in ui.shown. Open replaces the window pointer without deleting the old
 * window, so a test that opens twice must first delete the window and then reset rf. The short
 * date functions are tested apart, without a window.
 */
#include "app/stammdaten.h"
#include "app/zrg_stammdaten_window.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/enhedit.h"
#include "core/zrgsettings.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <gtest/gtest.h>
#include <memory>

namespace {

class StammdatenWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        // Fixes German conventions, so that typed numbers such as "1,5" do not depend on the
        // machine's locale.
        locale.SetLocale(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override
    {
        // The window works on *rf, so it goes here, before the members are destroyed. A test that
        // closed or deleted it sets the pointer to null, which makes this delete harmless.
        delete window;
        SetProgramFolder(QString());
    }
    LocaleGuard locale;

    // Opens `stammdaten` (lines of the STAMMDATEN section) plus `more` sections, and activates the window.
    void Open(const char* stammdaten, const char* more = "")
    {
        // The literals are UTF-8 but the file is ANSI. Within a value ÿ separates the first index
        // and þ the second: "YþN" is Y at 0,0 and N at 0,1, and "ÿÿÿÿÿFinale" is index 5.
        dir.write("regatta.zrg", ToAnsi(QStringLiteral("[STAMMDATEN]\r\n") + QString::fromUtf8(stammdaten)
                                        + QString::fromUtf8(more)));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        window = new TZRGStammdaten(*rf);
        // Connected before the activation, so a refresh announced while the fields are being
        // filled is counted too.
        QObject::connect(window, &TZRGStammdaten::masterDataChanged, [this] { ++refreshes; });
        window->FormActivate();
    }
    // Reads through Getkey, which supplies defaults; a test that needs to know whether a key is
    // really stored asks MemIniFile instead.
    QString Get(const QString& key, int idx1 = 0, int idx2 = 0) { return rf->Getkey(kStammdaten, key, idx1, idx2); }

    static void Type(QLineEdit* edit, const QString& text)
    {
        // setText does not emit textEdited, the signal Qt keeps for user input, so it is emitted
        // by hand afterwards, when the field already holds the new text.
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
    }
    static void Choose(QComboBox* combo, int index)
    {
        // Likewise, a change of index from code does not emit activated, so the user's choice is
        // completed by hand.
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    // A plain pointer because a closed window deletes itself; until then the fixture owns it.
    TZRGStammdaten* window = nullptr;
    int refreshes = 0;
};

} // namespace

TEST_F(StammdatenWindowTest, ActivationShowsStoredValuesAndWritesNothing)
{
    // Every value here used to be "corrected" by the fill: a day that is no date became today, the
    // unknown point system became "Bonuspunkt", the groups switch was forced back on, races were named.
    Open("ueberschrift=ÿ32.13.2024ÿ\r\n"
         "wertungssystem=High Point\r\n"
         "Zentral_Gruppen=N\r\n"
         "anzahl_wettfahrten=3\r\n"
         "Zentral_ZRGTyp=Klasse\r\n"
         "organisation=þ1ÿþWettfahrtleiterÿþAnnaÿþMaier\r\n"
         "wettfahrtleiter=Alter Text\r\n",
         "[G 1]\r\nName=Laser\r\n");
    // Saving gives a starting point with nothing unsaved, so a change reported below must come
    // from the activations that follow.
    rf->savefile();
    const QByteArray before = rf->MemIniFile.ToBytes();

    // Activated twice, so that a value altered by one fill and written by the next would show up
    // as well.
    window->FormActivate();
    window->FormActivate();

    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
    EXPECT_FALSE(rf->IsChanged());
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(ui.shown.isEmpty());
    // The day is no valid date and still appears as stored.
    EXPECT_EQ(window->DateErsterTag->text(), QStringLiteral("32.13.2024"));
    EXPECT_EQ(window->DateLetzterTag->text(), QString());
    EXPECT_EQ(window->ComboWertungssystem->currentText(), QStringLiteral("High Point"));
    // "High Point" is one of the six known names, so no extra entry is added for it.
    EXPECT_EQ(window->ComboWertungssystem->count(), 6);
    EXPECT_FALSE(window->CheckGruppen->isChecked());
    EXPECT_EQ(window->SpinWettfahrten->value(), 3);
    // The organisation value describes one person in four parts: 1, Wettfahrtleiter, Anna, Maier.
    // The old "wettfahrtleiter" text must not add a second row.
    EXPECT_EQ(window->RaceOfficials->table().count(), 1);
}

// "Landesverband" comes from the federation's data: it is shown, not typed, looks so and is no stop of Tab.
TEST_F(StammdatenWindowTest, LandesverbandIsShownAsAReadOnlyText)
{
    Open("Verband=OESV Salzburg\r\n");
    QLineEdit* field = window->EditLandesverband;
    EXPECT_EQ(field->text(), u"OESV Salzburg");
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_FALSE(field->hasFrame());
    // With the background of the window and no frame, the field looks like a label.
    EXPECT_EQ(field->palette().color(QPalette::Base), field->palette().color(QPalette::Window));
    EXPECT_FALSE(field->focusPolicy() & Qt::TabFocus);
}

TEST_F(StammdatenWindowTest, PointSystemListHoldsAllSixAndShowsAnUnknownNameAsItIs)
{
    Open("wertungssystem=Zurich-LC\r\n");
    ASSERT_EQ(window->ComboWertungssystem->count(), 6);
    EXPECT_EQ(window->ComboWertungssystem->currentIndex(), 3);
    EXPECT_EQ(window->ComboWertungssystem->itemText(5), QStringLiteral("High Point"));

    Choose(window->ComboWertungssystem, 5);
    EXPECT_EQ(Get("wertungssystem"), QStringLiteral("High Point"));
    Choose(window->ComboWertungssystem, 0);
    EXPECT_EQ(Get("wertungssystem"), QStringLiteral("Low-Point"));

    // Stored behind the window's back, so the list learns of the name only with the next
    // activation, which adds it as a seventh entry and leaves the key alone.
    rf->Setkey(kStammdaten, "wertungssystem", 0, 0, "Eigenbau");
    window->FormActivate();
    EXPECT_EQ(window->ComboWertungssystem->count(), 7);
    EXPECT_EQ(window->ComboWertungssystem->currentText(), QStringLiteral("Eigenbau"));
    EXPECT_EQ(Get("wertungssystem"), QStringLiteral("Eigenbau"));
}

TEST_F(StammdatenWindowTest, EachTextFieldWritesItsKeyAtOnce)
{
    Open("");
    const struct {
        QLineEdit* edit;
        const char* key;
        int idx1, idx2;
    } cases[] = {
        {window->EditClub, "yachtclub", 0, 0},
        {window->EditRegatta1, "regatta", 0, 0},
        {window->EditRegatta2, "regatta", 0, 1},
        {window->EditOeSVRegattaID, "regatta", 2, 0},
        {window->EditBeschreibung, "ausgesch_wf", 0, 0},
        {window->EditBootsklasse, "HeaderBoatType", 0, 0},
        {window->EditRanglistenpunkte, "Ranglistenpunkte", 0, 0},
        {window->EditKeyword, "StammdatenDataGruppensegeln", 1, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The fields get "1.5" to "8.5", so a value that lands in the wrong key is noticed. The
        // point keeps the text valid for the number key among them.
        const QString value = QStringLiteral("%1.5").arg(++n);
        Type(c.edit, value);
        EXPECT_EQ(Get(c.key, c.idx1, c.idx2), value) << c.key << " " << c.idx1 << "," << c.idx2;
    }
    EXPECT_EQ(Get("regatta", 0, 0), QStringLiteral("2.5")); // the neighbours of one key stay apart
    // Exactly one refresh per typed field, eight in all; checked before the next Type adds
    // another.
    EXPECT_EQ(refreshes, n);
    Type(window->EditRanglistenpunkte, "1,5"); // a number key keeps "." whatever the user typed
    EXPECT_EQ(Get("Ranglistenpunkte"), QStringLiteral("1.5"));
}

TEST_F(StammdatenWindowTest, EachSwitchWritesYOrN)
{
    // Groups start on and no [G n] section exists, so the groups switch can be turned off and on
    // again without being refused.
    Open("Zentral_Gruppen=Y\r\n");
    const struct {
        QCheckBox* TZRGStammdaten::*box;
        const char* key;
        int idx1, idx2;
    } cases[] = {
        {&TZRGStammdaten::CheckVorschoter, "Zentral_Vorschoter", 0, 0},
        {&TZRGStammdaten::CheckJahrgang, "Zentral_Jahrgang", 0, 0},
        {&TZRGStammdaten::CheckTeamwertung, "Zentral_Mannschaften", 0, 0},
        {&TZRGStammdaten::CheckPortal, "Zentral_VerbandID", 1, 0},
        {&TZRGStammdaten::CheckDNCA9, "DNCA9", 0, 0},
        {&TZRGStammdaten::CheckAssumeA9, "AssumeA9ifNotScored", 0, 0},
        {&TZRGStammdaten::CheckTeilnahmen, "keine teilnahmen Beschraenkung", 0, 0},
        {&TZRGStammdaten::CheckStreicher, "UserModifiedDiscards", 0, 0},
        {&TZRGStammdaten::CheckGruppensegeln, "StammdatenDataGruppensegeln", 0, 0},
        {&TZRGStammdaten::CheckTCF, "Zentral_TCFFunktionen", 0, 0},
        {&TZRGStammdaten::CheckORCClub, "WertungORC", 0, 0},
        {&TZRGStammdaten::CheckORCInt, "WertungIMS", 0, 0},
        {&TZRGStammdaten::CheckGruppen, "Zentral_Gruppen", 0, 0},
        {&TZRGStammdaten::CheckYardstick, "Zentral_YSZFunktionen", 0, 0},
    };
    for (const auto& c : cases) {
        QCheckBox* box = window->*(c.box);
        // The boxes start in different states, so the expected letters follow from the first one.
        // Two clicks check both letters and leave the box as it was.
        const bool was = box->isChecked();
        box->click();
        EXPECT_EQ(Get(c.key, c.idx1, c.idx2), was ? QStringLiteral("N") : QStringLiteral("Y")) << c.key;
        box->click();
        EXPECT_EQ(Get(c.key, c.idx1, c.idx2), was ? QStringLiteral("Y") : QStringLiteral("N")) << c.key;
    }

    // B.A.Z. is always written off, Catstick writes nothing.
    window->CheckBAZ->click();
    EXPECT_EQ(rf->MemIniFile.ReadString(kStammdaten, "Zentral_BAZFunktionen"), QString()); // "N" is its default
    const QByteArray before = rf->MemIniFile.ToBytes();
    window->CheckCatstick->click();
    EXPECT_EQ(rf->MemIniFile.ToBytes(), before);
}

TEST_F(StammdatenWindowTest, DateFormatAndRegattaTypeListsMapTheirStoredValues)
{
    const struct {
        // A missing format gives index 1, the German form, while an unknown one such as "mm/dd"
        // falls to index 0.
        const char* stored;
        int index;
    } formats[] = {{"DateFormat=yyyy-mm-dd\r\n", 0}, {"DateFormat=dd.mm.yyyy\r\n", 1}, {"", 1}, {"DateFormat=mm/dd\r\n", 0}};
    for (const auto& c : formats) {
        Open(c.stored);
        EXPECT_EQ(window->ComboDateFormat->currentIndex(), c.index) << c.stored;
        // Window first, then file: the next Open writes the same regatta.zrg again and needs both
        // gone.
        delete window;
        window = nullptr;
        rf.reset();
    }
    Open("Zentral_ZRGTyp=Klasse\r\n");
    EXPECT_EQ(window->ComboZRGTyp->currentIndex(), 1);
    Choose(window->ComboDateFormat, 0);
    EXPECT_EQ(Get("DateFormat"), QStringLiteral("yyyy-mm-dd"));
    Choose(window->ComboZRGTyp, 0);
    EXPECT_EQ(Get("Zentral_ZRGTyp"), QStringLiteral("Mixed"));
    EXPECT_FALSE(rf->NurKlassenwertungen());
}

TEST_F(StammdatenWindowTest, RaisingTheRaceCountNamesNewRacesAndRefreshesTheMainWindow)
{
    // Only race 5 has a name, and it lies beyond the current count of three.
    Open("anzahl_wettfahrten=3\r\nwettfahrtname=ÿÿÿÿÿFinale\r\n");
    window->SpinWettfahrten->stepUp();
    window->SpinWettfahrten->stepUp();

    EXPECT_EQ(Get("anzahl_wettfahrten"), QStringLiteral("5"));
    EXPECT_EQ(rf->AnzWf(), 5);
    EXPECT_GE(refreshes, 2);
    // Raising the count fills in the empty names, but race 5 keeps "Finale" instead of becoming
    // "5.Wettfahrt".
    EXPECT_EQ(Get("wettfahrtname", 1, 0), QStringLiteral("1.Wettfahrt"));
    EXPECT_EQ(Get("wettfahrtname", 4, 0), QStringLiteral("4.Wettfahrt"));
    EXPECT_EQ(Get("wettfahrtname", 5, 0), QStringLiteral("Finale"));

    // Lowering the count does not erase names: race 4 keeps its name although only two races are
    // left.
    window->SpinWettfahrten->setValue(2);
    EXPECT_EQ(rf->AnzWf(), 2);
    EXPECT_EQ(Get("wettfahrtname", 4, 0), QStringLiteral("4.Wettfahrt"));
}

TEST_F(StammdatenWindowTest, ClassOnlyRegattaSwitchesOffTheHandicapSystems)
{
    Open("Zentral_Gruppen=Y\r\nWertungORC=Y\r\nZentral_YSZFunktionen=Y\r\n");
    ASSERT_TRUE(window->CheckORCClub->isChecked());
    ASSERT_TRUE(window->CheckYardstick->isChecked());

    Choose(window->ComboZRGTyp, 1);
    EXPECT_TRUE(rf->NurKlassenwertungen());
    EXPECT_EQ(Get("WertungORC"), QStringLiteral("N"));
    EXPECT_EQ(Get("Zentral_YSZFunktionen"), QStringLiteral("N"));
    // isHidden is asked because the window itself is never shown here; isVisible would be false
    // for any box.
    EXPECT_TRUE(window->CheckORCClub->isHidden());
    EXPECT_TRUE(window->CheckYardstick->isHidden());
    EXPECT_GE(refreshes, 1);

    Choose(window->ComboZRGTyp, 0);
    EXPECT_FALSE(window->CheckYardstick->isHidden());
    // The way back offers the switch again but does not restore the tick, since "N" was written on
    // the way out.
    EXPECT_FALSE(window->CheckYardstick->isChecked());
    // TCF stays hidden although groups are on, because the choice of regatta type does not bring
    // it back.
    EXPECT_TRUE(window->CheckTCF->isHidden());
}

TEST_F(StammdatenWindowTest, GroupsSwitchStaysOnWhileGroupsExist)
{
    Open("Zentral_Gruppen=Y\r\n", "[G 1]\r\nName=Laser\r\n");
    // The click unticks the box; the window then ticks it again and says why, exactly once.
    window->CheckGruppen->click();
    EXPECT_TRUE(window->CheckGruppen->isChecked());
    EXPECT_EQ(Get("Zentral_Gruppen"), QStringLiteral("Y"));
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown.first(), StammdatenTexts::GruppenExist);
}

TEST_F(StammdatenWindowTest, FederationYardstickNeedsALogin)
{
    Open("");
    EXPECT_TRUE(window->CheckYardstickOesv->isHidden());
    delete window;
    window = nullptr;
    rf.reset();

    // The login makes the federation box available, while the N at 0,1 leaves it unticked.
    Open("OeSV_Account=user\r\nOeSV_PW=secret\r\nZentral_YSZFunktionen=YþN\r\n");
    EXPECT_FALSE(window->CheckYardstickOesv->isHidden());
    EXPECT_FALSE(window->CheckYardstickOesv->isChecked());
    window->CheckYardstickOesv->click();
    EXPECT_EQ(Get("Zentral_YSZFunktionen", 0, 1), QStringLiteral("Y"));
    EXPECT_EQ(Get("Zentral_YSZFunktionen", 0, 0), QStringLiteral("Y"));
    // Ticking the federation box also sets this key of another settings group, so the two have to
    // change together.
    EXPECT_EQ(Get("DiaDataYachtsDiologSettings", 9, 1), QStringLiteral("Y"));
    EXPECT_TRUE(ui.shown.isEmpty());

    window->CheckYardstick->click(); // off
    window->CheckYardstick->click(); // on again, with the federation's yardstick on too
    // Two clicks but one message: the hint belongs to ticking Yardstick while the federation box
    // is on, not to unticking it.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown.first(), StammdatenTexts::YardstickHint);
    EXPECT_TRUE(window->CheckYardstickOesv->isChecked());
}

TEST_F(StammdatenWindowTest, PickingADayWritesItInTheShortDateFormat)
{
    // The first day holds text that is no date; picking a day has to replace it all the same.
    Open("ueberschrift=ÿkaputtÿ\r\n");
    window->DateErsterTag->PickDate(QDate(2025, 7, 5));
    window->DateLetzterTag->PickDate(QDate(2025, 7, 6));
    EXPECT_EQ(Get("ueberschrift", 1, 0), QStringLiteral("05.07.2025"));
    EXPECT_EQ(Get("ueberschrift", 2, 0), QStringLiteral("06.07.2025"));
    EXPECT_EQ(refreshes, 2);
}

TEST(ShortDateTest, GermanWhateverTheDesktopAndTheUsualStoredFormsRead)
{
    // Under the US locale "7/5/2025" reads as 5 July, month first, while the dotted and ISO forms
    // keep their own order and written text stays German.
    const LocaleGuard locale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ShortDateText(QDate(2025, 7, 5)), QStringLiteral("05.07.2025"));
    const struct {
        const char* text;
        QDate date;
    } cases[] = {{"7/5/2025", QDate(2025, 7, 5)},  {"05.07.2025", QDate(2025, 7, 5)}, {"5.7.2025", QDate(2025, 7, 5)},
                 {"2025-07-05", QDate(2025, 7, 5)}, {" 05.07.2025 ", QDate(2025, 7, 5)}, {"32.13.2024", QDate()},
                 {"", QDate()},                    {"morgen", QDate()}};
    // Text that is no date must give a null QDate; blanks around a date are ignored.
    for (const auto& c : cases)
        EXPECT_EQ(ReadShortDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

TEST_F(StammdatenWindowTest, ClosingKeepsTheSplitterPositions)
{
    Open("");
    // The splitter gets its real width only once the window is shown and laid out.
    window->show();
    window->SplitterSpalten->setSizes({420, 600});
    // Read back instead of expecting 420, because the splitter fits the requested sizes to the
    // width it has.
    const int left = window->SplitterSpalten->sizes().first();
    window->close(); // deletes itself once control is back in the event loop
    // The window is about to delete itself, so TearDown must not delete it again.
    window = nullptr;
    // No event loop runs in the test, and Qt handles deferred deletes outside one only when they
    // are asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ZrgSettings settings;
    EXPECT_EQ(settings.ReadInteger("ZRG_Stamm", "oben", 0), left);
    EXPECT_GT(settings.ReadInteger("ZRG_Stamm", "unten", 0), 0);
}

TEST_F(StammdatenWindowTest, ButtonsOfWindowsNotGivenStayDisabled)
{
    Open("");
    EXPECT_FALSE(window->ButtonOeSV->isEnabled());
    EXPECT_FALSE(window->ButtonRMS->isEnabled());
    int opened = 0;
    TStammdatenLinks links;
    // Only this link is given; its button becomes usable while the one for OeSV stays disabled, so
    // no button leads nowhere.
    links.Meldegeld = [&] { ++opened; };
    window->SetLinks(links);
    EXPECT_TRUE(window->ButtonMeldegeld->isEnabled());
    EXPECT_FALSE(window->ButtonOeSV->isEnabled());
    // Makes a change just before the button is clicked, so that the click has something to flush.
    Type(window->EditClub, "YCA");
    window->ButtonMeldegeld->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush()); // the other window sees the working copy up to date
}
