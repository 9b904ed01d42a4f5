#include "view/zrg_view.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "view/browsercontrol.h"
#include "view/listgenerator.h"
#include "view/viewsettings.h"
#include "view/zrg_selectwf.h"
#include "view/zrg_viewfiles.h"

#include "browsertests.h"
#include "fakebrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// Two races, a class group and an ORCint group, three entries.
class ViewTest : public ::testing::Test {
protected:
    // Race keys that a test adds before Open() are already there when the window loads. The
    // program folder and the file dialogs are set through free functions and so outlast the
    // fixture object, which is why TearDown() resets both.
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&dialogs);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "2");
        rf->Setkey(kStammdaten, "wettfahrtname", 1, 0, "Auftakt");
        rf->Setkey(kStammdaten, "Zentral_IMSFunktionen", 0, 0, "Y");
        rf->Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, "Y");
        // The new IDs count up from 1: this group is "G 1" and the next "G 2", and the entries
        // below begin with "M 1". Tests name them literally, so creating them in another order
        // changes the expected strings.
        const QString g1 = rf->NewWertungsgruppeID();
        rf->Setkey(g1, "Name", 0, 0, "Optimist");
        rf->Setkey(g1, "Wertungsart", 0, 0, "Class");
        const QString g2 = rf->NewWertungsgruppeID();
        rf->Setkey(g2, "Name", 0, 0, "Seekreuzer");
        rf->Setkey(g2, "Wertungsart", 0, 0, "IMS");
        for (const char* sail : {"11", "12", "13"}) {
            const QString id = rf->NewMeldungID();
            rf->Setkey(id, "Nation", 0, 0, "AUT");
            rf->Setkey(id, "Segelnr", 0, 0, sail);
            // The sails belong to the class group alone; the ORCint group exists without entries.
            // The list form, each ID followed by a semicolon, is the one SelectedClasses uses too.
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, g1 + ";");
        }
    }
    void TearDown() override
    {
        // The window holds a reference to the race file, so it goes first, while rf, ui and the
        // dialogs still exist. The QPointer turns null if a test has already deleted the window,
        // and deleting null does nothing.
        delete window.data();
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    // Shows the window, lets the pending events run and then calls FormActivate() itself, so
    // loading doesn't depend on the platform really activating the window. A second call does not
    // delete the previous window; the caller has to.
    TZRGView* Open()
    {
        auto fake = std::make_unique<FakeBrowser>();
        // The pointer is taken before ownership moves into the window. It stays usable just as
        // long as that window lives.
        browser = fake.get();
        window = new TZRGView(*rf, std::move(fake));
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
        return window;
    }
    // Row texts in display order, so a comparison checks the filter and the order of the groups
    // together.
    QStringList GroupTexts() const
    {
        QStringList texts;
        for (int i = 0; i < window->CheckListBoxgruppen->count(); ++i)
            texts.append(window->CheckListBoxgruppen->item(i)->text());
        return texts;
    }

    // Members are destroyed in reverse order: the race file goes before the ui it was built with
    // and before the folder its files lie in.
    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
    FakeBrowser* browser = nullptr;
};

TEST_F(ViewTest, EachListTypeSetsCaptionAndPanels)
{
    Open();
    const QStringList lines = ListTypeLines();
    // A type number is also the row in CheckListBoxlisten and the index into ListTypeLines(), so
    // one value serves for the click, the caption and the tick. The team results are left out here
    // and tried after the loop.
    for (int type : {ListMeldeliste, ListZieldurchgang, ListWettfahrtergebnis, ListGesamtergebnis,
                     ListORCintHandicap, ListScratchSheets}) {
        window->CheckListBoxlistenClick(type);
        SCOPED_TRACE(type);
        EXPECT_EQ(window->Selection().listType, type);
        EXPECT_EQ(window->windowTitle(), lines[type]);
        EXPECT_EQ(window->CheckListBoxlisten->item(type)->checkState(), Qt::Checked);
        // isVisible() is true only when all parents are visible as well, so these two checks need
        // the window shown by Open().
        EXPECT_EQ(window->PanelSortierung->isVisible(), type == ListMeldeliste);
        EXPECT_EQ(window->EditWfs->isVisible(), type == ListGesamtergebnis);
    }
    // Team results need the team switch: the click is refused and the list type stays.
    window->CheckListBoxlistenClick(ListTeamErgebnis);
    // ListScratchSheets was the last type of the loop, hence the one that a refused click must
    // leave in place.
    EXPECT_EQ(window->Selection().listType, ListScratchSheets);
}

