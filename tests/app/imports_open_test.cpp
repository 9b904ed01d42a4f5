/*
 * Opens the import and certificate windows through the main window's own commands and checks how
 * each opens, what it shows and that it is gone afterwards. The fixture builds a main window on a
 * temporary folder with a race file, and each test triggers an action on it. Code handed over
 * before the trigger stands in for the officer: a modal runner that receives the dialog, or a
 * queue of answers to the open window. Once the command has returned, the tests look at the global
 * window pointers and, where it matters, at the messages recorded by `ui`.
 */
#include "app/zrg_main.h"

#include "core/globals.h"
#include "core/racefile.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"
#include "imports/zrg_import.h"
#include "imports/zrg_importwfnet.h"
#include "imports/zrg_messbrief07.h"
#include "imports/zrg_messbriefrefresh.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ImportsOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both files must be there before the main window is made, as it is given the race file's
        // name at once.
        dir.write(QStringLiteral("Cup.zrg"), "[STAMMDATEN]\r\nregatta=Herbstpreis\r\n");
        dir.write(QStringLiteral("zrg.ini"), "[FontSize]\r\nFaktor=9\r\n");
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(QStringLiteral("Cup.zrg"))}, ui);
    }
    void TearDown() override
    {
        // The runner holds references to variables of the test body, which are gone by now, so it
        // is dropped before the main window is taken down.
        SetModalRunner({});
        main.reset();
        // Objects given to deleteLater are freed only when this event is delivered, and they
        // should go before the program folder is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    TempProgramDir dir;
    RecordingUi ui;
    // Declared last and so destroyed first, before the `ui` and the folder it was built with.
    std::unique_ptr<TZRGMain> main;
};

TEST_F(ImportsOpenTest, ImportCommandOpensTheImportWindowModallyOnItsTextPageAndFreesIt)
{
    ASSERT_TRUE(main->MenuItemImport->isEnabled());
    // Leaves an unwritten change, without which the check for a written working copy would prove
    // nothing.
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("regatta"), 0, 0, QStringLiteral("Neu"));
    bool shown = false;
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGImport*>(&dialog);
        EXPECT_NE(w, nullptr);
        // The int() here matches the int from result(), since all returns of a lambda without a
        // stated type must agree.
        if (!w)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_FALSE(Racefile->IsChangedSinceLastFlush()); // the working copy was written first
        EXPECT_EQ(w->PageControl->currentWidget(), w->TabSheetText);
        EXPECT_EQ(FormFontSize(w), FormFontSize(main.get()));
        w->show();
        QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
        return w->result();
    });
    main->MenuItemImport->trigger();
    // Without this the test would pass even if no window came up, because the checks above run
    // only inside the runner.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ZRGImport.isNull());
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace

namespace {

TEST_F(ImportsOpenTest, CertificateSearchAsksFirstAndOpensWithoutApply)
{
    ASSERT_TRUE(main->MenuItemSucheCertificates->isEnabled());
    int opened = 0;
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGMessbrief07*>(&dialog);
        if (!w)
            return int(QDialog::Rejected);
        ++opened;
        w->show();
        EXPECT_FALSE(w->BitBtnApply->isVisible());
        EXPECT_TRUE(w->EditNat->text().isEmpty());
        return int(QDialog::Rejected);
    });
    // Only the first question is given a No. The second trigger goes by the default answer of `ui`
    // and opens the window, which makes two messages but one opening.
    ui.answers = {CoreUi::Answer::No};
    main->MenuItemSucheCertificates->trigger();
    EXPECT_EQ(opened, 0);
    main->MenuItemSucheCertificates->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(ui.shown.size(), 2);
    EXPECT_TRUE(ZRGMessbrief07.isNull());
}

} // namespace

namespace {

TEST_F(ImportsOpenTest, RefreshCertificatesShowsTheLogOfTheRefreshAndEscClosesIt)
{
    ASSERT_TRUE(main->MenuItemRefreshCertificates->isEnabled());
    QString log;
    officer::ModalAnswers answers;
    answers.Then([&](QWidget* dialog) {
        auto* w = qobject_cast<TZRGMessbriefRefresh*>(dialog);
        if (!w) {
            ADD_FAILURE() << dialog->metaObject()->className();
            // An unexpected window is closed, so that the command is not left waiting on it.
            dialog->close();
            return;
        }
        EXPECT_FALSE(w->ListBoxIMS->isEnabled()); // no RMS files listed
        QTest::mouseClick(w->BitBtnRefresh, Qt::LeftButton);
        // Copied now, because the window no longer exists when the text is checked.
        log = w->RichEdit->toPlainText();
        // Read in the log, then Esc.
        QTest::mouseClick(w->RichEdit->viewport(), Qt::LeftButton);
        // With the focus in the log, Esc reaches the text field first and must still close the
        // window.
        EXPECT_EQ(QApplication::focusWidget(), w->RichEdit);
        officer::Press(Qt::Key_Escape);
        if (w->isVisible()) {
            ADD_FAILURE() << "Esc left the window open";
            QTest::mouseClick(w->BitBtnOK, Qt::LeftButton);
        }
    });
    main->MenuItemRefreshCertificates->trigger();
    answers.WaitDone();
    EXPECT_TRUE(log.startsWith("Results of the global certificate refresh: \n\nThere are 0 valid certificates"));
    EXPECT_TRUE(log.contains("Global certificate refresh completed."));
    EXPECT_TRUE(ZRGMessbriefRefresh.isNull());
}

} // namespace

namespace {

TEST_F(ImportsOpenTest, RaceOfficeCommandOpensTheEntryImportModallyAndFreesIt)
{
    ASSERT_TRUE(main->ActionWFNET->isEnabled());
    Racefile->Setkey(QStringLiteral("STAMMDATEN"), QStringLiteral("regatta"), 0, 0, QStringLiteral("Neu"));
    bool shown = false;
    SetModalRunner([&](QDialog& dialog) {
        auto* w = qobject_cast<TZRGImportWFNET*>(&dialog);
        if (!w)
            return int(QDialog::Rejected);
        shown = true;
        EXPECT_FALSE(Racefile->IsChangedSinceLastFlush()); // the working copy was written first
        EXPECT_EQ(FormFontSize(w), FormFontSize(main.get()));
        w->show();
        // Checked after show(), so it is the page the officer would see first.
        EXPECT_EQ(w->PageControl->currentWidget(), w->TabSheetEvent);
        QTest::mouseClick(w->BitBtnClose, Qt::LeftButton);
        return w->result();
    });
    main->ActionWFNET->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ZRGImportWFNET.isNull());
    EXPECT_TRUE(ui.shown.isEmpty());
}

} // namespace
