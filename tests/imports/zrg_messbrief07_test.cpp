/*
 * Drives the dialog that searches certificate files, the dialog that edits the list of those
 * files, and the function that opens the search for a caller. The main fixture writes two
 * certificate files and a zrg.ini naming three, then tests click through a search and check the
 * rows, the returned line and what reaches the race file or zrg.ini. Program folder, modal runner,
 * URL opener and file dialogs are set globally, so they are put in place before the windows that
 * need them and cleared after each test.
 */
#include "imports/zrg_messbrief07.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "gui/urlopener.h"
#include "core/zrgsettings.h"
#include "imports/rmsfixture.h"
#include "imports/zrg_rmsfileaddremove.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Puts a heading line before the certificates, ends every line with CRLF and converts the whole to
// ANSI bytes.
QByteArray RmsFile(const QList<RmsFixtureLine>& lines)
{
    QString text = QStringLiteral("NAT CERT FILEID SAILNUMB NAME\r\n");
    for (const RmsFixtureLine& line : lines)
        text += line.Text() + QStringLiteral("\r\n");
    return ToAnsi(text);
}

// Every certificate gets the same certnr, so tests tell them apart by file ID, sail number or
// name. Fields not set here, such as the date the search test expects, keep the defaults of the
// fixture line.
RmsFixtureLine Cert(const char* nat, const char* fileID, const char* sail, const char* name)
{
    RmsFixtureLine l;
    l.nat = nat;
    l.fileID = fileID;
    l.certnr = "000001";
    l.sailnumb = sail;
    l.name = name;
    l.type_ = "X-41";
    return l;
}

class Messbrief07Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        dir.write("one.rms", RmsFile({Cert("GER", "F1", "GER 1", "Alpha"), Cert("GER", "F2", "GER 12", "Beta")}));
        dir.write("two.rms", RmsFile({Cert("AUT", "F3", "AUT 12", "Gamma")}));
        // Entries count from 0 up to ZRG_IMSCount - 1. The middle one, gone.rms, is never written,
        // so a search with all files ticked meets a missing file.
        dir.write("zrg.ini", ToAnsi("[OSTRELNG]\r\nZRG_IMSCount=3\r\nZRG_IMS0=" + dir.file("one.rms") + "\r\nZRG_IMS1="
                                    + dir.file("gone.rms") + "\r\nZRG_IMS2=" + dir.file("two.rms") + "\r\n"));
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        window = std::make_unique<TZRGMessbrief07>(*rf);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the race file it was built on still exists. The handlers
        // are then emptied because a test's lambda may hold references to locals that have ended.
        window.reset();
        SetModalRunner({});
        SetUrlOpener({});
        SetProgramFolder(QString());
    }
    QStringList Names()
    {
        QStringList names;
        // Reads column 7, the boat name, in the order the rows are shown.
        for (int i = 0; i < window->ListViewCertificateSearch->topLevelItemCount(); ++i)
            names.append(window->ListViewCertificateSearch->topLevelItem(i)->text(7));
        return names;
    }
    void Search(const char* sail)
    {
        // keyClicks adds to the text already there, so a second search would otherwise type behind
        // the first number.
        window->EditSegelnr->clear();
        QTest::keyClicks(window->EditSegelnr, sail);
        QTest::mouseClick(window->BitBtnSearch, Qt::LeftButton);
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGMessbrief07> window;
};

TEST_F(Messbrief07Test, SearchReadsTickedFilesAndReportsMissingOnes)
{
    ASSERT_EQ(window->ListBoxRMSFiles->count(), 3);
    Search(" 12 ");
    EXPECT_EQ(window->EditSegelnr->text(), "12"); // trimmed and written back
    EXPECT_EQ(ui.shown, QStringList{"File not found: " + dir.file("gone.rms")});
    // The sail number 12 finds "GER 12" and "AUT 12" but not "GER 1". The missing file between
    // them is reported and the search still goes on to two.rms.
    EXPECT_EQ(Names(), (QStringList{"Beta", "Gamma"}));
    EXPECT_EQ(window->LabelCount->text(), "Count:2");
    const QTreeWidgetItem* row = window->ListViewCertificateSearch->topLevelItem(0);
    EXPECT_EQ(row->text(0), "one.rms");
    EXPECT_EQ(row->text(4), "2024-03-15 10:20:30");
    EXPECT_TRUE(window->ListViewCertificateSearch->isColumnHidden(13));

    // An unticked file is not read.
    window->ListBoxRMSFiles->item(0)->setCheckState(Qt::Unchecked);
    Search("12");
    // Beta from the previous search is gone as well: a new search replaces the rows instead of
    // adding to them.
    EXPECT_EQ(Names(), QStringList{"Gamma"});

    // Only a nation: nothing.
    window->EditSegelnr->clear();
    QTest::keyClicks(window->EditNat, "GER");
    QTest::mouseClick(window->BitBtnSearch, Qt::LeftButton);
    // A nation alone finds nothing, although a search with all fields empty lists every
    // certificate.
    EXPECT_EQ(window->LabelCount->text(), "Count:0");
    QTest::mouseClick(window->BitBtnReset, Qt::LeftButton);
    EXPECT_TRUE(window->EditNat->text().isEmpty());
}

