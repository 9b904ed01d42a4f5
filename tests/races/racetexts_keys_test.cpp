// The race window's texts typed by keys (the protocol and options tabs, the race definition's names), its
// message boxes answered by key, the activation after each handed back, then saved and read anew.
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrtdefinition.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "gui/messageboxui.h"
#include "races/racedefinition.h"
#include "races/raceprotocol.h"
#include "races/raceprotocoltabs.h"
#include "races/correctedclock.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"

#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kRegatta = QStringLiteral("[STAMMDATEN]\r\nanzahl_wettfahrten=1\r\nwettfahrtname=Auftakt\r\n"
                                        "wettfahrtstart=10:00:00\r\n[G 1]\r\nName=Laser\r\nWertungsart=Class\r\n");

class RaceTextsKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        UhrKorrektur().Forget();
    }
    void TearDown() override
    {
        delete window.data();
        rf.reset();
        UhrKorrektur().Forget();
        SetProgramFolder(QString());
    }
    void Open(const QByteArray& bytes)
    {
        rf.reset();
        dir.write("regatta.zrg", bytes);
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        window = new TZRGWettfahrt(*rf);
        window->resize(1200, 700);
        officer::ShowActive(window);
    }
    void SaveAndReopen()
    {
        delete window.data();
        ASSERT_TRUE(rf->savefile());
        rf.reset();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
    }
    TempProgramDir dir;
    MessageBoxUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGWettfahrt> window;
};

} // namespace

// Wind, weather and the race's short name, and a race's name in the race definition: a letter the code
// page lacks is kept as it is typed, without a box, the field unmarked and in focus; the file keeps it, in
// the code page (then written in UTF-8) as in UTF-8 or UTF-16.
TEST_F(RaceTextsKeysTest, ALetterTheCodePageLacksIsKeptInEveryRaceText)
{
    const QByteArray utf8 = Utf8RaceFile(kRegatta);
    const QByteArray utf16 = Utf16RaceFile(kRegatta);
    for (const QByteArray& bytes : {ToAnsi(kRegatta), utf8, utf16}) {
        SCOPED_TRACE(bytes.left(3).toHex().toStdString());
        Open(bytes);
        const QString stored = QStringLiteral("Łeba Süd");
        const struct {
            QWidget* page;
            QLineEdit* edit;
            TProtocolField field;
        } fields[] = {
            {window->TabSheetProtokoll, window->TabSheetProtokoll->EditWindr, TProtocolField::WindDirection},
            {window->TabSheetProtokoll, window->TabSheetProtokoll->EditWinds, TProtocolField::WindSpeed},
            {window->TabSheetProtokoll, window->TabSheetProtokoll->EditWetter, TProtocolField::Weather},
            {window->TabSheetOptionen, window->TabSheetOptionen->EditKennzeichen, TProtocolField::ShortName},
        };
        for (const auto& f : fields) {
            ClickTab(window->PageControl, f.page);
            f.edit->setFocus(Qt::TabFocusReason);
            f.edit->selectAll();
            // The short name holds five characters.
            const bool shortName = f.edit->maxLength() < 8;
            {
                officer::ModalAnswers answers; // none expected
                officer::TypeLetters(shortName ? QStringLiteral("Łeba") : stored);
                EXPECT_TRUE(answers.Messages().isEmpty());
            }
            EXPECT_EQ(window->PageControl->currentWidget(), f.page);
            EXPECT_EQ(QApplication::focusWidget(), f.edit);
            EXPECT_EQ(f.edit->text(), shortName ? stored.left(4) : stored);
            EXPECT_TRUE(f.edit->styleSheet().isEmpty());
            EXPECT_EQ(ReadProtocolField(*rf, 1, f.field), shortName ? stored.left(4) : stored);
        }

        // The race's name in the race definition grid, taken with Enter.
        QTest::mouseClick(window->SpeedButtonWfDef, Qt::LeftButton);
        QPointer<TZRGWettfahrtDef> definition = ZRGWettfahrtDef;
        ASSERT_TRUE(definition);
        officer::ShowActive(definition);
        QTableWidget* grid = definition->StringGridWettfahrtDaten;
        grid->setFocus(Qt::TabFocusReason);
        grid->setCurrentCell(0, ColName);
        officer::TypeLetters(stored);
        {
            officer::ModalAnswers answers;
            officer::Press(Qt::Key_Return);
            EXPECT_TRUE(answers.Messages().isEmpty());
        }
        EXPECT_EQ(grid->item(0, ColName)->text(), stored);
        EXPECT_EQ(rf->Getkey(kStammdaten, "wettfahrtname", 1, 0), stored);
        definition->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        SaveAndReopen();
        for (const auto& f : {TProtocolField::WindDirection, TProtocolField::WindSpeed, TProtocolField::Weather,
                              TProtocolField::Name})
            EXPECT_EQ(ReadProtocolField(*rf, 1, f), stored) << int(f);
        EXPECT_EQ(ReadProtocolField(*rf, 1, TProtocolField::ShortName), stored.left(4));
    }
}
