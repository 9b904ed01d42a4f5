/*
 * Checks the import window, which brings entries into the open regatta from a delimited text file,
 * from a portal file of registrations or from other race files, and the small dialog that keeps
 * the list of those race files. The tests choose files through scripted dialogs, click as a user
 * would, and compare the preview, the messages shown and the keys written to the race file.
 * Settings go through zrg.ini in the temporary program folder: a test writes them before the
 * window opens and reads them back after an import. Most expectations rest on new entries being
 * numbered M 1, M 2 and so on.
 */
#include "imports/zrg_import.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "core/zrgsettings.h"
#include "imports/zrg_zrgfiles.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QColor>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The window is not created in SetUp but in Open(), so that a test can first put files and
// settings in the program folder.
class ImportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&dialogs);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    void TearDown() override
    {
        window.reset();
        // A modal runner set by a test captures the fixture, so it must not remain installed for
        // the next one. The dialogs pointer is cleared for the same reason.
        SetModalRunner({});
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    // Builds a new window each time, which therefore reads the stored settings afresh.
    void Open(QWidget* page = nullptr)
    {
        window = std::make_unique<TZRGImport>(*rf);
        if (page == nullptr)
            page = window->TabSheetText;
        if (page == window->TabSheetZRG)
            window->PageControl->setCurrentWidget(window->TabSheetZRG);
        window->show();
        // Delivers the pending show and layout events, so that the clicks that follow meet a
        // finished window.
        QCoreApplication::processEvents();
    }
    // The user selects the name in the list and ticks or unticks it with the space bar.
    void Toggle(const QString& name)
    {
        QListWidget* list = window->Spaltenauswahl;
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        // An ASSERT in a helper leaves the helper only; the calling test goes on, with the name
        // not toggled.
        ASSERT_FALSE(items.isEmpty()) << name.toStdString();
        list->setFocus();
        list->setCurrentItem(items.first());
        QTest::keyClick(list, Qt::Key_Space);
    }
    // The grid returns a null pointer for a cell that was never filled. The helper turns that into
    // an empty text, so it cannot tell a cell without an item from an empty one.
    QString Cell(int row, int column)
    {
        const QTableWidgetItem* item = window->ImportGrid->item(row, column);
        return item ? item->text() : QString();
    }
    QString Get(const QString& ID, const char* key, int idx1 = 0) { return rf->Getkey(ID, key, idx1, 0); }
    QString Ini(const char* section, const char* key) { return ZrgSettings().ReadString(section, key); }

    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TData_RaceFile> rf;
    std::unique_ptr<TZRGImport> window;
};

TEST_F(ImportWindowTest, ChosenCsvIsSplitNamedStoredAndImported)
{
    // The quotes come in three forms: a proper pair, one that opens and is not closed, and one
    // that stands at the end of a line. All are to be removed without joining lines.
    dir.write("meldungen.csv", ToAnsi("Segelnr;Name;Boot\r\n"
                                      "12;\"Müller\";\"Zora\r\n"
                                      "7;Öhler;Luv\"\r\n"));
    Open();
    window->Trennzeichen->button(2)->click(); // semicolon
    // Separator and quote character are set before the file is chosen, and the preview is split
    // accordingly at once.
    QTest::keyClicks(window->EditTexterkennung, "\"");
    dialogs.names = {dir.file("meldungen.csv")};
    QTest::mouseClick(window->BitBtnPfadText, Qt::LeftButton);
    EXPECT_EQ(window->EditTextDatei->text(), dir.file("meldungen.csv"));
    ASSERT_EQ(window->ImportGrid->rowCount(), 4); // header row and three records
    // Grid row 0 is the header for the assigned names, so row 2 is the second line of the file and
    // the first with data.
    EXPECT_EQ(Cell(2, 1), "Müller");
    EXPECT_EQ(Cell(2, 2), "Zora");
    EXPECT_EQ(window->SpinEditabZeile->value(), 2);

    // Row 1 holds the file's own title line; the import starts at row 2.
    Toggle("Segelnr");
    Toggle("Steuerm.Name");
    Toggle("Bootsname");
    QTest::mouseClick(window->ButtonSpaltenzuweisen, Qt::LeftButton);
    // Ticked names are given to the grid's columns from the left in list order. Segelnr,
    // Steuerm.Name and Bootsname stand in the list in the same order as the file's columns, so the
    // third goes to column 2.
    EXPECT_EQ(Cell(0, 0), "Segelnr");
    EXPECT_EQ(Cell(0, 2), "Bootsname");
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);

    EXPECT_EQ(ui.shown, QStringList{"2  Yachten importiert !"});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Get("M 1", "Steuermann"), "Müller");
    EXPECT_EQ(Get("M 1", "Bootsname"), "Zora"); // the open quote takes no line with it
    EXPECT_EQ(Get("M 2", "Bootsname"), "Luv");
    EXPECT_EQ(Get("M 2", "Segelnr"), "7");
    EXPECT_EQ(Get("M 2", "Steuermann"), "Öhler");
    // The number stored is the ID of the separator button clicked above, not the character.
    EXPECT_EQ(Ini("IMPORT", "TEXTTRENNER"), "2");
    EXPECT_EQ(Ini("IMPORT", "TEXTERKENNUNG"), "\"");
    // The ticked names under their places in the list.
    EXPECT_EQ(Ini("IMPORT", "IMPTXT2I"), "Segelnr");
    // The number in the key is the name's place in the list, counted from 0, and the unticked
    // places between are not closed up. The header does pack them: place 5 feeds grid column 1.
    EXPECT_EQ(Ini("IMPORT", "IMPTXT5I"), "Steuerm.Name");
    EXPECT_EQ(Ini("IMPORT", "IMPTXT13I"), "Bootsname");
}

