// The entry list's searches in reference data, driven through the real search windows: the IRC
// certificate search and the yardstick table, each taking what was chosen into the shown entry.

#include "entries/meldungdetail.h"
#include "entries/zrg_meldeliste.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "gui/enhedit.h"
#include "gui/modaldialogs.h"
#include "core/zrgsettings.h"
#include "imports/zrg_ircsearch.h"
#include "imports/zrg_yardstick.h"
#include "support/programopeners.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// BoatName, SailNo, CertNo, ValidDate, CertYear, TCC, E, ShortHanded, NonSpi, then the rest.
QByteArray IrcLine(const char* boat, const char* sail, const char* cert, const char* tcc)
{
    // Fields are joined without quoting, so no argument may contain a comma. The values follow the
    // column order of the header written in SetUp: tcc lands in the sixth column, and the 1.010
    // and 0.990 after the 0 fall under ShortHanded and NonSpi.
    return QByteArray(boat) + ',' + sail + ',' + cert + ",2024-12-31,2024," + tcc
           + ",0,1.010,0.990,6,1,150,10.5,3.2,1.9,3,2024-01-01,2010,UK,0,0,0,A\r\n";
}

// Fixture that puts reference data, a race file with two entries and a shown entry list into a
// temporary program folder. Tests pick an entry with ShowEntry, install a callback that operates
// the search window, click the search button and then compare the stored keys with the editor
// fields.
class EntryListLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is global state, so it is set before the race file and the window are
        // built and put back in TearDown.
        SetProgramFolder(dir.path());
        // The three certificates are graded against entry M 1, GBR 1234: Blitz has the equal sail
        // number written with a hyphen, Donner has 12345, which contains 1234, and Wind shares
        // neither number nor name.
        dir.write("irc.csv", "BoatName,SailNo,CertNo,ValidDate,CertYear,TCC,E,ShortHanded,NonSpi,Crew,HullFactor,DLR,LOA,"
                             "Beam,Draft,Headsails,SeriesDate,AgeDate,Racingarea,SSSBaseValue,STIX,AVS,Category\r\n"
                                 + IrcLine("Blitz", "GBR-1234", "12345", "1.025")
                                 + IrcLine("Donner", "GBR 12345", "777", "0.981")
                                 + IrcLine("Wind", "GER 55", "888", "1.102"));
        dir.write("zrg.ini", ToAnsi("[OSTRELNG]\r\nZRG_IRCFile=" + dir.file("irc.csv") + "\r\n"));
        QDir(dir.path()).mkpath("yardstick");
        // Two of the three classes contain "opti", under different keywords, so a search can
        // return more than one row and the order of the hits can be checked.
        dir.write("yardstick/Ostrelngystdb.csv", "Yst2024;Laser Standard;113;;;\r\nYst2024;Optimist;165;\r\n"
                                                 "Bodensee;Optimist Jugend;160;\r\n");
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey("STAMMDATEN", "Zentral_IRCFunktionen", 0, 0, "Y");
        rf->Setkey("STAMMDATEN", "Zentral_YSZFunktionen", 0, 0, "Y");
        rf->Setkey("STAMMDATEN", "DiaDataYachtsDiologSettings", 9, 1, "Y"); // the boat column
        // The IDs are handed out in creation order, so Blitz becomes M 1 and Zora M 2. The tests
        // name these IDs directly, and entries created later continue with M 3.
        const char* entries[][3] = {{"GBR", "1234", "Blitz"}, {"AUT", "9", "Zora"}};
        for (const auto& e : entries) {
            const QString id = rf->NewMeldungID();
            rf->Setkey(id, "Nation", 0, 0, e[0]);
            rf->Setkey(id, "Segelnr", 0, 0, e[1]);
            rf->Setkey(id, "Bootsname", 0, 0, e[2]);
        }
        rf->flushfile();
        window = std::make_unique<TZRGMeldeliste>(*rf);
        SetProgramOpeners(*window, *rf);
        // Counts the calls to the main window's refresh hook, so a test can tell that an import
        // told the rest of the program about it.
        window->RefreshMainWindow = [this] { ++mainRefreshes; };
        window->show();
        QCoreApplication::processEvents();
        window->RefreshFromRaceFile();
    }
    void TearDown() override
    {
        // The window works on the race file by reference, so it goes first. The runner is cleared
        // next because its lambda captures locals of the finished test.
        window.reset();
        SetModalRunner({});
        // No event loop runs here, and Qt holds back deferred deletions until one does, so objects
        // released with deleteLater are destroyed explicitly while the program folder is still
        // set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    // Clicks the list row of entry `ID`, as the user picks the entry to edit.
    void ShowEntry(const QString& ID)
    {
        const int row = window->ListRowOfEntry(ID);
        // A fatal assertion in a helper leaves just the helper; the calling test carries on with
        // whatever entry was shown before.
        ASSERT_GE(row, 0);
        QListWidget* list = window->ListBox;
        // Item views receive mouse events on their viewport, and visualItemRect gives coordinates
        // relative to it, so the click has to be sent there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(window->rechteMeldeID, ID);
    }
    // Passing Qt::ControlModifier adds the row to the selection; without it a click replaces what
    // was selected.
    void ClickRow(QTreeWidget* tree, int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    void ClickRow(QListWidget* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    TMeldungDetailEditor& Editor() { return *window->DetailEditor(); }
    QString Key(const QString& ID, const char* key, int sub = 0) { return rf->Getkey(ID, key, 0, sub); }

    // Members are destroyed in reverse order, so the window goes before the race file, and the
    // race file before the ui and the folder it was given.
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGMeldeliste> window;
    int mainRefreshes = 0;
};

TEST_F(EntryListLookupTest, IrcSearchStartsFromTheEntryAndStoresTheChosenCertificateInIt)
{
    ShowEntry("M 1");
    Editor().PageControlTlnDaten->setCurrentWidget(Editor().TabSheetIRC);
    ASSERT_TRUE(Editor().SpeedButtonMessbriefSuchenIRC->isVisible());
    ASSERT_TRUE(Editor().SpeedButtonMessbriefSuchenIRC->isEnabled());
    QStringList presets, listed;
    // The runner stands in for the blocking modal loop: it receives the dialog, plays the user's
    // part and returns the result code the caller would have got. It has to be installed before
    // the click that opens the dialog.
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGIRCSearch*>(&dialog);
        if (!w)
            return int(QDialog::Rejected);
        // The dialog has to be shown and its events processed first, since the clicks below depend
        // on the laid-out positions of the rows.
        w->show();
        QCoreApplication::processEvents();
        presets = {w->EditCertno->text(), w->EditSailno->text(), w->EditBoatname->text()};
        QTest::mouseClick(w->BitBtnSearch, Qt::LeftButton);
        // Column 2 holds the boat name. Row 0 is already a certificate in this result, whereas the
        // full list in the next test starts with a header line.
        for (int row = 0; row < w->ListViewCertificateSearch->topLevelItemCount(); ++row)
            listed.append(w->ListViewCertificateSearch->topLevelItem(row)->text(2));
        ClickRow(w->ListViewCertificateSearch, 0);
        QTest::mouseClick(w->BitBtnApply, Qt::LeftButton);
        return w->result();
    });
    QTest::mouseClick(Editor().SpeedButtonMessbriefSuchenIRC, Qt::LeftButton);
    // The sail number preset is nation, space and number, "GBR 1234", and it still finds the
    // certificate written "GBR-1234". No certificate is stored yet, so that field starts empty.
    EXPECT_EQ(presets, (QStringList{"", "GBR 1234", "Blitz"}));
    // The equal sail number first, then the one that contains it; the boat name finds no other.
    EXPECT_EQ(listed, (QStringList{"Blitz", "Donner"}));
    EXPECT_EQ(Key("M 1", "IRCbrief_CertNo"), "12345");
    EXPECT_EQ(Key("M 1", "IRCbrief_TCC"), "1.025");
    // The certificate's own spelling is stored beside the entry's Segelnr and does not replace it.
    EXPECT_EQ(Key("M 1", "IRCbrief_SailNo"), "GBR-1234");
    EXPECT_EQ(Key("M 1", "Segelnr"), "1234"); // the entry's own sail number stays
    EXPECT_EQ(Editor().EditIRCTCC->text(), "1.025");
    EXPECT_EQ(Editor().EditIRCCertNo->text(), "12345");
    EXPECT_EQ(window->ListBox->count(), 2);
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();

    // The next search starts from the stored certificate; closing it stores nothing.
    QString certPreset;
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGIRCSearch*>(&dialog);
        certPreset = w ? w->EditCertno->text() : QString();
        if (w) {
            w->show();
            QTest::mouseClick(w->BitBtnClearSearch, Qt::LeftButton);
            // A row is clicked before cancelling, so the unchanged TCC below shows that leaving
            // through BitBtnAbbruch discards the choice.
            ClickRow(w->ListViewCertificateSearch, 3);
            QTest::mouseClick(w->BitBtnAbbruch, Qt::LeftButton);
        }
        return w ? w->result() : int(QDialog::Rejected);
    });
    QTest::mouseClick(Editor().SpeedButtonMessbriefSuchenIRC, Qt::LeftButton);
    EXPECT_EQ(certPreset, "12345");
    EXPECT_EQ(Key("M 1", "IRCbrief_TCC"), "1.025");
    EXPECT_TRUE(ZRGIRCSearch.isNull()); // freed after each use
}

