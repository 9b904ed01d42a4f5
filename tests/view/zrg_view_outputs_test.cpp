// Every output of a results window is the list the window shows: two windows side by side export their
// own lists, the PDF printed from the preview is the engine's text, the fleets are dealt from the
// entries as the race file holds them, and the CSV reads in a spreadsheet as the page shows. Real
// windows with the real web engine, driven as the race officer does.

#include "view/zrg_view.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "races/finishing.h"
#include "support/officerkeys.h"
#include "support/scriptedfiledialogs.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "core/meldeliste.h"

#include "browsertests.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The cells of a CSV file as a spreadsheet reads them: ";" between cells, a cell in double quotes may
// hold ";" and doubled quotes; a record per line.
QList<QStringList> SpreadsheetCells(const QString& text)
{
    QList<QStringList> records;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                    cell += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    cell += c;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u';') {
                cells << cell;
                cell.clear();
            } else {
                cell += c;
            }
        }
        if (!cell.isEmpty())
            cells << cell;
        records << cells;
    }
    return records;
}

// The entries the race file holds.
QStringList Entries(TData_RaceFile& rf)
{
    TData_Meldeliste all(rf);
    all.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    QStringList ids;
    for (int i = 0; i < all.anzahl(); ++i)
        ids << all.id(i);
    return ids;
}

// A one-design regatta of four boats in a class group, `races` races sailed in place mode.
class ResultsOutputsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (BrowserTestsLeftOut())
            GTEST_SKIP() << "ZRG_SKIP_WEBENGINE is set";
        SetProgramFolder(dir.path());
        SetFileDialogs(&files);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("cup.zrg")}, ui);
        rf->Setkey(kStammdaten, "regatta", 0, 0, "Herbstpreis");
        rf->Setkey(kStammdaten, "Zentral_ZRGTyp", 0, 0, "Klasse");
        rf->Setkey(kStammdaten, "keine teilnahmen Beschraenkung", 0, 0, "Y");
        rf->Setkey(kStammdaten, "StammdatenDataGruppensegeln", 0, 0, "Y");
        // The race columns and the helm ticked on "Datenfelder", as the officer leaves them.
        for (int element : {10, 47, 48})
            rf->Setkey(kStammdaten, "DialogDataWerte", element, 0, "Y");
        group = rf->NewWertungsgruppeID();
        rf->Setkey(group, "Name", 0, 0, "Laser");
        rf->Setkey(group, "Wertungsart", 0, 0, "Class");
        const QStringList boats = {"Albatros", "Brise", "Condor", "Delphin"};
        for (int i = 0; i < boats.size(); ++i) {
            const QString id = rf->NewMeldungID();
            ids.append(id);
            rf->Setkey(id, "Nation", 0, 0, "AUT");
            rf->Setkey(id, "Segelnr", 0, 0, QString::number(101 + i));
            rf->Setkey(id, "Bootsname", 0, 0, boats.at(i));
            rf->Setkey(id, "Steuermann", 0, 0, QStringLiteral("Steuer%1").arg(i + 1));
            rf->Setkey(id, "ClassesAssignedToYacht", 0, 0, group + ";");
        }
    }
    void TearDown() override
    {
        for (QPointer<TZRGView>& window : windows)
            delete window.data();
        SetFileDialogs(nullptr);
        SetProgramFolder(QString());
    }
    void SailRaces(int races)
    {
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, QString::number(races));
        TRaceFinishing finishing(*rf);
        for (int race = 1; race <= races; ++race)
            for (int k = 0; k < ids.size(); ++k)
                ASSERT_EQ(finishing.FinishByPlace(ids.at((k + race) % ids.size()), race, 0), k + 1);
    }
    // A new results window as the main window's "Listen" opens it, shown and active.
    TZRGView* Open()
    {
        auto* window = new TZRGView(*rf);
        windows.append(window);
        officer::ShowActive(window);
        return window;
    }
    static void Refresh(TZRGView* window)
    {
        ClickActionButton(window, window->ActionRefresh);
        QCoreApplication::processEvents();
    }
    static void TypeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // "Export" → "csv" into `name`; the file's bytes.
    QByteArray ExportCsv(TZRGView* window, const QString& name)
    {
        files.names.push_back(dir.file(name));
        window->Actioncsv->trigger();
        return dir.read(name);
    }
    QByteArray ExportHtml(TZRGView* window, const QString& name)
    {
        files.names.push_back(dir.file(name));
        window->Actionhtml->trigger();
        return dir.read(name);
    }

    TempProgramDir dir;
    RecordingUi ui;
    ScriptedFileDialogs files;
    std::unique_ptr<TData_RaceFile> rf;
    QString group;
    QStringList ids;
    QList<QPointer<TZRGView>> windows;
};