TEST_F(ImportWindowTest, AFileOfTooManyLinesIsRefusedWithAMessage)
{
    // Each line feed makes one empty line, so this is one line more than the limit. The test
    // follows the constant if the limit changes.
    dir.write("leer.csv", QByteArray(MaxTextImportRows + 1, '\n'));
    Open();
    dialogs.names = {dir.file("leer.csv")};
    QTest::mouseClick(window->BitBtnPfadText, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{TextImportTexte::ZuVieleZeilen});
    // Refused as a whole: the preview does not show a first part of the file, which a user could
    // take for the complete list.
    EXPECT_EQ(window->ImportGrid->rowCount(), 0);
    EXPECT_FALSE(rf->IsChanged());
}

// A picture or a workbook chosen by mistake is refused as no text file before the preview shows it, and
// "Import" then has nothing to make entries of.
TEST_F(ImportWindowTest, APictureOrAWorkbookIsRefusedBeforeThePreview)
{
    // The lengths 20 and 10 are given because the headers contain zero bytes; without them
    // QByteArray would end the text at the first one. They must be adapted when the literals
    // change.
    dir.write("bild.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) + QByteArray(400, 'A'));
    dir.write("mappe.xlsx", QByteArray("PK\x03\x04\x14\0\x06\0\x08\0", 10) + QByteArray(400, ';'));
    for (const char* name : {"bild.png", "mappe.xlsx"}) {
        SCOPED_TRACE(name);
        Open();
        // ui outlives the window, so messages from the previous file would otherwise be counted
        // again.
        ui.shown.clear();
        dialogs.names = {dir.file(name)};
        QTest::mouseClick(window->BitBtnPfadText, Qt::LeftButton);
        ASSERT_EQ(ui.shown.size(), 1) << ui.shown.join('|').toStdString();
        EXPECT_TRUE(ui.shown[0].contains("keine Textdatei")) << ui.shown[0].toStdString();
        EXPECT_EQ(window->ImportGrid->rowCount(), 0);
        QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
        // Only the success message is ruled out; Import may well show another one, which the test
        // leaves open.
        EXPECT_TRUE(ui.shown.filter("Yachten importiert").isEmpty()) << ui.shown.join('|').toStdString();
        window.reset();
    }
}

TEST_F(ImportWindowTest, TickedNamesBelowUntickedOnesStillFeedTheirColumns)
{
    // The line has three cells and no title line before it. The contents do not suit the columns
    // chosen below, which shows that position alone decides where a cell goes.
    dir.write("liste.txt", "\xEF\xBB\xBF" + QStringLiteral("x\tGroß\tAUT\n").toUtf8());
    Open();
    // Button 0 is the tab, as button 2 is the semicolon.
    window->Trennzeichen->button(0)->click();
    dialogs.names = {dir.file("liste.txt")};
    QTest::mouseClick(window->BitBtnPfadText, Qt::LeftButton);
    // Nothing is ticked yet: the import asks for columns and stays open.
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{" Keine Spalten ausgewählt!"});
    EXPECT_TRUE(window->isVisible());
    ui.shown.clear();

    // Ticked at list positions far apart; the header packs them from column 0.
    Toggle("Startnr");
    // Toggled after Startnr and before Nation, yet the header follows the order of the list:
    // Nation, Startnr, Steuerm.Name.
    Toggle("Steuerm.Name");
    Toggle("Nation");
    QTest::mouseClick(window->ButtonSpaltenzuweisen, Qt::LeftButton);
    EXPECT_EQ(Cell(0, 0), "Nation");
    EXPECT_EQ(Cell(0, 1), "Startnr");
    EXPECT_EQ(Cell(0, 2), "Steuerm.Name");
    // The first line already holds data, and with a start row of 2 nothing would be left to
    // import.
    window->SpinEditabZeile->setValue(1);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"1  Yachten importiert !"});
    EXPECT_EQ(Get("M 1", "Nation"), "x");
    // "AUT" is the third cell and Steuerm.Name the third ticked name, so it becomes the helm.
    EXPECT_EQ(Get("M 1", "Steuermann"), "AUT");
}