TEST_F(EntryListLookupTest, ThreeChosenCertificatesFillTheEntryAndBecomeTwoNewEntries)
{
    ShowEntry("M 2");
    Editor().PageControlTlnDaten->setCurrentWidget(Editor().TabSheetIRC);
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGIRCSearch*>(&dialog);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        QCoreApplication::processEvents();
        QTest::mouseClick(w->BitBtnAll, Qt::LeftButton);
        EXPECT_EQ(w->ListViewCertificateSearch->topLevelItemCount(), 4); // the header line too
        // Row 0 is the header line, so rows 1 to 3 are Blitz, Donner and Wind. They are clicked in
        // the order 3, 1, 2 so that click order and list order give different results: the shown
        // entry must get Blitz although Wind was clicked first.
        ClickRow(w->ListViewCertificateSearch, 3);
        ClickRow(w->ListViewCertificateSearch, 1, Qt::ControlModifier);
        ClickRow(w->ListViewCertificateSearch, 2, Qt::ControlModifier);
        QTest::mouseClick(w->BitBtnApply, Qt::LeftButton);
        return w->result();
    });
    // The answer is queued before the click because the question is asked while the click is still
    // being handled.
    ui.answers = {CoreUi::Answer::Yes};
    const int refreshesBefore = mainRefreshes;
    QTest::mouseClick(Editor().SpeedButtonMessbriefSuchenIRC, Qt::LeftButton);
    // Fatal on purpose: the next line indexes the first message.
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith("Import multiple selections?"));
    // The first in list order goes into the shown entry, which keeps its own identity.
    EXPECT_EQ(Key("M 2", "IRCbrief_BoatName"), "Blitz");
    EXPECT_EQ(Key("M 2", "IRCbrief_TCC"), "1.025");
    EXPECT_EQ(Key("M 2", "Bootsname"), "Zora");
    EXPECT_EQ(Editor().EditIRCBoatName->text(), "Blitz");
    // The two others are new entries with the yacht's identity from the certificate.
    EXPECT_EQ(Key("M 3", "IRCbrief_TCC"), "0.981");
    EXPECT_EQ(Key("M 3", "Bootsname"), "Donner");
    EXPECT_EQ(Key("M 4", "IRCbrief_TCC"), "1.102");
    // The certificate's "GER 55" is taken apart for a new entry; the number alone goes into
    // Segelnr.
    EXPECT_EQ(Key("M 4", "Segelnr"), "55");
    EXPECT_EQ(window->ListBox->count(), 4);
    EXPECT_GE(window->ListRowOfEntry("M 4"), 0);
    EXPECT_EQ(window->rechteMeldeID, "M 2");
    EXPECT_GT(mainRefreshes, refreshesBefore);
}

