/*
 * Drives the main window's dialogs for the club address, the program information, the language and
 * the font size, and checks what each leaves in the settings, the race file and the main window. A
 * test first installs a script, then triggers the action or button that opens the dialog; the
 * runner shows the dialog, lets the script act in it and closes it before the trigger returns, so
 * results can be checked on the next line. Messages and opened addresses are recorded instead of
 * reaching the desktop. These hooks are global, so the fixture takes them out again after each
 * test.
 */
#include "app/dialogrunner.h"
#include "app/zrg_main.h"
#include "app/zrg_shelldialogs.h"
#include "app/zrg_stammdaten_window.h"
#include "app/zrg_vereinsdaten.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "gui/urlopener.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "support/taborder.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The club name here is what the address dialog is expected to show at each opening, whatever was
// typed there before.
const QByteArray kShellDialogsRegatta = "[STAMMDATEN]\r\nregatta=Herbstpreis\r\nyachtclub=Union Yacht Club Attersee\r\n\r\n"
                                        "[FormatConversions]\r\nClassAndParticipationAssignments=DONE\r\n"
                                        "CertificatesIMSORCunificationV2=DONE\r\n\r\n";

// A main window over a small regatta; modal dialogs run through a script.
class ShellDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The race file has to be on disk before the main window is built, which is given its
        // path.
        dir.write(QStringLiteral("Cup.zrg"), kShellDialogsRegatta);
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
        SetDialogUi(&ui);
        // Records the address and answers with `browser`, so a test can play a system that has no
        // program for it.
        SetUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return browser;
        });
    }
    void TearDown() override
    {
        // The runner and the opener hold `this`, and the dialogs' interface is a member; all three
        // hooks must go before the fixture does, or the next test would call into a dead object.
        SetDialogRunner({});
        SetDialogUi(nullptr);
        SetUrlOpener({});
        // Goes before the main window. In tests that never opened it the pointer is null and the
        // delete does nothing.
        delete ZRGStammdaten.data();
        main.reset();
        // No event loop runs here, so objects waiting for a deferred delete are removed by hand,
        // while the program folder is still set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
        // The language test changes this global; each test is to start from the first language.
        LanguageIndex = 0;
    }
    // The next modal dialog: shown, `user` acts in it, then closed with the close box.
    template <class Dialog>
    void Script(std::function<void(Dialog&)> user)
    {
        // The runner stays installed until the next Script() or TearDown(), so it holds its own
        // copy of `user`. An unexpected dialog type fails the test but is still closed, so that
        // the caller goes on.
        SetDialogRunner([this, user](QDialog& dialog) {
            ++runs;
            dialog.show();
            auto* typed = qobject_cast<Dialog*>(&dialog);
            EXPECT_NE(typed, nullptr);
            if (typed)
                user(*typed);
            // A script that pressed a closing button has already hidden the dialog; its result is
            // then left as that button set it.
            if (dialog.isVisible())
                dialog.close();
            return dialog.result();
        });
    }
    QString Ini(const char* section, const char* key) { return ZrgSettings().ReadString(section, key, "<none>"); }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
    QList<QUrl> opened;
    bool browser = true;
    // Counts dialogs since the fixture was made, to show that one click or action opened just one.
    int runs = 0;
};

} // namespace

