// The program block: one instance, one race file, one main window.

#include "app/programblock.h"
#include "core/memoryreuse.h"
#include "core/zrgsettings.h"
#include "gui/firstinput.h"
#include "gui/messageboxui.h"
#include "gui/translations.h"
#include "gui/webenginesetup.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    // The results window's browser engine reads its switches when it starts; as root it needs the sandbox off.
    PrepareWebEngineForThisUser();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ProgramTitle());
    InstallGermanQtTranslations(app);
    // Every window opens with the focus in its first input field, never on a button a blank would press.
    FocusFirstInputFieldOfEveryWindow(&app);

    // The program folder holds "zrg.ini" and the officer's files: his own data folder, which outlives
    // every rebuild and belongs to the user who starts the program; ZRG_PROGRAMPATH names another
    // (tests, portable use).
    QString programPath = qEnvironmentVariable("ZRG_PROGRAMPATH");
    if (programPath.isEmpty())
        programPath = DefaultProgramFolder();
    if (programPath.isEmpty()) {
        MessageBoxUi().ErrorBox(QStringLiteral("Der Datenordner \"%1\" kann nicht angelegt werden.")
                                    .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        return 1;
    }
    programPath = QDir(programPath).absolutePath() + u'/';

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    MessageBoxUi ui;
    ProgramBlock program({programPath, arguments}, ui);
    if (!program.Start())
        return program.RefusedAsSecondInstance() ? 0 : 1;
    return program.Run();
}
