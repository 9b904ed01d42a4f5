/*
 * Drives the certificate edit dialog on one entry of a race file in a temporary folder and checks
 * which strings the entry's keys hold after the close button is clicked. The fixture fills the
 * entry; a test opens the dialog on it, types into its widgets, clicks close and reads the keys
 * back. Closing rewrites numbers into their stored form, refuses unreadable input, or leaves the
 * entry untouched in view mode or with no certificate chosen. The last test calls the number
 * helpers directly.
 */
#include "imports/zrg_imsorcedit.h"

#include "core/certificates.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "imports/orccertificateform.h"
#include "imports/rmsfixture.h"
#include "support/testsupport.h"
#include "support/localeguard.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ImsOrcEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The comma must be in force before a dialog opens: the tests type "1,26" and expect sums
        // such as "1180,1", while the keys hold a point.
        locale.SetDecimalSeparator(u',');
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        RmsFixtureLine line;
        line.nat = "GER";
        line.fileID = "04000123";
        line.certnr = "1234";
        line.name = "Zora";
        RMSdatatype rms;
        ParseRMSLine(line.Text(), rms);
        id = rf->NewMeldungID();
        rf->SetRMSDataToID(rms, id);
        // Not yet in the form that closing writes: 612.25 becomes 612.3 and r becomes R, whereas
        // 1.0345 comes back unchanged.
        rf->Setkey(id, "Imsbrief_gp", 0, 0, "612.25");
        rf->Setkey(id, "Imsbrief_pltO", 0, 0, "1.0345");
        rf->Setkey(id, "Imsbrief_YachtTyp", 0, 0, "r");
        // Only indices 1 and 2 of this row get a value, so its sum starts at 600.1 + 580 = 1180.1.
        rf->Setkey(id, "Imsbrief_HandicapOlympic", 0, 1, "600.1");
        rf->Setkey(id, "Imsbrief_HandicapOlympic", 0, 2, "580");
    }
    // Entry and mode are set before show(), so both are in place when the window appears. The
    // caller owns the dialog, and as a local of the test it is gone before the fixture's race
    // file.
    std::unique_ptr<TzrgIMSORCEdit> Open(bool view)
    {
        auto w = std::make_unique<TzrgIMSORCEdit>(*rf);
        w->meldungID = id;
        w->view = view;
        w->show();
        return w;
    }
    // Lists the entry's section as key=value in section order, so comparing two snapshots reveals
    // changed, added and removed keys alike.
    QStringList Snapshot()
    {
        QStringList keys;
        for (const QString& key : rf->MemIniFile.ReadSection(id))
            keys.append(key + "=" + rf->MemIniFile.ReadString(id, key));
        return keys;
    }

    LocaleGuard locale;
    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QString id;
};

TEST_F(ImsOrcEditTest, ShowsTheCertificateAndClosingUneditedKeepsEveryValueInItsForm)
{
    auto w = Open(false);
    EXPECT_EQ(w->EditCertificate->currentText(), "ORCi");
    EXPECT_EQ(w->ComboBoxRaceTyp->currentText(), "Racer");
    EXPECT_EQ(w->EditVersion->text(), "INTL");
    EXPECT_EQ(w->EditDate->text(), "15.03.2024");
    EXPECT_EQ(w->IMSGridEdit->item(2, 0)->text(), "Olympic");
    EXPECT_EQ(w->IMSGridEdit->item(2, 8)->text(), " 1180,1"); // sum of the numbers present, locale separator
    // Read before the click, because the field shows the date as 15.03.2024 and closing must still
    // give back the stored text.
    const QString datum = rf->Getkey(id, "Imsbrief_datum", 0, 0);
    QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_datum", 0, 0), datum);
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_YachtTyp", 0, 0), "R");
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_gp", 0, 0), "612.3"); // one decimal
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_pltO", 0, 0), "1.0345"); // keeps its decimals
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_HandicapOlympic", 0, 1), "600.1");
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_HandicapOlympic", 0, 2), "580.0");
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_HandicapOlympic", 0, 3), "0"); // an empty cell stores 0
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_fileID", 0, 0), "04000123");
}

