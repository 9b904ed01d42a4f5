// The program block: one race file, one main window.

#include "gui/messageboxui.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/racefile.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Ostrel Regatta Scoring"));

    // The program folder holds "zrg.ini" and the data folders; ZRG_PROGRAMPATH moves it (tests, portable use).
    QString programPath = qEnvironmentVariable("ZRG_PROGRAMPATH", QCoreApplication::applicationDirPath());
    programPath = QDir(programPath).absolutePath() + u'/';

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    MessageBoxUi ui;
    std::unique_ptr<TData_RaceFile> raceFile;
    try {
        raceFile = std::make_unique<TData_RaceFile>(programPath, arguments, ui);
    } catch (const EZrgError& e) {
        ui.ErrorBox(e.message());
        return 1;
    }
    Racefile = raceFile.get();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ostrel Regatta Scoring"));
    window.setCentralWidget(new QLabel(Racefile->filename()));
    window.resize(640, 200);
    window.show();
    const int result = app.exec();
    Racefile = nullptr;
    return result;
}
