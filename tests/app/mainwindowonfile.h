#pragma once
// The program as the officer starts it on a race file: the main window opened on a file of the test's
// own program folder, shown and active; after the test every window it opened is closed and freed.

#include "app/zrg_main.h"
#include "core/zrgsettings.h"
#include "support/officerkeys.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class MainWindowOnFileTest : public ::testing::Test {
protected:
    // Writes `bytes` as `fileName` into the program folder and starts the main window on it.
    void OpenMainWindowOn(const QString& fileName, const QByteArray& bytes)
    {
        dir.write(fileName, bytes);
        main = std::make_unique<TZRGMain>(dir.path(), QStringList{dir.file(fileName)}, ui);
        officer::ShowActive(main.get());
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (main)
            main->CloseOtherForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder(QString());
    }

    TempProgramDir dir;
    RecordingUi ui;
    std::unique_ptr<TZRGMain> main;
};