TEST_F(ImsOrcEditTest, EveryCellOfTheCertificateGridShowsItsWholeValue)
{
    // Gives the row a third number, so the sum cell has to hold 600.1 + 580 + 1234.5 = 2414.6.
    rf->Setkey(id, "Imsbrief_HandicapOlympic", 0, 3, "1234.5");
    auto w = Open(false);
    QTableWidget* grid = w->IMSGridEdit;
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int col = 0; col < grid->columnCount(); ++col)
            if (const QTableWidgetItem* item = grid->item(row, col)) {
                EXPECT_GE(grid->columnWidth(col), metrics.horizontalAdvance(item->text()))
                    << row << "," << col << " " << item->text().toStdString();
            }
}

TEST_F(ImsOrcEditTest, TypedValuesAreStoredInTheirFormsAndTheSumFollowsTheGrid)
{
    auto w = Open(false);
    w->EditPLDOff->clear();
    QTest::keyClicks(w->EditPLDOff, "1,26");
    w->ComboBoxRaceTyp->setCurrentIndex(2);
    w->IMSGridEdit->item(2, 3)->setText("10");
    // The sum follows as soon as the cell changes, before closing: 1180.1 + 10 = 1190.1.
    EXPECT_EQ(w->IMSGridEdit->item(2, 8)->text(), " 1190,1");
    QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_pldO", 0, 0), "1.3");
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_YachtTyp", 0, 0), "S");
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(ImsOrcEditTest, AValueTheHandicapCannotReadOrATimeNoClockShowsKeepsTheDialogOpenAndWritesNothing)
{
    const QStringList before = Snapshot();
    auto w = Open(false);
    // Keyboard focus exists only in an active window; without this wait
    // QApplication::focusWidget() below could be null.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Empties the recorded messages first, so exactly one message must come from this click, with
    // the dialog still open and the entry unchanged.
    const auto closeRefused = [&](const QString& message) {
        ui.shown.clear();
        QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
        EXPECT_EQ(ui.shown, QStringList{message});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Snapshot(), before);
    };
    w->EditDA->clear();
    QTest::keyClicks(w->EditDA, "abc");
    closeRefused("Keine gültige Zahl: abc (DA)");
    // Each bad value is put right before the next one is tried, since every refusal expects a
    // single message.
    w->EditDA->clear();

    w->IMSGridEdit->item(3, 1)->setText("x1");
    closeRefused("Keine gültige Zahl: x1 (" + OrcGridRowName(3) + ")");
    w->IMSGridEdit->item(3, 1)->setText("1");

    // The time of issue, typed right after the field gets the focus.
    w->EditTime->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "259999");
    // The field takes the six digits around its colons without checking their range; the refusal
    // comes only on closing.
    EXPECT_EQ(w->EditTime->text(), "25:99:99");
    closeRefused("Keine gültige Uhrzeit: 25:99:99 (Stunden bis 23, Minuten und Sekunden bis 59)");
}

TEST_F(ImsOrcEditTest, ViewModeAndNoCertificateChoiceWriteNothing)
{
    const QStringList before = Snapshot();
    auto w = Open(true);
    EXPECT_TRUE(w->EditGPH->isReadOnly());
    QTest::keyClicks(w->EditGPH, "9");
    QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
    EXPECT_EQ(Snapshot(), before);

    auto edit = Open(false);
    // Index -1 means no certificate is chosen, and the 9 typed afterwards must then not reach the
    // entry.
    edit->EditCertificate->setCurrentIndex(-1);
    QTest::keyClicks(edit->EditGPH, "9");
    QTest::mouseClick(edit->BitBtnClose, Qt::LeftButton);
    EXPECT_EQ(Snapshot(), before);
}

TEST(OrcCertificateFormTest, NumberForms)
{
    const LocaleGuard locale(QChar(u','));
    EXPECT_EQ(DecimalPointForm(" 1,5 "), "1.5");
    // With two commas the text is no number and comes back as it was.
    EXPECT_EQ(DecimalPointForm("1,5,6"), "1,5,6");
    EXPECT_EQ(OneDecimalForm(""), "0");
    EXPECT_EQ(OneDecimalForm("3,24"), "3.2");
    EXPECT_EQ(OneDecimalForm("n/a"), "n/a");
    // Adds 1.5 + 2 = 3.5, passing over empty and unreadable cells, and pads the result on the left
    // to seven characters.
    EXPECT_EQ(OrcControlSum({"1,5", "", "x", "2", "", "", ""}), "    3,5");
}

} // namespace