TEST_F(ImportWindowTest, StoredMappingIsReusedWhenTheWindowOpensAgain)
{
    dir.write("meldungen.csv", ToAnsi("GER,12,Zora\nAUT,7,\"Luv, Lee\"\n"));
    // The settings must be on disk before Open(), because the window reads them when it is built.
    // Separator 1 is the comma, and the three names take the first three places in the list.
    dir.write("zrg.ini", ToAnsi("[IMPORT]\r\nTEXTTRENNER=1\r\nTEXTERKENNUNG=\"\r\nTEXTDATEI=" + dir.file("meldungen.csv")
                                + "\r\nABZEILE=2\r\nIMPTXT0I=Nation\r\nIMPTXT1I=Segelnr\r\nIMPTXT2I=Bootsname\r\n"));
    Open();
    EXPECT_EQ(window->EditTextDatei->text(), dir.file("meldungen.csv"));
    EXPECT_TRUE(window->Trennzeichen->button(1)->isChecked());
    // The stored file was loaded and split without a click: the header and two lines.
    ASSERT_EQ(window->ImportGrid->rowCount(), 3);
    EXPECT_EQ(Cell(0, 2), "Bootsname");
    EXPECT_EQ(window->Spaltenauswahl->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window->Spaltenauswahl->item(3)->checkState(), Qt::Unchecked);
    // Replaces the stored start row 2, since this file has no title line and its first record
    // would be left out.
    window->SpinEditabZeile->setValue(1);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"2  Yachten importiert !"});
    EXPECT_EQ(Get("M 2", "Nation"), "AUT");
    // The second line is cut at the comma between the quotes, giving "Luv" and " Lee" once the
    // quotes are gone. Three columns are assigned, so the fourth cell is not used.
    EXPECT_EQ(Get("M 2", "Bootsname"), "Luv"); // the quote protects no separator
}

TEST_F(ImportWindowTest, AStrayQuoteSwallowsNoLineOfTheFile)
{
    // The quote before Luv is never closed. A reader that let quoted text run across line ends
    // would pull the following lines into that cell and find fewer than four entries.
    dir.write("m.csv", ToAnsi("Zora;1\n\"Luv;2\nOrca;3\nWind;4\n"));
    dir.write("zrg.ini", ToAnsi("[IMPORT]\r\nTEXTTRENNER=2\r\nTEXTERKENNUNG=\"\r\nTEXTDATEI=" + dir.file("m.csv")
                                + "\r\nIMPTXT0I=Bootsname\r\nIMPTXT1I=Segelnr\r\n"));
    Open();
    window->SpinEditabZeile->setValue(1);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"4  Yachten importiert !"});
    EXPECT_EQ(Get("M 2", "Bootsname"), "Luv");
    EXPECT_EQ(Get("M 2", "Segelnr"), "2");
    // Checking the last entry as well shows that the lines after the stray quote kept their
    // numbers.
    EXPECT_EQ(Get("M 4", "Bootsname"), "Wind");
}