// Window 1 shows the series of races 1-3, window 2, opened over it, race 2; back and forth, each window
// keeps its choice and writes its own list.
TEST_F(ResultsOutputsTest, TwoWindowsEachExportTheListTheyShow)
{
    SailRaces(3);
    TZRGView* series = Open();
    ClickListRow(series->CheckListBoxlisten, ListGesamtergebnis);
    TypeInto(series->EditWfs, "1-3");
    Refresh(series);
    const QByteArray seriesPage = series->pageBytes;
    ASSERT_TRUE(seriesPage.contains("PL(")) << "no series page";

    TZRGView* race = Open();
    EXPECT_GE((race->pos() - series->pos()).manhattanLength(), 32) << "the second window hides the first exactly";
    ClickListRow(race->CheckListBoxlisten, ListWettfahrtergebnis);
    PickFromOpenList(race->ComboBoxWettfahrt, 1);
    Refresh(race);
    const QByteArray racePage = race->pageBytes;
    ASSERT_FALSE(racePage.isEmpty());
    ASSERT_FALSE(racePage.contains("PL(")) << "a race page";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MakeActiveWindow(series);
        QCoreApplication::processEvents();
        EXPECT_EQ(series->CheckListBoxlisten->currentRow(), ListGesamtergebnis);
        EXPECT_EQ(series->EditWfs->text(), "1-3");
        const QString seriesCsv = QString::fromUtf8(ExportCsv(series, QStringLiteral("serie%1.csv").arg(round)));
        EXPECT_TRUE(seriesCsv.contains("PL(")) << seriesCsv.toStdString();
        EXPECT_EQ(ExportHtml(series, QStringLiteral("serie%1.html").arg(round)), seriesPage);

        MakeActiveWindow(race);
        QCoreApplication::processEvents();
        EXPECT_EQ(race->CheckListBoxlisten->currentRow(), ListWettfahrtergebnis);
        EXPECT_EQ(race->ComboBoxWettfahrt->currentIndex(), 1);
        const QString raceCsv = QString::fromUtf8(ExportCsv(race, QStringLiteral("wf%1.csv").arg(round)));
        EXPECT_FALSE(raceCsv.isEmpty());
        EXPECT_FALSE(raceCsv.contains("PL(")) << raceCsv.toStdString();
        EXPECT_EQ(ExportHtml(race, QStringLiteral("wf%1.html").arg(round)), racePage);
    }
}

// Window 1 shows the series with its one group ticked, window 2 a race with the group unticked: through
// every activation and every change of its list type each window keeps its own tick, and window 1's
// export is of its group.
TEST_F(ResultsOutputsTest, EachWindowKeepsItsOwnGroupThroughActivationsAndListChanges)
{
    SailRaces(3);
    const auto tickGroup = [](TZRGView* window, bool ticked) {
        ASSERT_EQ(window->CheckListBoxgruppen->count(), 1);
        window->CheckListBoxgruppen->setFocus(Qt::TabFocusReason);
        window->CheckListBoxgruppen->setCurrentRow(0);
        if ((window->CheckListBoxgruppen->item(0)->checkState() == Qt::Checked) != ticked)
            QTest::keyClick(window->CheckListBoxgruppen, Qt::Key_Space);
        ASSERT_EQ(window->CheckListBoxgruppen->item(0)->checkState() == Qt::Checked, ticked);
    };
    const auto ticked = [](TZRGView* window) {
        return window->CheckListBoxgruppen->count() == 1
               && window->CheckListBoxgruppen->item(0)->checkState() == Qt::Checked;
    };
    TZRGView* series = Open();
    ClickListRow(series->CheckListBoxlisten, ListGesamtergebnis);
    ClickListRow(series->CheckListBoxMeldungen, ModeNachWertungsgruppen);
    TypeInto(series->EditWfs, "1-3");
    tickGroup(series, true);

    TZRGView* race = Open();
    ClickListRow(race->CheckListBoxlisten, ListWettfahrtergebnis);
    ClickListRow(race->CheckListBoxMeldungen, ModeNachWertungsgruppen);
    tickGroup(race, false);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MakeActiveWindow(series);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ticked(series));
        // Another list type and back: the window's own tick comes with it.
        ClickListRow(series->CheckListBoxlisten, ListWettfahrtergebnis);
        EXPECT_TRUE(ticked(series));
        ClickListRow(series->CheckListBoxlisten, ListGesamtergebnis);
        EXPECT_TRUE(ticked(series));
        const QString csv = QString::fromUtf8(ExportCsv(series, QStringLiteral("serie%1.csv").arg(round)));
        EXPECT_TRUE(csv.contains("PL(")) << csv.toStdString();
        EXPECT_FALSE(ui.shown.contains(QStringLiteral("Keine Gruppe selektiert !"))) << ui.shown.join('|').toStdString();

        MakeActiveWindow(race);
        QCoreApplication::processEvents();
        EXPECT_FALSE(ticked(race));
        ClickListRow(race->CheckListBoxlisten, ListGesamtergebnis);
        EXPECT_FALSE(ticked(race));
        ClickListRow(race->CheckListBoxlisten, ListWettfahrtergebnis);
        EXPECT_FALSE(ticked(race));
    }
}