TEST_F(ViewTest, GroupsFollowTheFilterAndTickingWritesSelectedClasses)
{
    Open();
    window->CheckListBoxlistenClick(ListMeldeliste);
    window->CheckListBoxMeldungenClick(ModeNachWertungsgruppen);
    EXPECT_TRUE(window->GruppenBox->isVisible());
    EXPECT_EQ(GroupTexts(), (QStringList{"Optimist (Class)", "Seekreuzer (ORCint)"}));

    window->ComboBoxFilterWertung->setCurrentText("ORCint");
    // Called by hand so that the list is rebuilt for the new filter text before it is read.
    window->FillGroupList();
    EXPECT_EQ(GroupTexts(), QStringList{"Seekreuzer (ORCint)"});

    // Under the ORCint filter row 0 is "Seekreuzer", the second group, so the tick has to store "G
    // 2" and not an ID worked out from the row number.
    window->CheckListBoxgruppen->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(window->SelectedClasses, "G 2;");
    window->ComboBoxFilterWertung->setCurrentText("Alle");
    window->FillGroupList();
    window->CheckListBoxgruppen->item(0)->setCheckState(Qt::Checked);
    // Row 0 is "Optimist" again, which is "G 1". It lands behind "G 2" because IDs are appended in
    // the order of ticking, not sorted by group.
    EXPECT_EQ(window->SelectedClasses, "G 2;G 1;");
    window->FormDeactivate();
    EXPECT_EQ(rf->Getkey(kStammdaten, "DiaDataSelectedClasses", 0, 0), "G 2;G 1;");

    // "Keine Gruppen wählen" clears the shown groups; groups outside the filter stay chosen.
    window->ComboBoxFilterWertung->setCurrentText("Class");
    window->FillGroupList();
    window->ButtonkeineGruppenClick();
    EXPECT_EQ(window->SelectedClasses, "G 2;");
}

TEST_F(ViewTest, RaceSetIsTakenThroughTheSelectionDialog)
{
    Open();
    window->CheckListBoxlistenClick(ListGesamtergebnis);
    // An empty field counts as every race chosen: the dialog below unticks race 1 without touching
    // race 2, and "2" is what remains.
    window->EditWfs->setText("");
    // Takes the place of running the dialog modally, which would block the test. FormShow() and
    // FormClose() are therefore called here, around the change a user would make.
    window->RunSelectWfsDialog = [](TZRGSelectWfs& dialog) {
        dialog.FormShow();
        EXPECT_EQ(dialog.CheckListBoxWf->item(0)->text(), "(1) Auftakt");
        dialog.CheckListBoxWf->item(0)->setCheckState(Qt::Unchecked);
        dialog.FormClose();
        return int(QDialog::Accepted);
    };
    window->SpeedButtonWfsClick();
    EXPECT_EQ(window->EditWfs->text(), "2");
    EXPECT_EQ(window->CurrentOptions().raceSet, "2");
    EXPECT_FALSE(window->CurrentOptions().raceChoiceVisible);
}

TEST_F(ViewTest, RefreshShowsTheGeneratedPageOrSaysThereIsNone)
{
    Open();
    window->CheckListBoxlistenClick(ListMeldeliste);
    window->ActionRefreshExecute();
    // Whether a list type has a writer is asked at run time, so the same test holds for both
    // cases: a page is shown, or one message says that there is none.
    if (!HasListWriter(ListMeldeliste)) {
        ASSERT_EQ(ui.shown.size(), 1);
        EXPECT_EQ(ui.shown[0], NoListWriterMessage(ListMeldeliste));
        EXPECT_TRUE(browser->navigated.isEmpty()); // never a page of the window's own making
    } else {
        // value(0) gives an empty string when nothing was navigated, so the check fails instead of
        // reading past the end of the list.
        EXPECT_EQ(browser->navigated.value(0), dir.file("tempM.html"));
    }
    // Both records are emptied so that the counts below belong to the second refresh alone.
    ui.shown.clear();
    browser->navigated.clear();

    window->CheckListBoxlistenClick(ListZieldurchgang);
    window->CheckListBoxMeldungenClick(ModeAlleMeldungen);
    window->ActionRefreshExecute();
    if (HasListWriter(ListZieldurchgang)) {
        ASSERT_EQ(browser->navigated.size(), 1) << ui.shown.join('\n').toStdString();
        EXPECT_EQ(browser->navigated[0], dir.file("tempE.html"));
        EXPECT_TRUE(dir.exists("tempE.html"));
        // Navigating is not the end of a refresh: the window then waits for the browser to be
        // ready.
        EXPECT_EQ(browser->calls.last(), "wait");
    }
}