TEST_F(ImportWindowTest, MissingStoredFileEmptiesTheFieldAndImportsNothing)
{
    // Nation is stored as a chosen column, so what prevents the import is the file that is gone
    // and not a lack of columns.
    dir.write("zrg.ini", ToAnsi("[IMPORT]\r\nTEXTDATEI=" + dir.file("weg.csv") + "\r\nIMPTXT0I=Nation\r\n"));
    // Clears the change mark, so that the last check reflects what opening the window and pressing
    // Import did.
    rf->flushfile();
    Open();
    EXPECT_TRUE(window->EditTextDatei->text().isEmpty());
    EXPECT_EQ(window->ImportGrid->rowCount(), 0);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    // With no file named, Import does nothing and says nothing, unlike the case without chosen
    // columns, which is reported.
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
}

TEST_F(ImportWindowTest, NamesMoveUpAndDownButNotPastTheEnds)
{
    dir.write("m.csv", "a;b\n");
    Open();
    dialogs.names = {dir.file("m.csv")};
    QTest::mouseClick(window->BitBtnPfadText, Qt::LeftButton);
    QListWidget* list = window->Spaltenauswahl;
    // Later steps take items by row, so the list has to be complete before they run.
    ASSERT_EQ(list->count(), TextImportColumnCount);
    list->setCurrentRow(0);
    // Nation is already at the top, so moving it up must neither change the order nor wrap round
    // to the end.
    QTest::mouseClick(window->hoch, Qt::LeftButton);
    EXPECT_EQ(list->item(0)->text(), "Nation");
    QTest::mouseClick(window->runter, Qt::LeftButton);
    EXPECT_EQ(list->item(1)->text(), "Nation");
    // The selection moves along with the name, so repeated clicks carry the same name further
    // down.
    EXPECT_EQ(list->currentRow(), 1);
    list->setCurrentRow(list->count() - 1);
    const QString last = list->currentItem()->text();
    QTest::mouseClick(window->runter, Qt::LeftButton);
    EXPECT_EQ(list->item(list->count() - 1)->text(), last);
}