TEST_F(EntryListLookupTest, YardstickSearchHandsTheChosenClassAndNumberToTheEntry)
{
    ShowEntry("M 2");
    ASSERT_TRUE(Editor().ButtonSuchenYSZ->isVisible());
    ASSERT_TRUE(Editor().ButtonSuchenYSZ->isEnabled());
    QStringList found;
    QString searchPreset;
    // QPointer does not own the dialog and turns null when it is destroyed, which lets the end of
    // the test check both its identity and its lifetime.
    QList<QPointer<TZRGYardstick>> used;
    window->RunYardstickDialog = [&](TZRGYardstick& w) {
        used.append(&w);
        w.show();
        QCoreApplication::processEvents();
        searchPreset = w.EditSuchen->text();
        // keyClicks inserts into the existing text, so the field is emptied to make the search
        // independent of any preset.
        w.EditSuchen->clear();
        QTest::keyClicks(w.EditSuchen, "opti");
        // Sorted by class, "Optimist" comes before "Optimist Jugend"; by keyword, "Bodensee" would
        // come before "Yst2024" and turn the two hits round.
        w.ComboBoxSort->setCurrentIndex(1); // "Bootsklasse"
        QTest::mouseClick(w.ButtonSuchen, Qt::LeftButton);
        found.clear();
        for (int row = 0; row < w.ListBoxSuchen->count(); ++row)
            found.append(w.ListBoxSuchen->item(row)->text());
        // Row 0 is the heading, so row 2 is the second hit, "Bodensee;Optimist Jugend;160;". Its
        // second field becomes the class and its third the yardstick number.
        ClickRow(w.ListBoxSuchen, 2);
        QTest::mouseClick(w.BitBtnOK, Qt::LeftButton);
        return w.result();
    };
    QTest::mouseClick(Editor().ButtonSuchenYSZ, Qt::LeftButton);
    EXPECT_EQ(searchPreset, ""); // the entry has no class yet
    EXPECT_EQ(found, (QStringList{QString::fromUtf8("Schlüsselwort;Bootsklasse;Yardstick;Bootsname;Bemerkung;Segelnr"),
                                  "Yst2024;Optimist;165;", "Bodensee;Optimist Jugend;160;"}));
    EXPECT_EQ(Key("M 2", "Bootsklasse"), "Optimist Jugend");
    EXPECT_EQ(Key("M 2", "Yardstick"), "160");
    EXPECT_EQ(Editor().EditClass->text(), "Optimist Jugend");
    EXPECT_EQ(Editor().EditYSZ->text(), "160");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();

    // With a class the search starts from it; "Übernehmen" on the heading row hands nothing over.
    window->RunYardstickDialog = [&](TZRGYardstick& w) {
        used.append(&w);
        w.show();
        QCoreApplication::processEvents();
        searchPreset = w.EditSuchen->text();
        ClickRow(w.ListBoxSuchen, 0);
        QTest::mouseClick(w.BitBtnOK, Qt::LeftButton);
        return w.result();
    };
    QTest::mouseClick(Editor().ButtonSuchenYSZ, Qt::LeftButton);
    EXPECT_EQ(searchPreset, "Optimist Jugend");
    EXPECT_EQ(Key("M 2", "Bootsklasse"), "Optimist Jugend");
    EXPECT_EQ(Key("M 2", "Yardstick"), "160");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();

    // The table is kept for the next search, and goes with the entry list, whose race file it reads.
    ASSERT_EQ(used.size(), 2);
    EXPECT_EQ(used[0], used[1]);
    window.reset();
    EXPECT_TRUE(used[0].isNull());
}