TEST_F(ViewTest, BrowserThatNeverGetsReadyEndsWithAMessage)
{
    Open();
    // Possible only after Open(), which creates the fake. With ready off, the page file itself is
    // in order and the wait is the one thing that can go wrong.
    browser->ready = false;
    dir.write("tempE.html", "<html></html>");
    window->htmlDateiName = dir.file("tempE.html");
    window->ShowGeneratedFile();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith("Die Seite konnte nicht rechtzeitig angezeigt werden"));
}

TEST_F(ViewTest, KangarooPageWithMissingDataWritesNoList)
{
    // Set before Open(), since the special page's tab is checked right after the window has
    // loaded.
    rf->Setkey(kStammdaten, "KanguruhStart", 2, 0, "Y");
    Open();
    EXPECT_TRUE(window->PageControlSelect->isTabVisible(window->PageControlSelect->indexOf(window->TabSheetSpezial)));
    // The current tab decides what a refresh or an export works on: with the special page in front
    // it is the kangaroo list, whatever type is ticked on the other page.
    window->PageControlSelect->setCurrentWidget(window->TabSheetSpezial);
    window->ActionRefreshExecute();
    EXPECT_EQ(ui.shown, QStringList{"Missing Data: Kanguru"});
    EXPECT_FALSE(dir.exists("tempM.html"));
    ui.shown.clear();
    window->ActioncsvExecute();
    EXPECT_EQ(ui.shown, QStringList{"Export to csv for \"Special\" ist not possible"});
}

TEST_F(ViewTest, TheZeroBoatsStartTypedRightAfterTheFocusComesIsStoredUnlessNoClockShowsIt)
{
    rf->Setkey(kStammdaten, "KanguruhStart", 2, 0, "Y");
    Open();
    window->activateWindow();
    // Key events go to the focus widget of the active window; without this wait
    // QApplication::focusWidget() may still be null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->PageControlSelect->setCurrentWidget(window->TabSheetSpezial);
    // Reads the start back through the race file, not from the field, so a value that is displayed
    // but not stored fails the test.
    const auto stored = [this] {
        ViewOptions options;
        LoadViewSettings(options, *rf);
        return options.startzeitKaenguruh;
    };
    // The focus goes elsewhere first so that the time field gets a real focus-in, the moment after
    // which the first key has to count.
    window->EditWfDauer->setFocus();
    window->TimeStartzeitKaenguruh->setFocus();
    // Six digits without colons: the field supplies the separators, so "101500" reads 10:15:00.
    QTest::keyClicks(QApplication::focusWidget(), "101500");
    EXPECT_EQ(window->TimeStartzeitKaenguruh->text(), "10:15:00");
    EXPECT_EQ(stored(), "10:15:00");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();

    // The second digit of 25 hours is taken back, without a box that would take the keys typed on;
    // typing on gives a time of day.
    window->EditWfDauer->setFocus();
    window->TimeStartzeitKaenguruh->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "25");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(window->TimeStartzeitKaenguruh->displayText(), "2 :  :  ");
    // These five digits follow the 2 that was kept: 2 and 30000 make 23:00:00.
    QTest::keyClicks(QApplication::focusWidget(), "30000");
    EXPECT_EQ(stored(), "23:00:00");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The message for a refused key comes after the focus has moved on, so pending events must run
    // before its absence means anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown.isEmpty()) << "typed right after the refused key: nothing to tell";

    // Left with the refused key as its last, the field says so once the focus has gone on.
    window->TimeStartzeitKaenguruh->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "25");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    // The text shows what was typed, 25, with underscores for the empty places, although the field
    // itself went back to the 2.
    EXPECT_EQ(ui.shown, QStringList({"Keine gültige Uhrzeit: 25:__:__ (Stunden bis 23, Minuten und Sekunden bis 59)"}));
    // The message must not pull the focus back into the field.
    EXPECT_NE(QApplication::focusWidget(), window->TimeStartzeitKaenguruh);
}

