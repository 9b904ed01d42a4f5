#include "imports/zrg_imsorcedit.h"

#include "core/certificates.h"
#include "core/localesettings.h"
#include "core/racefile.h"
#include "imports/rmsfixture.h"
#include "support/testsupport.h"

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
        SetLocaleDecimalSeparator(u',');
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
        rf->Setkey(id, "Imsbrief_gp", 0, 0, "612.25");
        rf->Setkey(id, "Imsbrief_pltO", 0, 0, "1.0345");
        rf->Setkey(id, "Imsbrief_YachtTyp", 0, 0, "r");
        rf->Setkey(id, "Imsbrief_HandicapOlympic", 0, 1, "600.1");
        rf->Setkey(id, "Imsbrief_HandicapOlympic", 0, 2, "580");
    }
    void TearDown() override { SetLocaleDecimalSeparator(u'.'); }
    std::unique_ptr<TzrgIMSORCEdit> Open(bool view)
    {
        auto w = std::make_unique<TzrgIMSORCEdit>(*rf);
        w->meldungID = id;
        w->view = view;
        w->show();
        return w;
    }
    QStringList Snapshot()
    {
        QStringList keys;
        for (const QString& key : rf->MemIniFile.ReadSection(id))
            keys.append(key + "=" + rf->MemIniFile.ReadString(id, key));
        return keys;
    }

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
    rf->Setkey(id, "Imsbrief_HandicapOlympic", 0, 3, "1234.5");
    auto w = Open(false);
    QTableWidget* grid = w->IMSGridEdit;
    const QFontMetrics metrics(grid->font());
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int col = 0; col < grid->columnCount(); ++col)
            if (const QTableWidgetItem* item = grid->item(row, col))
                EXPECT_GE(grid->columnWidth(col), metrics.horizontalAdvance(item->text()))
                    << row << "," << col << " " << item->text().toStdString();
}

TEST_F(ImsOrcEditTest, TypedValuesAreStoredInTheirFormsAndTheSumFollowsTheGrid)
{
    auto w = Open(false);
    w->EditPLDOff->clear();
    QTest::keyClicks(w->EditPLDOff, "1,26");
    w->EditDA->clear();
    QTest::keyClicks(w->EditDA, "abc");
    w->ComboBoxRaceTyp->setCurrentIndex(2);
    w->IMSGridEdit->item(2, 3)->setText("10");
    EXPECT_EQ(w->IMSGridEdit->item(2, 8)->text(), " 1190,1");
    w->IMSGridEdit->item(3, 1)->setText("x1");
    QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_pldO", 0, 0), "1.3");
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_da", 0, 0), "abc"); // kept as typed
    EXPECT_EQ(rf->Getkey(id, "Imsbrief_YachtTyp", 0, 0), "S");
    EXPECT_EQ(rf->MemIniFile.ReadString(id, "Imsbrief_HandicapCircularRandom").contains("x1"), true);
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
    edit->EditCertificate->setCurrentIndex(-1);
    QTest::keyClicks(edit->EditGPH, "9");
    QTest::mouseClick(edit->BitBtnClose, Qt::LeftButton);
    EXPECT_EQ(Snapshot(), before);
}

TEST(OrcCertificateFormTest, NumberForms)
{
    SetLocaleDecimalSeparator(u',');
    EXPECT_EQ(DecimalPointForm(" 1,5 "), "1.5");
    EXPECT_EQ(DecimalPointForm("1,5,6"), "1,5,6");
    EXPECT_EQ(OneDecimalForm(""), "0");
    EXPECT_EQ(OneDecimalForm("3,24"), "3.2");
    EXPECT_EQ(OneDecimalForm("n/a"), "n/a");
    EXPECT_EQ(OrcControlSum({"1,5", "", "x", "2", "", "", ""}), "    3,5");
    SetLocaleDecimalSeparator(u'.');
}

} // namespace
