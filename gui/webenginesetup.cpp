/*
 * Switches the engine's sandbox off for root through the environment, and later reads that
 * environment and looks for the helper program on disk to tell whether the engine can start.
 */
#include "gui/webenginesetup.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QtGlobal>

#include <unistd.h>

namespace {

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

bool SandboxSwitchedOff()
{
    const QByteArray disabled = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Any value but "0" counts as switched off; with "0" or none the Chromium flags decide.
    if (!disabled.isEmpty() && disabled != "0")
        return true;
    return qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ', Qt::SkipEmptyParts).contains(u"--no-sandbox");
}

QString HelperProgram()
{
    // A path set here replaces Qt's own folder, with no second try there if it is wrong.
    const QString set = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    if (!set.isEmpty())
        return set;
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
}

} // namespace

void PrepareWebEngineForThisUser()
{
    // A "0" set by the caller is not empty and stays, so WebEngineStartProblem then reports root
    // unless the flags hold --no-sandbox.
    if (RunsAsRoot() && qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString WebEngineStartProblem()
{
    const QString head = QStringLiteral("Die Listenansicht kann nicht geöffnet werden: ");
    if (RunsAsRoot() && !SandboxSwitchedOff())
        return head
               + QStringLiteral("Der Browser der Listenansicht läuft unter dem Benutzer root nur ohne Sandbox "
                                "(Umgebungsvariable QTWEBENGINE_DISABLE_SANDBOX=1). Bitte das Programm so neu starten.");
    const QFileInfo helper(HelperProgram());
    if (!helper.isFile() || !helper.isExecutable())
        return head + QStringLiteral("Das Hilfsprogramm des Browsers \"%1\" fehlt. Bitte Qt WebEngine installieren.")
                          .arg(helper.filePath());
    return QString();
}