// The kangaroo list counts every yacht's start from the zero boat's: a start no clock shows, kept in the
// settings from an earlier version or a half-typed field, is refused with the page's group and the race
// named, and no list is written; a time of day gives the list.
TEST_F(ViewTest, TheKangarooListRefusesAStartNoClockShows)
{
    rf->Setkey(kStammdaten, "KanguruhStart", 2, 0, "Y");
    // Gives race 1 the group "A", from which the expected message builds "Wettfahrt (1) Auftakt
    // (A)".
    rf->Setkey(kStammdaten, "wettfahrtgruppenkennzeichen", 1, 0, "A");
    // Covers minutes and hours out of range, a start with no digits in two spellings, and a
    // half-typed one, whose blanks are dropped in the message: "10:4 :  " is quoted as "10:4:".
    // The last row is the valid counterpart.
    const struct {
        const char* start;
        const char* why; // empty: the list is written
    } cases[] = {
        {"10:75:00", "Keine gültige Uhrzeit: 10:75:00 (Stunden bis 23, Minuten und Sekunden bis 59)"},
        {"25:00:00", "Keine gültige Uhrzeit: 25:00:00 (Stunden bis 23, Minuten und Sekunden bis 59)"},
        {"10:61:30", "Keine gültige Uhrzeit: 10:61:30 (Stunden bis 23, Minuten und Sekunden bis 59)"},
        {"  :  :  ", "Keine Startzeit angegeben"},
        {"::", "Keine Startzeit angegeben"},
        {"10:4 :  ", "Unvollständige Uhrzeit: 10:4: (Stunden, Minuten und Sekunden: hh:mm:ss)"},
        {"10:15:00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        ViewOptions options;
        // Loading first keeps the other options as they are; only the three fields set below
        // differ when the options are saved again.
        LoadViewSettings(options, *rf);
        // Duration and zero boat number are filled in so that the start is the only value left
        // that can stop the list.
        options.wfDauer = "60";
        options.ystNullboot = "100";
        options.startzeitKaenguruh = QString::fromUtf8(c.start);
        // Stored before Open(), because the window under test takes the start from the settings
        // and nobody types it here.
        SaveViewSettings(options, *rf, ViewProfileName(ListMeldeliste));
        // Without this a page from an earlier pass could pass for one written now.
        QFile::remove(dir.file("tempM.html"));
        ui.shown.clear();
        Open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ClickTab(window->PageControlSelect, window->TabSheetSpezial);
        // F5 goes through the window's shortcut to the focus widget, so the key binding is tested
        // along with the refresh.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        if (QString(c.why).isEmpty()) {
            EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
            EXPECT_TRUE(dir.exists("tempM.html"));
        } else {
            ASSERT_EQ(ui.shown.size(), 1);
            EXPECT_EQ(ui.shown[0], QString::fromUtf8("Fehler beim Erzeugen der Ansichten !\nKänguruh Liste Nullboot, "
                                                     "Wettfahrt (1) Auftakt (A): ")
                                       + QString::fromUtf8(c.why) + ". Die Startliste wird nicht erstellt.");
            EXPECT_FALSE(dir.exists("tempM.html"));
        }
        // Each pass opens its own window, and reassigning the QPointer would not free the old one.
        // If an ASSERT leaves the loop early, TearDown() deletes it instead.
        delete window.data();
    }
}