// The portal page: the chosen file is shown with its new registrations marked, and importing the new
// ones only leaves the present entry as it was.
TEST_F(ImportWindowTest, PortalFileShowsNewRegistrationsAndImportsThem)
{
    // Index 1 of Nation holds the registration's ID. It equals the first field of a line in the
    // file, R-7, and that is how a registration is recognised as present.
    const QString present = rf->NewMeldungID();
    rf->Setkey(present, "Nation", 1, 0, "R-7");
    rf->Setkey(present, "Steuermann", 0, 0, "Alt");
    // Every registration line has its 24 fields, most of them empty.
    const auto registration = [](const QString& fields) { return fields + QString(23 - fields.count(u';'), u';'); };
    // The helper fills a line up to 23 semicolons, which makes 24 fields: "R-7;AUT;12;Huber;Eva"
    // has 4 and gets 19 more. The title line is not filled up.
    dir.write("portal.csv", (QStringLiteral("ID;Nation;Segelnummer;Name;Vorname\r\n") + registration("R-7;AUT;12;Huber;Eva")
                             + "\r\n" + registration("R-8;GER; 13 ;Müller;Jörg;;;;;;;;Laser") + "\r\n"
                             + registration("R-9;GER;14;Berg") + "\r\n")
                                .toUtf8());
    Open(nullptr);
    window->PageControl->setCurrentWidget(window->TabSheetPortal);
    dialogs.names = {dir.file("portal.csv")};
    QTest::mouseClick(window->BitBtnOpenPortalDatei, Qt::LeftButton);
    EXPECT_EQ(Ini("IMPORTPORTAL", "TEXTDATEI"), dir.file("portal.csv"));

    QTableWidget* grid = window->StringGridImportPortal;
    ASSERT_EQ(grid->rowCount(), 4); // the column names and three registrations
    // Unlike Cell(), this helper gives a missing item a text of its own, so the check for an empty
    // first name also proves that the cell exists.
    const auto cell = [grid](int row, int column) {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QStringLiteral("(none)");
    };
    EXPECT_EQ(cell(0, 4), "Name");
    // Column 0 is added in front of the file's fields and holds the ID of the matching entry or
    // "Neu". Field n of a line therefore stands in column n + 1: Laser is field 12, counted from
    // 0, and appears in column 13.
    EXPECT_EQ(cell(1, 0), present);
    EXPECT_EQ(cell(2, 0), "Neu");
    // The preview shows the cell as the file has it, blanks included; they are removed on import,
    // where the sail number becomes "13".
    EXPECT_EQ(cell(2, 3), " 13 ");
    EXPECT_EQ(cell(2, 4), "Müller");
    EXPECT_EQ(cell(2, 13), "Laser");
    EXPECT_EQ(cell(3, 4), "Berg");
    EXPECT_EQ(cell(3, 5), "");
    // The status and the registration ID are hidden from the user, but their text is still there
    // to be read.
    EXPECT_TRUE(grid->isColumnHidden(0) && grid->isColumnHidden(1));
    EXPECT_EQ(grid->item(1, 4)->foreground().color(), QColor(Qt::gray));
    EXPECT_EQ(grid->item(2, 4)->background().color(), QColor(0xC0, 0xDC, 0xC0));

    // With this choice the registration R-7 is passed over, so the message counts two new entries
    // and no updated ones, and the helm "Alt" is not replaced by "Huber".
    window->RadioNurNeu->click();
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"2  Yachten importiert !\r0 Meldungen aktualiisert"});
    EXPECT_EQ(Get(present, "Steuermann"), "Alt");
    EXPECT_EQ(Get("M 2", "Nation", 1), "R-8");
    EXPECT_EQ(Get("M 2", "Segelnr"), "13");
    EXPECT_EQ(Get("M 2", "Steuermann"), "Müller");
    // The surname is stored at index 0 of Steuermann and the first name at index 1.
    EXPECT_EQ(Get("M 2", "Steuermann", 1), "Jörg");
    EXPECT_EQ(Get("M 2", "Bootsklasse"), "Laser");
    EXPECT_EQ(Get("M 3", "Steuermann"), "Berg");
}

// Two race files on the installation's list; the open regatta receives copies.
class RaceFilePageTest : public ImportWindowTest {
protected:
    void SetUp() override
    {
        // The base class sets the program folder and creates the race file first. The files below
        // are written before a test calls Open(), so the window finds the list when it is built.
        ImportWindowTest::SetUp();
        // ÿ separates the elements of a key: Nation has "AUT" at index 0 and "4711" at index 1. A
        // # in a value is stored doubled, so "Zora ##1" stands for "Zora #1".
        dir.write("a.zrg", ToAnsi("[M 1]\r\nNation=AUTÿ4711\r\nSegelnr=12\r\nSteuermann=Maier\r\n"
                                  "Bootsname=Zora ##1\r\nZielplatz=ÿ3\r\nYachtImportFromSwissSailingRegattaID=9\r\n\r\n"
                                  "[M 2]\r\nNation=GER\r\nSegelnr=99\r\nBootsname=Luv\r\n\r\n"));
        dir.write("b.zrg", ToAnsi("[M 4]\r\nNation=ITA\r\nSegelnr=3\r\nBootsname=Aria\r\n\r\n"));
        // b.zrg is listed before a.zrg on purpose, so that the sorting of the search result can be
        // told from the order of the list.
        dir.write("zrg.ini", ToAnsi("[OSTRELNG]\r\nZRG_Files=2\r\nZRG_Files0=" + dir.file("b.zrg")
                                    + "\r\nZRG_Files1=" + dir.file("a.zrg") + "\r\n"));
    }
};