TEST_F(EntryListLookupTest, TheEntryListsYardstickTableDownloadsTheFederationListAndHandsItOver)
{
    rf->Setkey("STAMMDATEN", "OeSV_Account", 0, 0, "verein");
    rf->Setkey("STAMMDATEN", "OeSV_PW", 0, 0, "geheim");
    QString askedUser;
    // Replaces the openers from SetUp with ones whose download is answered locally. The done
    // callback runs before the function returns, so the whole import happens inside the button
    // click and the returned handle is an empty one.
    SetProgramOpeners(*window, *rf, [&](const QString& user, const QString&, TYardstickDownloadDone done) {
        askedUser = user;
        done(0, QString(), {{"Korsar", 105, 104}, {"Pirat", 113, 112}});
        return TSoapCallHandle();
    });
    ShowEntry("M 1");
    bool downloadEnabled = false;
    window->RunYardstickDialog = [&](TZRGYardstick& w) {
        w.show();
        QCoreApplication::processEvents();
        w.PageControl->setCurrentWidget(w.TabSheetOeSV);
        downloadEnabled = w.SpeedButton2->isEnabled();
        // Both answers must be in place before the click, since the download completes within it.
        ui.answers = {CoreUi::Answer::Yes, CoreUi::Answer::Yes};
        QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
        // The import ends on the search page.
        EXPECT_EQ(w.PageControl->currentWidget(), w.TabSheetSuchen);
        QTest::keyClicks(w.EditSuchen, "pirat");
        QTest::mouseClick(w.ButtonSuchen, Qt::LeftButton);
        // The heading plus the one hit, which is why row 1 is clicked next.
        EXPECT_EQ(w.ListBoxSuchen->count(), 2);
        ClickRow(w.ListBoxSuchen, 1);
        QTest::mouseClick(w.BitBtnOK, Qt::LeftButton);
        return w.result();
    };
    QTest::mouseClick(Editor().ButtonSuchenYSZ, Qt::LeftButton);
    EXPECT_TRUE(downloadEnabled);
    EXPECT_EQ(askedUser, "verein");
    // The import also writes the class to the table file. Of the two figures delivered for Pirat,
    // 113 and 112, the first is the one stored and later handed to the entry.
    EXPECT_TRUE(dir.read("yardstick/Ostrelngystdb.csv").contains(";Pirat;113\r\n"));
    EXPECT_EQ(Key("M 1", "Bootsklasse"), "Pirat");
    EXPECT_EQ(Key("M 1", "Yardstick"), "113");
}

} // namespace