TEST_F(ShellDialogsTest, ClubAddressRoundTripsCommasAndLeavesTheRegattaClubAlone)
{
    main->ActionStammdaten->trigger();
    ASSERT_TRUE(ZRGStammdaten);
    ASSERT_TRUE(ZRGStammdaten->ButtonClub->isEnabled());
    Script<TzrgDatenVerein>([](TzrgDatenVerein& d) {
        EXPECT_EQ(d.EditVerein->text(), "Union Yacht Club Attersee");
        EXPECT_EQ(d.Field("Str")->text(), ""); // no section yet
        d.Field("Str")->setFocus();
        QTest::keyClicks(d.Field("Str"), "Seestrasse 1, Hof links");
        d.EditVerein->selectAll();
        QTest::keyClicks(d.EditVerein, "UYCA, Sektion Jugend");
    });
    QTest::mouseClick(ZRGStammdaten->ButtonClub, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // Fields left empty are stored too, so each key has to exist after the first closing.
    for (const QString& key : Vereinsdaten::Keys)
        EXPECT_NE(Ini("Vereinsdaten", key.toLatin1().constData()), "<none>") << key.toStdString();
    EXPECT_EQ(Ini("Vereinsdaten", "Str"), "Seestrasse 1, Hof links");
    EXPECT_EQ(Ini("Vereinsdaten", "Verein"), "UYCA, Sektion Jugend");
    // The name typed in the dialog goes to the settings only; the race file keeps its own.
    EXPECT_EQ(Racefile->Getkey("STAMMDATEN", "yachtclub", 0, 0), "Union Yacht Club Attersee");

    // Shown again: the address as stored, the club name from the regatta again.
    Script<TzrgDatenVerein>([](TzrgDatenVerein& d) {
        EXPECT_EQ(d.Field("Str")->text(), "Seestrasse 1, Hof links");
        EXPECT_EQ(d.EditVerein->text(), "Union Yacht Club Attersee");
    });
    QTest::mouseClick(ZRGStammdaten->ButtonClub, Qt::LeftButton);
    // Closing the untouched dialog stores the name it showed, so the regatta's club replaces
    // "UYCA, Sektion Jugend" while the street stays.
    EXPECT_EQ(Ini("Vereinsdaten", "Verein"), "Union Yacht Club Attersee");
    EXPECT_EQ(Ini("Vereinsdaten", "Str"), "Seestrasse 1, Hof links");
    EXPECT_TRUE(ui.shown.isEmpty());
}

// Tab walks the club's address as it stands on the screen, from the club name down to the fax.
TEST_F(ShellDialogsTest, ClubAddressTabsInScreenOrder)
{
    main->ActionStammdaten->trigger();
    ASSERT_TRUE(ZRGStammdaten);
    QStringList visited;
    Script<TzrgDatenVerein>([&](TzrgDatenVerein& d) {
        ExpectTabOrderInReadingOrder(&d);
        d.EditVerein->setFocus();
        // One round per field: the field in focus is noted, then Tab is pressed. A stop outside
        // these fields uses up a round without adding a key, so the list would come out short.
        for (int i = 0; i < int(Vereinsdaten::Keys.size()); ++i) {
            for (const QString& key : Vereinsdaten::Keys)
                if (d.Field(key) == QApplication::focusWidget())
                    visited.append(key);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    });
    QTest::mouseClick(ZRGStammdaten->ButtonClub, Qt::LeftButton);
    EXPECT_EQ(visited, QStringList({"Verein", "c_o", "Str", "PlzOrt", "Land", "Mail", "Internet", "Tel", "Fax"}));
}

TEST_F(ShellDialogsTest, MainAndMasterDataWindowsTabInReadingOrder)
{
    main->show();
    ExpectTabOrderInReadingOrder(main.get());
    main->ActionStammdaten->trigger();
    ASSERT_TRUE(ZRGStammdaten);
    ExpectTabOrderInReadingOrder(ZRGStammdaten);
}

TEST_F(ShellDialogsTest, AboutBoxLinksOpenAddressesAndNothingElseWithoutHandler)
{
    // The order of the actions fixes the indexes checked below: mail, web, icon, German licence,
    // English licence. The links emit only "#", so the addresses must come from the dialog's side.
    Script<TZRG_AboutBox>([this](TZRG_AboutBox& d) {
        Q_EMIT d.LabelMail->linkActivated("#");
        Q_EMIT d.LabelWeb->linkActivated("#");
        QTest::mouseClick(d.ProgramIcon, Qt::LeftButton);
        QTest::mouseClick(d.ButtonLizenzDeutsch, Qt::LeftButton);
        // Only the last button meets a failing opener; its address is still recorded, and no
        // message may follow.
        browser = false;
        QTest::mouseClick(d.ButtonLicenceEnglish, Qt::LeftButton);
    });
    ASSERT_TRUE(main->ActionInfo->isEnabled());
    main->ActionInfo->trigger();
    ASSERT_EQ(opened.size(), 5);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(opened[0].path(), AboutTexte::SupportMail);
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("subject"), "Support OstrelNG");
    EXPECT_EQ(opened[1], QUrl(AboutTexte::WebAddress));
    EXPECT_EQ(opened[2], QUrl(AboutTexte::WebAddress));
    // The folder is joined without a separator, so dir.path() has to end in one.
    EXPECT_EQ(opened[3], QUrl::fromLocalFile(dir.path() + "documentation/LicenceAgreementGerman.rtf"));
    EXPECT_EQ(opened[4], QUrl::fromLocalFile(dir.path() + "documentation/LicenceAgreementEnglish.rtf"));
    EXPECT_TRUE(ui.shown.isEmpty()); // no handler: nothing shown either
}

TEST_F(ShellDialogsTest, LanguageChoiceIsTakenHoweverTheDialogCloses)
{
    // Closed with OK: the message first, then the choice.
    Script<TzrgFormSprachen>([](TzrgFormSprachen& d) {
        EXPECT_EQ(d.ItemIndex(), 0);
        QTest::mouseClick(d.RadioGroupSprache->button(1), Qt::LeftButton);
        QTest::mouseClick(d.ButtonOK, Qt::LeftButton);
    });
    main->ActionAuswaehlen->trigger();
    EXPECT_EQ(ui.shown, QStringList({TranslationMessage()}));
    EXPECT_TRUE(TranslationMessage().contains("Danke!\rEN: "));
    EXPECT_EQ(LanguageIndex, 1);
    EXPECT_EQ(Ini("Language", "Select"), "1");

    // Closed otherwise: the choice is taken all the same, without the message.
    ui.shown.clear();
    // Starts from language 1, left by the first half, so going back to 0 is a real change. The
    // script presses no button to close; the runner's close() ends the dialog.
    Script<TzrgFormSprachen>([](TzrgFormSprachen& d) {
        EXPECT_EQ(d.ItemIndex(), 1);
        QTest::mouseClick(d.RadioGroupSprache->button(0), Qt::LeftButton);
    });
    main->ActionAuswaehlen->trigger();
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_EQ(LanguageIndex, 0);
    EXPECT_EQ(Ini("Language", "Select"), "0");
}

TEST_F(ShellDialogsTest, FontSizeSliderPreviewsAndTheMainWindowTakesTheLastPosition)
{
    // Gives the slider a known start: 9 points, its position 2.
    dir.write("zrg.ini", "[FontSize]\r\nFaktor=9\r\n");
    Script<TZRGScale>([](TZRGScale& d) {
        EXPECT_EQ(d.TrackBar->value(), 2);
        EXPECT_EQ(d.LabelSchrift->font().pointSize(), 9);
        d.TrackBar->setFocus();
        QTest::keyClick(d.TrackBar, Qt::Key_End);
        EXPECT_EQ(d.LabelSchrift->font().pointSize(), 18);
        QTest::keyClick(d.TrackBar, Qt::Key_Home);
        EXPECT_EQ(d.LabelSchrift->font().pointSize(), 7);
        // From Home at 7 points one step right gives 9; the two further steps below reach 14, the
        // size then expected in the main window and under "Faktor".
        QTest::keyClick(d.TrackBar, Qt::Key_Right);
        EXPECT_EQ(d.LabelSchrift->font().pointSize(), 9); // back where it started
        QTest::keyClick(d.TrackBar, Qt::Key_Right);
        QTest::keyClick(d.TrackBar, Qt::Key_Right);
        QTest::mouseClick(d.ButtonSchliessen, Qt::LeftButton);
    });
    main->ActionAnsicht->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(FormFontSize(main.get()), 14);
    EXPECT_EQ(Ini("FontSize", "Faktor"), "14");
}