TEST_F(RaceFilePageTest, SearchListsMatchingEntriesAndImportCopiesTheSelectedOnes)
{
    Open(nullptr);
    EXPECT_FALSE(window->PanelSuche->isVisible());
    window->PageControl->setCurrentWidget(window->TabSheetZRG);
    EXPECT_TRUE(window->PanelSuche->isVisible());
    QTest::mouseClick(window->BitBtnAktualisieren, Qt::LeftButton);
    // Two entries from a.zrg and one from b.zrg.
    ASSERT_EQ(window->ListViewZRG->topLevelItemCount(), 3);
    EXPECT_EQ(window->ListViewZRG->topLevelItem(0)->text(0), dir.file("a.zrg")); // sorted by file name

    QTest::keyClicks(window->EditNat, "au");
    // The field turns typed letters into capitals, and of the three nations only AUT contains
    // "AU".
    EXPECT_EQ(window->EditNat->text(), "AU");
    QTest::mouseClick(window->BitBtnAktualisieren, Qt::LeftButton);
    ASSERT_EQ(window->ListViewZRG->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = window->ListViewZRG->topLevelItem(0);
    EXPECT_EQ(row->text(1), "AUT");
    EXPECT_EQ(row->text(4), "Zora ##1"); // the stored form

    QTest::mouseClick(window->BitBtnMarkAll, Qt::LeftButton);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"1  datasets have been imported."});
    // The section is compared with its complete list of keys: the finishing place and the ID of an
    // earlier import belong to the other regatta and are not copied.
    EXPECT_EQ(rf->MemIniFile.ReadSection("M 1"), (QStringList{"Nation", "Segelnr", "Steuermann", "Bootsname"}));
    EXPECT_EQ(Get("M 1", "Nation", 1), "4711");
    // Getkey undoes the doubling of #, whereas the result list above shows the raw value.
    EXPECT_EQ(Get("M 1", "Bootsname"), "Zora #1");
}

TEST_F(RaceFilePageTest, HeaderClickSortsAndNoSelectionCopiesNothing)
{
    Open(nullptr);
    // Wide enough for the header section clicked below to lie inside the visible part of the
    // header.
    window->resize(1400, 600);
    window->PageControl->setCurrentWidget(window->TabSheetZRG);
    QTest::mouseClick(window->BitBtnAktualisieren, Qt::LeftButton);
    // The section positions are read next and have to reflect the new size and the filled list.
    QCoreApplication::processEvents();
    QHeaderView* header = window->ListViewZRG->header();
    // The middle of "Yachtname": its edges are the grips that resize columns.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2));
    // Sorted by yacht name: Aria, Luv, Zora. By file name, as before the click, Aria from b.zrg
    // would come last.
    EXPECT_EQ(window->ListViewZRG->topLevelItem(0)->text(4), "Aria");
    EXPECT_EQ(window->ListViewZRG->topLevelItem(2)->text(4), "Zora ##1");
    QTest::mouseClick(window->BitBtnMarkAll, Qt::LeftButton);
    // Marking everything first makes sure that the button really takes a selection away.
    QTest::mouseClick(window->BitBtnMarkNone, Qt::LeftButton);
    QTest::mouseClick(window->BitBtnImport, Qt::LeftButton);
    // Importing without a selection still reports its count, and the open regatta gets no section
    // M 1.
    EXPECT_EQ(ui.shown, QStringList{"0  datasets have been imported."});
    EXPECT_FALSE(rf->MemIniFile.SectionExists("M 1"));
}

TEST_F(RaceFilePageTest, ImportFilesButtonOpensTheFileListAndTheNextSearchUsesIt)
{
    Open();
    window->PageControl->setCurrentWidget(window->TabSheetZRG);
    // Runs in place of the dialog's own modal loop, which would block the test. It must be
    // installed before the click that opens the dialog, and its return value serves as the
    // dialog's result.
    SetModalRunner([this](QDialog& dialog) {
        auto* files = qobject_cast<TZRGzrgFiles*>(&dialog);
        EXPECT_NE(files, nullptr);
        if (!files)
            return int(QDialog::Rejected);
        // The runner receives the dialog without showing it, and a widget has to be visible to
        // take the simulated clicks.
        files->show();
        EXPECT_EQ(files->ListBoxIMS->count(), 2);
        files->ListBoxIMS->setCurrentRow(0); // b.zrg
        QTest::mouseClick(files->ButtonDeleteIMFiles, Qt::LeftButton);
        QTest::mouseClick(files->BitBtnClose, Qt::LeftButton);
        return files->result();
    });
    // Returns only after the runner above has removed b.zrg and closed the dialog, so the search
    // that follows already works with the shorter list.
    QTest::mouseClick(window->SpeedButtonOSTRELng, Qt::LeftButton);
    QTest::mouseClick(window->BitBtnAktualisieren, Qt::LeftButton);
    EXPECT_EQ(window->ListViewZRG->topLevelItemCount(), 2); // only a.zrg is left
    EXPECT_TRUE(ui.shown.isEmpty());
}

