// A race file a text editor saved as UTF-8 without a byte-order mark: opened as what it is, scored,
// saved and opened again, with one encoding in the file throughout.

#include "scoring/racesettings.h"
#include "scoring/zrg_racecalculation.h"

#include "core/ansicodepage.h"
#include "core/racefile.h"
#include "support/testsupport.h"

#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <memory>

namespace {

class Utf8RaceFileTest : public ::testing::Test {
protected:
    // The five yachts of tests/data as an editor saves them in UTF-8: the value separators and the
    // umlauts become two bytes each, and no mark leads the file.
    void SetUp() override
    {
        QFile source(TestDataFile("five_yacht_race.zrg"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QString text = FromAnsi(source.readAll());
        text.replace(QStringLiteral("regatta=Five yachts"), QStringLiteral("regatta=Würmsee-Pokal"));
        const QByteArray bytes = text.toUtf8();
        ASSERT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        ASSERT_TRUE(bytes.contains("\xC3\xBF")) << "the separators as the editor writes them";
        dir.write("regatta.zrg", bytes);
    }
    void TearDown() override { EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString(); }

    void Open()
    {
        rf.reset(); // its working copy goes with it
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    // The race's places by entry, or the engine's error.
    QString Places()
    {
        wErgType rows;
        wDataType header;
        QString error = "old";
        SingleRaceCalculation(*rf, "G 1", QString(), "1", false, rows, header, error);
        if (!error.isEmpty())
            return error;
        QStringList places;
        for (const wErgInhType& row : rows)
            places << row.ID + ':' + QString::number(row.platz) + ':' + row.status;
        return places.join(' ');
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
};

} // namespace

TEST_F(Utf8RaceFileTest, IsScoredSavedAndReopenedInOneEncoding)
{
    const QString places = "M 1:1: M 2:2: M 3:2: M 4:3:DNF M 5:3:DSQ";
    Open();
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "Würmsee-Pokal");
    EXPECT_EQ(rf->Getkey("M 1", "Zielzeit", 1, 0), "10:45:00");
    EXPECT_EQ(Places(), places);
    // With "assume A9" a yacht whose finish the file holds still finished.
    rf->Setkey("STAMMDATEN", "AssumeA9ifNotScored", 0, 0, "Y");
    EXPECT_EQ(Places(), places);

    // A name the code page cannot hold is kept as typed: the file is UTF-8 and stays so.
    rf->Setkey("M 1", "Steuermann", 0, 0, "Łukasz Wójcik");
    rf->Setkey("M 2", "Zielzeit", 1, 0, "10:44:00");
    ASSERT_TRUE(rf->savefile());
    const QByteArray saved = dir.read("regatta.zrg");
    ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF")) << "written back as UTF-8 with its mark";
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString savedText = strict(QByteArrayView(saved).sliced(3));
    EXPECT_FALSE(strict.hasError()) << "no byte of the code page beside the UTF-8";
    EXPECT_TRUE(savedText.contains(QStringLiteral("regatta=Würmsee-Pokal")));
    EXPECT_TRUE(savedText.contains(QStringLiteral("Zielzeit=\u00FF10:44:00")));

    Open();
    EXPECT_EQ(rf->Getkey("M 1", "Steuermann", 0, 0), "Łukasz Wójcik");
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), "Würmsee-Pokal");
    EXPECT_EQ(Places(), "M 2:1: M 1:2: M 3:3: M 4:4:DNF M 5:4:DSQ");
}

// The editor's file with one stray byte of the code page in a name and cut inside a separator at its
// end: still UTF-8 by far, read as such, each stray byte a "�", and the opening names the two lines.
TEST_F(Utf8RaceFileTest, WithAStrayByteAndACutLetterIsReadAsUtf8AndTheLinesAreNamed)
{
    QByteArray bytes = dir.read("regatta.zrg");
    bytes.replace("W\xC3\xBCrmsee", "W\xFCrmsee");
    ASSERT_TRUE(bytes.endsWith("Zielzeit=\xC3\xBF" "10:47:00\r\n"));
    bytes.chop(QByteArrayView("\xBF" "10:47:00\r\n").size());
    dir.write("regatta.zrg", bytes);

    Open();
    // The cut is told as well: the file ends inside its line 40.
    ASSERT_EQ(ui.shown.size(), 2) << ui.shown.join('\n').toStdString();
    EXPECT_TRUE(ui.shown[0].contains("abgeschnitten") && ui.shown[0].contains("Zeile 40")) << ui.shown[0].toStdString();
    EXPECT_TRUE(ui.shown[1].contains("den Zeilen 2 und 40")) << ui.shown[1].toStdString();
    ui.shown.clear();
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), QStringLiteral("W\uFFFDrmsee-Pokal"));
    EXPECT_EQ(rf->Getkey("M 1", "Zielzeit", 1, 0), "10:45:00");
    const QString places = "M 1:1: M 2:2: M 3:2: M 4:3:DNF M 5:3:DSQ";
    EXPECT_EQ(Places(), places);
    rf->Setkey("STAMMDATEN", "AssumeA9ifNotScored", 0, 0, "Y");
    EXPECT_EQ(Places(), places);

    ui.answers = {CoreUi::Answer::Yes}; // write over the cut file
    ASSERT_TRUE(rf->savefile());
    ASSERT_EQ(ui.shown.size(), 1) << "the question before the first save over the cut file";
    ui.shown.clear();
    const QByteArray saved = dir.read("regatta.zrg");
    ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString savedText = strict(QByteArrayView(saved).sliced(3));
    EXPECT_FALSE(strict.hasError());
    EXPECT_TRUE(savedText.contains(QStringLiteral("regatta=W\uFFFDrmsee-Pokal\r\n")));
    Open();
    EXPECT_EQ(rf->Getkey("STAMMDATEN", "regatta", 0, 0), QStringLiteral("W\uFFFDrmsee-Pokal"));
    EXPECT_EQ(Places(), places);
}