TEST_F(ViewTest, CsvExportOfTeamResultsWritesTheEntryList)
{
    Open();
    window->CheckListBoxlistenClick(ListGesamtergebnis);
    window->CheckListBoxMeldungenClick(ModeAlleMeldungen);
    QTemporaryDir out;
    // Queued before the export, which takes it as the file name the user picked.
    dialogs.names.push_back(out.filePath("ergebnis.csv"));
    window->ActioncsvExecute();
    if (HasListWriter(ListGesamtergebnis)) {
        EXPECT_TRUE(QFile::exists(out.filePath("ergebnis.csv"))) << ui.shown.join('\n').toStdString();
        EXPECT_EQ(ui.shown.value(0), "Export erfolgreich:\n" + QDir::toNativeSeparators(out.filePath("ergebnis.csv")));
    } else {
        EXPECT_EQ(ui.shown.value(0), NoListWriterMessage(ListGesamtergebnis));
    }

    // Team results (or none) are exported as the entry list, which becomes the choice.
    ui.shown.clear();
    // Set directly, since a click on the team results is refused while the race has no team
    // switch.
    window->Selection().listType = ListTeamErgebnis;
    window->ActioncsvExecute();
    EXPECT_EQ(window->Selection().listType, ListMeldeliste);
}

TEST_F(ViewTest, CsvOverwriteAnsweredNoLeavesTheFile)
{
    // Without a writer the export ends with a message before anything is written, so an unchanged
    // file would prove nothing about the answer.
    if (!HasListWriter(ListZieldurchgang))
        GTEST_SKIP() << "no result-list writer in this build";
    Open();
    window->CheckListBoxlistenClick(ListZieldurchgang);
    window->CheckListBoxMeldungenClick(ModeAlleMeldungen);
    QTemporaryDir out;
    QFile existing(out.filePath("old.csv"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    dialogs.names.push_back(out.filePath("old.csv"));
    // The target exists already, so the export asks first; this answer is waiting for that
    // question.
    ui.answers.push_back(CoreUi::Answer::No);
    window->ActioncsvExecute();
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep");
}

TEST_F(ViewTest, SaveAsHtmlCopiesPageAndTickedLogosAndNeverDeletesThePageItself)
{
    Open();
    dir.write("tempE.html", "<html><body>Liste</body></html>\r\n");
    // The window is given its page by hand, both the file name and the bytes, as a refresh would
    // leave them. The test thus needs no list writer.
    window->htmlDateiName = dir.file("tempE.html");
    window->pageBytes = "<html><body>Liste</body></html>\r\n";
    QTemporaryDir logos;
    QFile top(logos.filePath("oben.png"));
    ASSERT_TRUE(top.open(QIODevice::WriteOnly));
    top.write("PNG");
    top.close();
    ZrgSettings settings(rf->SettingsFileName());
    settings.WriteString("Logos", "oben", logos.filePath("oben.png"));
    // SavePageAs() gets the settings by file name, so the logo entry has to be on disk before it
    // runs.
    settings.UpdateFile();

    // Saving over the page itself keeps it.
    dialogs.names.push_back(dir.file("tempE.html"));
    window->ActionhtmlExecute();
    // back() on an empty list of requests is undefined, so the test must stop here if no dialog
    // was asked for.
    ASSERT_FALSE(dialogs.requests.empty());
    EXPECT_EQ(dialogs.requests.back().title, u"Speichern unter");
    EXPECT_EQ(dir.read("tempE.html"), QByteArray("<html><body>Liste</body></html>\r\n"));
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].startsWith("HINWEIS:\nZur Weitergabe der fehlerfreien html-Seite\n"));

    // Into another folder, with the top logo: both there, both named in the note.
    const QTemporaryDir target;
    // The first flag stands for the top logo, the one stored under "oben"; the other three stay
    // off, so no further picture is expected.
    const LogoChoice choice{true, false, false, false};
    const SaveAsHtmlResult result = SavePageAs(window->htmlDateiName, target.filePath("liste.html"), choice,
                                               rf->SettingsFileName());
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(target.filePath("liste.html")));
    EXPECT_TRUE(QFile::exists(target.filePath("oben.png")));
    const QString note = SaveAsHtmlNote(result, rf->ProgramPath());
    // The end of the note has a fixed order: the saved page, the flags folder, then each copied
    // logo, one per line.
    EXPECT_TRUE(note.endsWith(target.filePath("liste.html") + "\n" + rf->ProgramPath() + "Flaggen/*.jpg\n" +
                              target.filePath("oben.png")));

    // A missing logo and an unwritable folder are reported, not dropped.
    const SaveAsHtmlResult bad = SavePageAs(window->htmlDateiName, "/nonexistent-folder/x.html", choice,
                                            rf->SettingsFileName());
    EXPECT_TRUE(bad.savedPage.isEmpty());
    // One failure although a logo is ticked as well: a page that can't be saved isn't followed by
    // a second report for its logo.
    EXPECT_EQ(bad.failures.size(), 1);
    ui.shown.clear();
    dialogs.names.push_back("/nonexistent-folder/x.html");
    window->ActionhtmlExecute();
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_TRUE(ui.shown[0].contains("/nonexistent-folder/x.html"));
}

