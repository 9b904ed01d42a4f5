// Qt's own texts in German: the buttons of the program's questions.
#include "gui/translations.h"

#include "gui/messageboxui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(GermanQtTexts, TheSaveQuestionOffersJaNeinAndAbbrechenAndCancelIsAnswered)
{
    QTranslator* translator = InstallGermanQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's German translations are not installed (scripts/install-deps.sh)";

    QStringList buttons;
    QString title;
    // The question is modal: look at it once it is up, then press "Abbrechen" as the officer would.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            buttons << (box->button(b) ? box->button(b)->text() : QString());
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    MessageBoxUi ui;
    const CoreUi::Answer answer = ui.QuestionYesNoCancel(QStringLiteral("Möchten Sie die Änderungen speichern ?"));
    EXPECT_EQ(answer, CoreUi::Answer::Cancel);
    EXPECT_EQ(buttons, QStringList({QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(title, ProgramTitle());
    delete translator;
}