// The dialog needs no race file, only the user interface and the settings in the program folder.
class ZrgFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        SetFileDialogs(&dialogs);
    }
    void TearDown() override
    {
        window.reset();
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    // Replaces any earlier window by a new one, which reads the list from the settings again.
    void Open()
    {
        window = std::make_unique<TZRGzrgFiles>(ui);
        window->show();
    }
    QString Ini(const QString& key) { return ZrgSettings().ReadString("OSTRELNG", key); }

    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs dialogs;
    std::unique_ptr<TZRGzrgFiles> window;
};

TEST_F(ZrgFilesTest, EmptyListOpensDisabledAndAddedFilesAreSavedDuplicatesIncluded)
{
    Open();
    EXPECT_FALSE(window->ListBoxIMS->isEnabled());
    // Each inner list answers one file dialog: two files at the first click, then one of them
    // again at the second.
    dialogs.nameLists = {{"/r/a.zrg", "/r/b.zrg"}, {"/r/a.zrg"}};
    QTest::mouseClick(window->ButtonAddIMSFiles, Qt::LeftButton);
    QTest::mouseClick(window->ButtonAddIMSFiles, Qt::LeftButton);
    // The repeated file is kept as a third row; nothing filters out paths already on the list.
    EXPECT_EQ(window->ListBoxIMS->count(), 3);
    EXPECT_FALSE(window->ListBoxIMS->isEnabled()); // greyed until the next opening
    EXPECT_EQ(dialogs.requests[0].filter, "OstrelNG (*.zrg)");
    EXPECT_EQ(Ini("ZRG_Files"), "3");
    // Entries are numbered from 0, so number 2 is the third, and ZRG_Files holds how many there
    // are. Saving happens on adding, as the window has not been closed yet.
    EXPECT_EQ(Ini("ZRG_Files2"), "/r/a.zrg");
    window->close();
    Open();
    EXPECT_TRUE(window->ListBoxIMS->isEnabled());
    EXPECT_EQ(window->Paths(), (QStringList{"/r/a.zrg", "/r/b.zrg", "/r/a.zrg"}));
}

TEST_F(ZrgFilesTest, RemovingNeedsASelectionAndSavesTheShorterList)
{
    dir.write("zrg.ini", "[OSTRELNG]\r\nZRG_Files=3\r\nZRG_Files0=/a\r\nZRG_Files1=/b\r\nZRG_Files2=/c\r\n");
    Open();
    // Takes away any selection made on opening, so that the click below meets the case without
    // one.
    window->ListBoxIMS->clearSelection();
    QTest::mouseClick(window->ButtonDeleteIMFiles, Qt::LeftButton);
    EXPECT_EQ(ui.shown, QStringList{"Keine Datei markiert !"});
    EXPECT_EQ(window->ListBoxIMS->count(), 3);
    // Two rows that are not neighbours: removing the first shifts the other, so a removal by fixed
    // row numbers from the top would take the wrong one.
    window->ListBoxIMS->item(0)->setSelected(true);
    window->ListBoxIMS->item(2)->setSelected(true);
    QTest::mouseClick(window->ButtonDeleteIMFiles, Qt::LeftButton);
    EXPECT_EQ(window->Paths(), QStringList{"/b"});
    EXPECT_EQ(Ini("ZRG_Files"), "1");
    // The remaining path is renumbered, from 1 before to 0 now, so the stored numbers again run
    // without a gap from 0.
    EXPECT_EQ(Ini("ZRG_Files0"), "/b");
    EXPECT_EQ(Ini("ZRG_Files2"), "/c"); // left behind; the count decides
}

} // namespace