TEST_F(ViewTest, ScratchSheetsArePrintedPieceByPiece)
{
    Open();
    // A piece ends with its <HR line, whatever attributes the tag has. This page gives two: up to
    // the first rule, and "B" with the second. The closing </html> after the last rule belongs to
    // no piece, hence no tempE3.html.
    window->pageBytes = "<html>\r\nA\r\n<HR width=\"50%\">\r\nB\r\n<HR >\r\n</html>\r\n";
    dir.write("tempE.html", window->pageBytes);
    window->htmlDateiName = dir.file("tempE.html");
    window->Selection().listType = ListScratchSheets;
    window->ActionDruckenExecute();
    EXPECT_EQ(dir.read("tempE1.html"), QByteArray("<html>\r\nA\r\n<HR width=\"50%\">\r\n"));
    EXPECT_EQ(dir.read("tempE2.html"), QByteArray("B\r\n<HR >\r\n"));
    EXPECT_FALSE(dir.exists("tempE3.html"));
    // Seven calls are one page set-up plus navigate, wait and print for each of two pieces. The
    // wait has to come before the print, or the sheet before it could be printed again.
    EXPECT_EQ(browser->calls.mid(0, 7), (QStringList{"pagesetup", "navigate " + dir.file("tempE1.html"), "wait",
                                                     "print", "navigate " + dir.file("tempE2.html"), "wait",
                                                     "print"}));
    // Without a rule there is no piece at all, not one piece holding the whole page.
    EXPECT_TRUE(ScratchSheetPieces("<html>\r\n</html>\r\n").isEmpty());
}

// Two results windows write the same page file; each one's outputs are of its own list.
TEST_F(ViewTest, EachWindowSavesAndCutsItsOwnListWhateverTheOtherWroteSince)
{
    if (!HasListWriter(ListZieldurchgang))
        GTEST_SKIP() << "no result-list writer in this build";
    Open();
    window->CheckListBoxlistenClick(ListZieldurchgang);
    window->CheckListBoxMeldungenClick(ModeAlleMeldungen);
    window->ActionRefreshExecute();
    // A copy, since it is compared after the other window has written its own page.
    const QByteArray own = window->pageBytes;
    ASSERT_FALSE(own.isEmpty()) << ui.shown.join('\n').toStdString();
    ASSERT_EQ(dir.read("tempE.html"), own);

    // Shares the race file but has its own fake browser. TearDown() knows nothing of this window,
    // so the test deletes it at the end.
    QPointer<TZRGView> other = new TZRGView(*rf, std::make_unique<FakeBrowser>());
    other->show();
    QCoreApplication::processEvents();
    other->FormActivate();
    other->CheckListBoxlistenClick(ListWettfahrtergebnis);
    other->CheckListBoxMeldungenClick(ModeAlleMeldungen);
    other->ActionRefreshExecute();
    ASSERT_FALSE(other->pageBytes.isEmpty());
    // If both lists were equal, the comparisons below would hold no matter whose page was saved.
    ASSERT_NE(other->pageBytes, own);
    ASSERT_EQ(dir.read("tempE.html"), other->pageBytes); // the shared file is the other's now

    const QTemporaryDir target;
    dialogs.names.push_back(target.filePath("aushang.html"));
    window->ActionhtmlExecute();
    QFile saved(target.filePath("aushang.html"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), own);

    // Its scratch sheets too are cut from its own page.
    window->pageBytes = own + "<HR >\r\n";
    const QList<QByteArray> pieces = ScratchSheetPieces(window->pageBytes);
    window->Selection().listType = ListScratchSheets;
    window->ActionDruckenExecute();
    ASSERT_FALSE(pieces.isEmpty());
    EXPECT_EQ(dir.read("tempE1.html"), pieces.first());
    // Files are numbered from 1, so the number of pieces is also the number of the last file.
    EXPECT_EQ(dir.read(QStringLiteral("tempE%1.html").arg(pieces.size())), pieces.last());
    delete other.data();
}