TEST_F(Messbrief07Test, ApplyReturnsTheFirstSelectedLineAndMakesTheSecondANewEntry)
{
    // Unticks gone.rms, so the search reads just the two files that exist.
    window->ListBoxRMSFiles->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(window->BitBtnSearch, Qt::LeftButton); // all fields empty: every certificate
    ASSERT_EQ(Names(), (QStringList{"Alpha", "Beta", "Gamma"}));
    window->ListViewCertificateSearch->selectAll();
    QTest::mouseClick(window->BitBtnApply, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The first selected certificate comes back as its complete file line for the caller to use;
    // it is not the one stored as a new entry.
    EXPECT_EQ(window->RmsLineOutput, Cert("GER", "F1", "GER 1", "Alpha").Text());
    EXPECT_EQ(rf->Getkey("M 1", "Bootsname", 0, 0), "Beta"); // the second; the third is ignored
    EXPECT_EQ(rf->Getkey("M 1", "Imsbrief_fileID", 0, 0), "F2");
    EXPECT_FALSE(rf->MemIniFile.SectionExists("M 2"));
}

TEST_F(Messbrief07Test, ApplyWithoutSelectionReturnsNothing)
{
    QTest::mouseClick(window->BitBtnSearch, Qt::LeftButton);
    // The search has already reported gone.rms, and that message would spoil the comparison below.
    ui.shown.clear();
    QTest::mouseClick(window->BitBtnApply, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"No certificate was selected."});
    // A dialog that has not been closed also reports Rejected, so the empty output line is checked
    // as well.
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(window->RmsLineOutput.isEmpty());
}

TEST_F(Messbrief07Test, DownloadLinkOpensOnlyWebAddresses)
{
    QList<QUrl> opened;
    // Records the address instead of starting a browser. It holds a reference to the local list,
    // which is why TearDown must drop it.
    SetUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    for (const char* link : {"file:///etc/passwd", "https://rating.example/rms"}) {
        ZrgSettings settings;
        settings.WriteString("OSTRELNG", "RMSDownloadLink", link);
        // The link has to be in the file before the window is built, so each pass writes it first
        // and then makes a window of its own.
        settings.UpdateFile();
        TZRGMessbrief07 w(*rf);
        w.show();
        EXPECT_EQ(w.Button1->isEnabled(), QByteArray(link).startsWith("https")) << link;
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    }
    // A disabled button ignores the mouse, so the click in the file: pass adds nothing and one
    // address remains.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://rating.example/rms")});
}

