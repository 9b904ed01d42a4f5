// The memo texts above and below a list: typed into the results window, kept in the race file line by
// line, empty lines and indents included, and printed on the page as typed.
#include "view/zrg_view.h"

#include "core/inidocument.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrgsettings.h"
#include "core/safefile.h"
#include "support/resultswindowtest.h"
#include "support/testsupport.h"
#include "support/widgetclicks.h"
#include "view/listwriter.h"
#include "view/viewoptions.h"
#include "view/zrg_viewfiles.h"

#include "fakebrowser.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MemoLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetProgramFolder(dir.path());
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("regatta.zrg")}, ui);
        rf->Setkey(kStammdaten, "anzahl_wettfahrten", 0, 0, "1");
    }
    void TearDown() override
    {
        delete window.data();
        SetProgramFolder(QString());
    }
    TZRGView* Open()
    {
        window = new TZRGView(*rf, std::make_unique<FakeBrowser>());
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
        return window;
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    QPointer<TZRGView> window;
};

TEST_F(MemoLinesTest, AnEmptyLineAndAnIndentSurviveTheRaceFileAndReachThePage)
{
    Open();
    QPlainTextEdit* memo = window->MemoTop;
    memo->setFocus();
    QTest::keyClicks(memo, "Hinweis");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "  Protestfrist 30 min");
    const QStringList typed = {"Hinweis", "", "  Protestfrist 30 min"};
    EXPECT_EQ(ReadMemoLines(*rf, "memoTop"), typed);

    // Written, read back from disk, and shown again by a new window.
    rf->flushfile();
    RecordingUi quiet;
    TData_RaceFile reread(dir.path(), QStringList{dir.file("regatta.~zrg")}, quiet);
    EXPECT_EQ(ReadMemoLines(reread, "memoTop"), typed);
    delete window.data();
    Open();
    EXPECT_EQ(window->MemoTop->toPlainText(), typed.join('\n'));

    // On the page: three rows, the empty one included, the indent kept.
    ViewOptions options;
    options.memoTop = ReadMemoLines(*rf, "memoTop");
    IniDocument ini;
    TListWriter writer(options, *rf, ini, ListOutput::Html, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    writer.WriteMemoTopLines(false);
    const QString page = PageText(writer.Result());
    EXPECT_EQ(page.count("<TR valign=top>"), 3);
    EXPECT_TRUE(page.contains(">Hinweis<br>"));
    EXPECT_TRUE(page.contains(">&nbsp;&nbsp;Protestfrist 30 min<br>")) << page.toStdString();
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

TEST_F(MemoLinesTest, LinesWrittenBeforeReadAsBefore)
{
    rf->Setkey(kStammdaten, "memoBottom", 0, 0, "Wettfahrtleitung");
    rf->Setkey(kStammdaten, "memoBottom", 1, 0, "Anna Maier | Tel. 0664 ¦ 12");
    EXPECT_EQ(ReadMemoLines(*rf, "memoBottom"), QStringList({"Wettfahrtleitung", "Anna Maier | Tel. 0664 ¦ 12"}));
    Open();
    EXPECT_EQ(window->MemoButton->toPlainText(), "Wettfahrtleitung\nAnna Maier | Tel. 0664 ¦ 12");
    // A line beginning with the mark itself comes back unchanged too.
    WriteMemoLines(*rf, "memoBottom", {"¦ Liste ¦"});
    EXPECT_EQ(ReadMemoLines(*rf, "memoBottom"), QStringList{"¦ Liste ¦"});
}

// A letter the race file's code page lacks is kept as it is typed into a memo, without a word and
// without a mark, in a race file in the code page as in one in UTF-8.
TEST_F(MemoLinesTest, ALetterTheCodePageLacksIsKeptAsTyped)
{
    const auto typeLetters = [](QWidget* target, const QString& text) {
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    };
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "UTF-8" : "code page");
        delete window.data();
        rf.reset();
        dir.write("memo.zrg", (unicode ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + "[STAMMDATEN]\r\nanzahl_wettfahrten=1\r\n");
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("memo.zrg")}, ui);
        Open();
        for (QPlainTextEdit* memo : {window->MemoTop, window->MemoButton}) {
            ui.shown.clear();
            memo->setFocus();
            typeLetters(memo, QStringLiteral("Łeba"));
            QTest::keyClick(memo, Qt::Key_Return);
            typeLetters(memo, QStringLiteral("Łódz"));
            EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
            EXPECT_TRUE(memo->styleSheet().isEmpty());
        }
        const QStringList stored{"Łeba", "Łódz"};
        EXPECT_EQ(ReadMemoLines(*rf, "memoTop"), stored);
        delete window.data();
        ASSERT_TRUE(rf->savefile());
        rf.reset();
        rf = std::make_unique<TData_RaceFile>(dir.path(), QStringList{dir.file("memo.zrg")}, ui);
        EXPECT_EQ(ReadMemoLines(*rf, "memoBottom"), stored);
    }
    ui.shown.clear();
}

// A memo is typed into as a field: its keys reach the race file in memory, and the working copy gets
// the text when the memo is left, not at each key.
TEST_F(MemoLinesTest, TheWorkingCopyGetsAMemoWhenItIsLeftNotAtEachKey)
{
    Open();
    ShowResultsWindow(window);
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window; }, 5000));
    ClickTab(window->PageControlView, window->TabSheetMemo);
    QPlainTextEdit* memo = window->MemoTop;
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), memo);
    const QString workingCopy = rf->WorkFileName();
    const FileIdentity before = IdentityOf(workingCopy);
    ASSERT_TRUE(before.exists());
    for (const QChar letter : QStringLiteral("Protestfrist")) {
        QTest::sendKeyEvent(QTest::Press, memo, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, memo, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(IdentityOf(workingCopy), before) << "written at the key " << QString(letter).toStdString();
    }
    EXPECT_EQ(ReadMemoLines(*rf, "memoTop"), QStringList{"Protestfrist"});
    // Left for the memo below the list, on its own tab.
    QTabWidget* memos = nullptr;
    for (QWidget* w = window->MemoButton->parentWidget(); w && !memos; w = w->parentWidget())
        memos = qobject_cast<QTabWidget*>(w);
    ASSERT_TRUE(memos);
    ClickTab(memos, window->MemoButton);
    QTest::mouseClick(window->MemoButton->viewport(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window->MemoButton);
    EXPECT_FALSE(rf->IsChangedSinceLastFlush());
    RecordingUi quiet;
    TData_RaceFile reread(dir.path(), QStringList{workingCopy}, quiet);
    EXPECT_EQ(ReadMemoLines(reread, "memoTop"), QStringList{"Protestfrist"});
    EXPECT_TRUE(ui.shown.isEmpty()) << ui.shown.join('\n').toStdString();
}

} // namespace