// At 1366 x 768 the list panel shows every list name whole, without scrolling sideways.
TEST_F(ViewTest, TheListPanelOpensWideEnoughForItsLongestEntry)
{
    // Open() is not used because the size has to be set before the window is first shown; the
    // panel width is what the window chooses while opening.
    auto fake = std::make_unique<FakeBrowser>();
    browser = fake.get();
    window = new TZRGView(*rf, std::move(fake));
    window->setGeometry(0, 0, 1366, 728);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->FormActivate();
    QCoreApplication::processEvents();

    for (QListWidget* list : {window->CheckListBoxlisten, window->CheckListBoxMeldungen}) {
        // The width the widest row asks for. If the viewport is narrower, that entry is cut off or
        // needs sideways scrolling.
        const int longest = list->sizeHintForColumn(0);
        EXPECT_GE(list->viewport()->width(), longest) << list->objectName().toStdString();
        for (int i = 0; i < list->count(); ++i) {
            const QRect line = list->visualItemRect(list->item(i));
            EXPECT_LE(line.right(), list->viewport()->width()) << list->item(i)->text().toStdString();
        }
    }
    EXPECT_FALSE(window->ScrollBoxLeft->horizontalScrollBar()->isVisible());
    EXPECT_GE(window->ScrollBoxLeft->width(), window->CheckListBoxlisten->sizeHintForColumn(0));
    // The page keeps most of the window.
    EXPECT_LT(window->ScrollBoxLeft->width(), window->width() / 2);
}

// "Ausrichtung Drucker" is where the printer starts: the window's first load and the user's choice set
// it; a later activation keeps what the page set-up chose meanwhile.
TEST_F(ViewTest, TheViewsOrientationIsWhereThePrinterStarts)
{
    Open();
    // landscapeSettings counts how often the window has set the orientation. Exactly one call is
    // expected from opening, even though the value set is portrait.
    EXPECT_EQ(browser->landscapeSettings, 1);
    EXPECT_FALSE(browser->landscape);
    window->PageControlView->setCurrentWidget(window->TabSheetEinstellungen);
    window->PageControlEinstellungen->setCurrentIndex(1); // "Kopf & Fußzeile"
    window->RadioGroupAusrichtung->setFocus();
    // Down moves the choice from the first entry to index 1, as a user would do it, so the change
    // runs through the control's own signal.
    QTest::keyClick(window->RadioGroupAusrichtung, Qt::Key_Down); // "Querformat"
    ASSERT_EQ(window->RadioGroupAusrichtung->currentIndex(), 1);
    EXPECT_TRUE(browser->landscape);

    // Written straight into the fake, past its setter, so the counter doesn't move. Any rise after
    // the next activation would come from the window itself.
    browser->landscape = false; // the page set-up chose portrait
    const int settings = browser->landscapeSettings;
    window->FormDeactivate();
    window->FormActivate();
    EXPECT_EQ(browser->landscapeSettings, settings);
    EXPECT_FALSE(browser->landscape);

    // A new window starts from the kept "Querformat".
    auto fake = std::make_unique<FakeBrowser>();
    FakeBrowser* second = fake.get();
    TZRGView next(*rf, std::move(fake));
    // Activation is enough to load the settings; the window needn't be shown. The fake is read
    // while this window, its owner, is still in scope.
    next.FormActivate();
    EXPECT_TRUE(second->landscape);
}

