#pragma once
// The program's start: the single-instance test, the splash window, the main window, the message loop.

#include "app/singleinstance.h"

#include <QString>
#include <QStringList>
#include <memory>

class CoreUi;
class TZRGMain;
class TSplashScreen;

struct ProgramStartOptions {
    QString programPath;  // the folder of "zrg.ini" and the data folders, "/" at the end
    QStringList arguments; // the program arguments without the program's own name
    // Where the single-instance lock lives; empty switches the test off (tests that start several times).
    QString lockDirectory = SingleInstanceLock::DefaultDirectory();
};

class ProgramBlock {
public:
    ProgramBlock(ProgramStartOptions options, CoreUi& ui);
    ~ProgramBlock();

    // Runs the start up to the shown main window. False when the program must end: another instance
    // runs (its message shown, no window opened, nothing written) or the main window could not be created.
    bool Start();
    // The message loop, until the main window has closed.
    int Run();
    TZRGMain* MainWindow() const { return m_main.get(); }
    // After a false Start: true when another instance was running, false when the start failed.
    bool RefusedAsSecondInstance() const { return m_refused; }

    static QString SecondInstanceMessage();

private:
    ProgramStartOptions m_options;
    CoreUi& m_ui;
    std::unique_ptr<SingleInstanceLock> m_lock;
    std::unique_ptr<TZRGMain> m_main;
    bool m_refused = false;
};