// "Meldeliste" shown with 4 entries; in another window M 2 is deleted and a late entry added. Dealt
// from the entry list, the fleets take the entries as they are now.
TEST_F(ResultsOutputsTest, FleetsFromTheEntryListAreDealtFromTheEntriesAsTheyAreNow)
{
    QStringList fleets;
    for (const char* name : {"Gelb", "Blau"}) {
        fleets << rf->NewWertungsgruppeID();
        rf->Setkey(fleets.last(), "Name", 0, 0, name);
        rf->Setkey(fleets.last(), "Wertungsart", 0, 0, "Class");
    }
    TZRGView* window = Open();
    ClickListRow(window->CheckListBoxlisten, ListMeldeliste);
    Refresh(window);
    ASSERT_EQ(window->MeldelisteIDs.size(), 4);

    QString late;
    officer::ChangeInAnotherWindow(window, [&] {
        rf->DeleteID(ids.at(1));
        late = rf->NewMeldungID();
        rf->Setkey(late, "Nation", 0, 0, "AUT");
        rf->Setkey(late, "Segelnr", 0, 0, "199");
        rf->Setkey(late, "ClassesAssignedToYacht", 0, 0, group + ";");
    });

    ClickTab(window->PageControlView, window->TabSheetGruppensegeln);
    PickFromOpenList(window->RadioGroupListe, 0); // "Einteilung Meldeliste"
    for (int k = 0; k < 2; ++k)
        PickFromOpenList(window->ComboBoxGruppe[k], window->ComboBoxGruppe[k]->findText(fleets[k], Qt::MatchStartsWith));
    ASSERT_EQ(window->ComboBoxGruppe[0]->currentText().section(u';', 0, 0), fleets[0]);
    ASSERT_EQ(window->ComboBoxGruppe[1]->currentText().section(u';', 0, 0), fleets[1]);
    ui.answers = {CoreUi::Answer::No};
    QTest::mouseClick(window->ButtonMeldung, Qt::LeftButton);
    EXPECT_EQ(ui.shown.last(), "Gruppen neu eingeteilt!");

    EXPECT_FALSE(rf->MemIniFile.SectionExists(ids.at(1))) << "the deleted entry came back";
    EXPECT_FALSE(Entries(*rf).contains(ids.at(1)));
    EXPECT_EQ(Entries(*rf).size(), 4);
    QSet<QString> dealt;
    for (const QString& id : Entries(*rf)) {
        const QStringList classes = rf->Getkey(id, "ClassesAssignedToYacht", 0, 0).split(u';', Qt::SkipEmptyParts);
        EXPECT_TRUE(classes.contains(fleets[0]) != classes.contains(fleets[1])) << id.toStdString() << ": "
                                                                               << classes.join(u';').toStdString();
        dealt << id;
    }
    EXPECT_TRUE(dealt.contains(late));
    EXPECT_FALSE(window->MemoInfo->toPlainText().contains("ID:" + ids.at(1) + " "));
}

