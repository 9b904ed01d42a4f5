/*
 * Lets the user pick a GPS course file and asks for the numbers to turn or scale a course by.
 * Loading and saving share one helper, which takes the start folder from the settings file, shows
 * the dialog and stores the folder of the chosen file; saving then adds the question about an
 * existing file. The two number prompts get their text through a function the caller passes in and
 * parse it here.
 */
#include "races/gpscoursedialogs.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/numberparsers.h"
#include "gui/filedialogs.h"
#include "core/zrgsettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kPfade = QStringLiteral("Pfade");
const QString kGps = QStringLiteral("GPS");
const QString kFilter = QStringLiteral("GPS course files (*.csv *.CSV)");
const QString kSuffix = QStringLiteral("CSV");
const QString kFrageUeberschreiben = QStringLiteral("Soll Datei überschrieben werden ?");

QString Choose(TFileDialogRequest::Kind kind, const QString& title, const QString& programFolder, CoreUi& ui)
{
    // The name is joined straight on, so programFolder must end in a separator: "C:/Regatta/"
    // gives "C:/Regatta/zrg.ini".
    const QString settingsFile = programFolder + QStringLiteral("zrg.ini");
    TFileDialogRequest request;
    request.kind = kind;
    request.title = title;
    request.folder = DialogStartFolder(ZrgSettings(settingsFile).ReadString(kPfade, kGps));
    request.filter = kFilter;
    request.defaultSuffix = kSuffix;
    const QString fileName = FileDialogs().ChooseFile(request);
    // Cancelling ends here, before anything is written, so the remembered folder stays as it was.
    if (fileName.isEmpty())
        return QString();
    ZrgSettings settings(settingsFile);
    settings.WriteString(kPfade, kGps, QFileInfo(fileName).absolutePath() + u'/');
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        // A folder not remembered is no reason to stop loading or saving the course.
        ui.ErrorBox(e.message());
    }
    return fileName;
}

} // namespace

QString ChooseCourseFileToLoad(const QString& programFolder, CoreUi& ui)
{
    return Choose(TFileDialogRequest::Kind::Open, QStringLiteral("Load course"), programFolder, ui);
}

QString ChooseCourseFileToSave(const QString& programFolder, CoreUi& ui)
{
    const QString fileName = Choose(TFileDialogRequest::Kind::SaveAs, QStringLiteral("Save course"), programFolder, ui);
    // Choose has stored the folder by now, so it stays remembered even when the user answers No.
    if (!fileName.isEmpty() && QFileInfo::exists(fileName) && !ui.WarningYesNo(kFrageUeberschreiben + u'\r' + fileName))
        return QString();
    return fileName;
}

bool AskRotationAngle(const TCourseInputQuery& ask, int& angle)
{
    // A cancelled prompt skips the parse, so angle then keeps the caller's value.
    QString answer = QStringLiteral("0");
    return ask(QStringLiteral("Rotate course by angle"), QStringLiteral("Degree"), answer)
           && TextToInteger(answer, angle) == 0;
}

bool AskScaleFactor(const TCourseInputQuery& ask, double& factor)
{
    QString answer = QStringLiteral("1");
    return ask(QStringLiteral("Scale length by factor"), QStringLiteral("Scale factor"), answer)
           && TextToDouble(answer, factor) == 0;
}