TEST_F(ViewTest, MemoLinesRoundTripThroughTheRaceFile)
{
    Open();
    window->MemoTop->setPlainText("eins\nzwei\ndrei");
    // Each line has its own index, counted from 0, so the third line is found under 2.
    EXPECT_EQ(rf->Getkey(kStammdaten, "memoTop", 2, 0), "drei");
    window->MemoTop->setPlainText("eins");
    // The shorter text must also clear the lines stored under 1 and 2, or "zwei" and "drei" would
    // come back on the next load.
    EXPECT_EQ(ReadMemoLines(*rf, "memoTop"), QStringList{"eins"});
    TZRGView second(*rf, std::make_unique<FakeBrowser>());
    // A second window fills its memo from the race file. Were that taken for typing, it could
    // write half-filled text back over the stored lines.
    second.FormActivate();
    EXPECT_EQ(second.MemoTop->toPlainText(), "eins"); // filling is no edit
    EXPECT_EQ(ReadMemoLines(*rf, "memoTop"), QStringList{"eins"});
    EXPECT_TRUE(ui.shown.isEmpty());
}

TEST_F(ViewTest, MaxCrewIndexCountsCrewUpToTheFirstGap)
{
    rf->Setkey("M 1", "Vorschoter", 1, 0, "Anna");
    rf->Setkey("M 1", "Vorschoter", 2, 0, "Berta");
    rf->Setkey("M 2", "Vorschoter", 1, 0, "Carl");
    rf->Setkey("M 2", "Vorschoter", 3, 0, "Dora"); // after a gap: not counted
    Open();
    // "M 1" has crew at 1 and 2, which makes 2. "M 2" stops at the empty place 2 and counts 1, so
    // its entry at 3 does not raise the maximum.
    EXPECT_EQ(window->MaxCrewIndex(), 2);
    EXPECT_EQ(window->Meldeliste->anzahl(), 3);
}

// The real web engine, headless: a generated page is loaded and printed to a PDF file.
TEST(WebEngineBrowserSmoke, LoadsAPageAndPrintsItToPdf)
{
    if (BrowserTestsLeftOut())
        GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
    QTemporaryDir dir;
    QFile page(dir.filePath("tempE.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The script would change the title to "ran", which makes the title a simple probe for whether
    // scripts run.
    page.write("<!DOCTYPE html><HTML><BODY><P>Gesamtergebnis</P><script>document.title='ran'</script></BODY></HTML>");
    page.close();

    QWidget host;
    WebEngineBrowser browser(&host);
    host.resize(800, 600);
    host.show();
    browser.Navigate(page.fileName());
    // Loading is asynchronous, so the title and the print below are worth something only after
    // this wait, limited to 60000 ms.
    ASSERT_TRUE(browser.WaitReady(60000)) << "the web engine did not load a local page headless within 60 s";
    EXPECT_NE(browser.view()->title(), "ran"); // scripts are off

    QPrinter printer;
    // Output to a PDF file needs no installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("liste.pdf"));
    ASSERT_TRUE(browser.PrintTo(printer, 60000));
    QFile pdf(dir.filePath("liste.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five characters; an empty or broken output would not.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(ViewTest, CsvExportStartsBesideTheRaceFileAndNamesTheFileItWrote)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Regatten"));
    // Moves the race file out of the program folder, so that a dialog starting beside it can be
    // told from one starting in the program folder.
    ASSERT_TRUE(rf->savefileAs(dir.file("Regatten/cup.zrg")));
    Open();
    QListWidget* lists = window->CheckListBoxlisten;
    // A real click on the row's centre. It goes to the viewport, the widget that receives an item
    // view's mouse events.
    QTest::mouseClick(lists->viewport(), Qt::LeftButton, {}, lists->visualItemRect(lists->item(ListMeldeliste)).center());
    const QString target = dir.file("Regatten/meldungen.csv");
    dialogs.names.push_back(target);
    window->Actioncsv->trigger(); // "Export", then "csv"
    ASSERT_EQ(dialogs.requests.size(), 1u);
    // Compared as QDir objects, so a trailing slash or another spelling of the same folder makes
    // no difference.
    EXPECT_EQ(QDir(dialogs.requests[0].folder), QDir(dir.file("Regatten")));
    ASSERT_TRUE(QFile::exists(target)) << ui.shown.join('\n').toStdString();
    EXPECT_EQ(ui.shown, QStringList{"Export erfolgreich:\n" + QDir::toNativeSeparators(target)});
}

} // namespace