// A series of twenty races set to landscape: "Drucken", the preview's "Print", "In PDF-Datei drucken".
// The file is the engine's PDF: its text is found, and the list uses the landscape page's width.
TEST_F(ResultsOutputsTest, APdfPrintedFromThePreviewIsTextAcrossTheLandscapePage)
{
    SailRaces(20);
    TZRGView* window = Open();
    ClickTab(window->PageControlView, window->TabSheetEinstellungen);
    ClickTab(window->PageControlEinstellungen, window->PageControlEinstellungen->widget(1));
    PickFromOpenList(window->RadioGroupAusrichtung, 1); // "Querformat"
    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    TypeInto(window->EditWfs, "1-20");
    Refresh(window);
    ASSERT_TRUE(window->pageBytes.contains("Steuer3"));

    const QString pdfPath = dir.file("aushang.pdf");
    int previewPages = 0;
    {
        officer::ModalAnswers answers;
        answers.Then([&](QWidget* modal) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
            ASSERT_TRUE(preview) << modal->metaObject()->className();
            const auto* pages = preview->findChild<QPrintPreviewWidget*>();
            ASSERT_TRUE(pages);
            previewPages = pages->pageCount();
            QAction* print = nullptr;
            for (QAction* action : preview->findChildren<QAction*>())
                if (action->text() == u"Print" || action->text() == u"Drucken")
                    print = action;
            ASSERT_TRUE(print) << "the preview has no print command";
            print->trigger();
        });
        answers.Then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_TRUE(printers);
            int pdf = -1;
            for (int i = 0; i < printers->count(); ++i)
                if (printers->itemText(i) == u"Print to File (PDF)" || printers->itemText(i) == u"In PDF-Datei drucken")
                    pdf = i;
            ASSERT_GE(pdf, 0) << "no PDF printer in the print dialog";
            PickFromOpenList(printers, pdf);
            auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_TRUE(file && file->isEnabled());
            file->setFocus();
            file->selectAll();
            // The path may hold letters beyond ASCII (a folder with umlauts): each goes as the text of its key.
            for (const QChar c : pdfPath) {
                QTest::sendKeyEvent(QTest::Press, file, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, file, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            ASSERT_EQ(file->text(), pdfPath);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        ClickActionButton(window, window->ActionDrucken);
        answers.WaitDone();
    }
    EXPECT_GT(previewPages, 0) << "the preview never painted";
    ASSERT_TRUE(QFile::exists(pdfPath)) << ui.shown.join('\n').toStdString();

    QPdfDocument document;
    ASSERT_EQ(document.load(pdfPath), QPdfDocument::Error::None);
    ASSERT_GE(document.pageCount(), 1);
    const QSizeF page = document.pagePointSize(0);
    EXPECT_GT(page.width(), page.height()) << "landscape";
    const QPdfSelection text = document.getAllText(0);
    for (const char* wanted : {"Herbstpreis", "Steuer3", "AUT 103"})
        EXPECT_TRUE(text.text().contains(QString::fromUtf8(wanted))) << wanted << " not in " << text.text().toStdString();
    // The widest row of twenty races fills the landscape width, not a portrait page's 595 points.
    EXPECT_GT(text.boundingRectangle().right(), page.width() * 0.85) << text.boundingRectangle().right();
    EXPECT_LE(text.boundingRectangle().right(), page.width()) << text.boundingRectangle().right();
    // Far smaller than pictures of the pages.
    EXPECT_LT(QFileInfo(pdfPath).size(), 200 * 1024);
}

// A series with a discard exported as CSV and read back as a spreadsheet reads it.
TEST_F(ResultsOutputsTest, TheSeriesCsvReadsInASpreadsheetAsThePageShows)
{
    SailRaces(3);
    TZRGView* window = Open();
    ClickListRow(window->CheckListBoxlisten, ListGesamtergebnis);
    TypeInto(window->EditWfs, "1-3");
    window->SpinEditstreicher->setFocus();
    window->SpinEditstreicher->selectAll();
    QTest::keyClicks(window->SpinEditstreicher, "1");
    Refresh(window);
    ASSERT_TRUE(window->pageBytes.contains("PL("));
    const QByteArray bytes = ExportCsv(window, QStringLiteral("serie.csv"));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "no UTF-8 byte-order mark";
    const QString text = QString::fromUtf8(bytes.mid(3));
    ASSERT_FALSE(text.contains(QChar::ReplacementCharacter));
    const QList<QStringList> records = SpreadsheetCells(text);

    qsizetype head = -1;
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records[i].contains("SEGELNR"))
            head = i;
    ASSERT_GE(head, 0) << text.toStdString();
    const QStringList headings = records[head];
    EXPECT_EQ(QSet<QString>(headings.begin(), headings.end()).size(), headings.size())
        << "headings repeat: " << headings.join(u'|').toStdString();
    const qsizetype sail = headings.indexOf("SEGELNR");
    QList<qsizetype> racePoints;
    for (qsizetype c = 0; c < headings.size(); ++c)
        if (headings[c].startsWith("PKT("))
            racePoints << c;
    ASSERT_EQ(racePoints.size(), 3) << headings.join(u'|').toStdString();

    for (qsizetype r = head + 1; r < head + 1 + ids.size() && r < records.size(); ++r) {
        const QStringList& row = records[r];
        ASSERT_GT(row.size(), racePoints.last()) << row.join(u'|').toStdString();
        EXPECT_TRUE(row[sail].startsWith("AUT 10")) << row[sail].toStdString();
        for (const QString& cell : row)
            EXPECT_TRUE(cell == cell.trimmed() && !cell.contains("  ")) << "padded cell \"" << cell.toStdString() << '"';
        int discarded = 0;
        for (qsizetype c : racePoints)
            discarded += row[c].startsWith(u'(') && row[c].endsWith(u')');
        EXPECT_EQ(discarded, 1) << "one discard per boat: " << row.join(u'|').toStdString();
    }

    // The protocol has every race, as the page.
    bool last = false;
    for (const QStringList& record : records)
        if (!record.isEmpty() && record[0] == u"letzer::") {
            last = true;
            EXPECT_EQ(record.size(), 4) << record.join(u'|').toStdString();
        }
    EXPECT_TRUE(last) << text.toStdString();
}

} // namespace