TEST_F(Messbrief07Test, AddRemoveEditsTheListAndTicksEveryFileAgain)
{
    window->ListBoxRMSFiles->item(0)->setCheckState(Qt::Unchecked);
    // Stands in for the modal run: it gets the dialog about to be run, works its buttons and
    // returns the result the opener would see.
    SetModalRunner([](QDialog& dialog) {
        auto* list = qobject_cast<TZRGrmsFileAddRemove*>(&dialog);
        // The cast to int gives both returns the same type, which a lambda with a deduced return
        // type requires.
        if (!list)
            return int(QDialog::Rejected);
        list->show();
        list->ListBoxIMS->setCurrentRow(1); // gone.rms
        QTest::mouseClick(list->ButtonDeleteIMFiles, Qt::LeftButton);
        QTest::mouseClick(list->BitBtnOK, Qt::LeftButton);
        return list->result();
    });
    QTest::mouseClick(window->ButtonAddRemoverms, Qt::LeftButton);
    // Removing the middle entry moves two.rms from index 2 to 1 and lowers the count from 3 to 2.
    // The list is filled anew, so the tick removed from the first file is back.
    ASSERT_EQ(window->ListBoxRMSFiles->count(), 2);
    EXPECT_EQ(window->ListBoxRMSFiles->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(ZrgSettings().ReadString("OSTRELNG", "ZRG_IMSCount"), "2");
    EXPECT_EQ(ZrgSettings().ReadString("OSTRELNG", "ZRG_IMS1"), dir.file("two.rms"));
}

TEST_F(Messbrief07Test, OpenerPresetsTheFieldsAndGivesTheChosenLine)
{
    // The opener brings its own window, so the fixture's is closed beforehand.
    window.reset();
    SetModalRunner([](QDialog& dialog) {
        auto* w = qobject_cast<TZRGMessbrief07*>(&dialog);
        if (!w)
            return int(QDialog::Rejected);
        w->show();
        EXPECT_EQ(w->EditFileID->text(), "F3");
        EXPECT_TRUE(w->BitBtnApply->isVisible());
        QTest::mouseClick(w->BitBtnSearch, Qt::LeftButton);
        // Rows are only selected here, never activated. File ID F3 occurs once, in two.rms, so the
        // first row is Gamma.
        w->ListViewCertificateSearch->topLevelItem(0)->setSelected(true);
        QTest::keyClick(w->EditFileID, Qt::Key_Return); // Enter presses Apply
        return w->result();
    });
    TRmsSearch presets;
    presets.fileID = "F3";
    EXPECT_EQ(OpenOrcCertificateSearch(*rf, presets, true, 0), Cert("AUT", "F3", "AUT 12", "Gamma").Text());
    // The global pointer must be empty again once the opener has returned.
    EXPECT_TRUE(ZRGMessbrief07.isNull());
}

// No zrg.ini is written here, so the file list starts empty in each test's fresh folder.
class RmsFileListWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFolder(dir.path()); }
    void TearDown() override
    {
        // The file dialog object is a local of the test and has ended by now, so the pointer to it
        // is dropped.
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    TempProgramDir dir;
    RecordingUi ui;
};

TEST_F(RmsFileListWindowTest, EmptyListStaysDisabledAndClosingSavesTheListInOrder)
{
    ScriptedFileDialogs dialogs;
    // One answer with the same path twice: duplicates are kept, which gives the count of 2 below.
    dialogs.nameLists = {{"/r/a.rms", "/r/a.rms"}};
    SetFileDialogs(&dialogs);
    {
        TZRGrmsFileAddRemove w(ui);
        w.show();
        EXPECT_FALSE(w.ListBoxIMS->isEnabled());
        QTest::mouseClick(w.ButtonAddIMSFiles, Qt::LeftButton);
        // Adding marks no row, so deleting only shows the message and both paths stay.
        QTest::mouseClick(w.ButtonDeleteIMFiles, Qt::LeftButton);
        EXPECT_EQ(ui.shown, QStringList{"Keine Datei markiert !"});
        // The list was empty when the window opened and stays disabled even after the add; only
        // the next opening, which finds saved paths, enables it.
        EXPECT_FALSE(w.ListBoxIMS->isEnabled());
        QTest::mouseClick(w.BitBtnOK, Qt::LeftButton);
    }
    EXPECT_EQ(ZrgSettings().ReadString("OSTRELNG", "ZRG_IMSCount"), "2");
    TZRGrmsFileAddRemove again(ui);
    again.show();
    EXPECT_TRUE(again.ListBoxIMS->isEnabled());
    EXPECT_EQ(again.Paths(), (QStringList{"/r/a.rms", "/r/a.rms"}));
}

// A folder whose name the code page of "zrg.ini" cannot hold still names the file at the next opening.
TEST_F(RmsFileListWindowTest, APathBeyondTheCodePageIsKept)
{
    class PolishFolder : public FileDialogUi {
    public:
        QString ChooseFile(const TFileDialogRequest&) override { return {}; }
        QStringList ChooseFiles(const TFileDialogRequest&) override
        {
            // Only the first path has letters beyond the code page. The plain second path must
            // come back too, and in second place.
            return {QStringLiteral("/r/Łódź/orc.rms"), QStringLiteral("/r/Kiel/irc.rms")};
        }
    } dialogs;
    SetFileDialogs(&dialogs);
    {
        TZRGrmsFileAddRemove w(ui);
        w.show();
        QTest::mouseClick(w.ButtonAddIMSFiles, Qt::LeftButton);
        QTest::mouseClick(w.BitBtnOK, Qt::LeftButton);
    }
    TZRGrmsFileAddRemove again(ui);
    again.show();
    EXPECT_EQ(again.Paths(), (QStringList{QStringLiteral("/r/Łódź/orc.rms"), QStringLiteral("/r/Kiel/irc.rms")}));
    // Saving such a path must not raise a message either.
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('|').toStdString();
}

} // namespace
