#include "app/filecommands.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/safefile.h"
#include "gui/filedialogs.h"
#include "core/zrgsettings.h"

#include <QFileInfo>

namespace {

const QString kFile = QStringLiteral("File");
const QString kPfade = QStringLiteral("Pfade");
const QString kArbeit = QStringLiteral("Arbeit");

const QString kFilter = QStringLiteral("OSTREL ng (*.zrg)");
const QString kSuffix = QStringLiteral("zrg");
const QString kTitleNeu = QStringLiteral("OSTREL ng Neue Datei");
const QString kTitleOeffnen = QStringLiteral("OSTREL ng Datei öffnen");
const QString kTitleSpeichernAls = QStringLiteral("OSTREL ng Speichern als");

const QString kFrageDateiExistiert = QStringLiteral("Datei exisistiert! Datei öffnen");
const QString kNeueRegattaNichtGeoeffnet = QStringLiteral("Neue Regatta könnte nicht geöffnet werden!");
const QString kNeueRegattaEroeffnet = QStringLiteral("Neue Regatta eröffnet: ");
const QString kFrageUeberschreiben = QStringLiteral("Soll Datei überschrieben werden ?");
const QString kGespeichertAls = QStringLiteral("Datei gespeichert als :");
const QString kNichtGespeichert = QStringLiteral("Datei konnte nicht gespeichert werden!");
const QString kAndernortsGeoeffnet =
    QStringLiteral("Die Datei ist zur Zeit durch einen anderen Benutzer geöffnet und wird nicht überschrieben:");

// What overwriting a name that is a symbolic link does: the store writes through a link of the
// officer's own to the file it leads to, and replaces any other (core/safefile.h).
QString LinkQuestion(const LinkAtName& link)
{
    if (!link.ownersOwn)
        return QStringLiteral("Der Name ist eine Verknüpfung eines anderen Benutzers auf \"%1\". Dorthin wird nicht "
                              "geschrieben: die Regatta ersetzt die Verknüpfung, \"%1\" bleibt, wie es ist.")
            .arg(link.leadsTo);
    if (!link.leadsToFile)
        return QStringLiteral("Der Name ist eine Verknüpfung auf \"%1\", wo keine Datei ist; die Regatta ersetzt die "
                              "Verknüpfung.")
            .arg(link.leadsTo);
    return QStringLiteral("Der Name ist eine Verknüpfung auf \"%1\"; die Regatta wird in diese Datei geschrieben.")
        .arg(link.leadsTo);
}

QString ExistiertNichtMehr(const QString& fileName)
{
    return QStringLiteral("Datei: ") + fileName + QStringLiteral(" existiert nicht mehr !");
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Recent files

QString TRecentFiles::Item(int k) const
{
    return k >= 1 && k <= Count ? m_items[k - 1] : QString();
}

void TRecentFiles::SetItem(int k, const QString& fileName)
{
    if (k >= 1 && k <= Count)
        m_items[k - 1] = fileName;
}

void TRecentFiles::PushTop(const QString& fileName)
{
    for (int i = Count - 1; i > 0; --i)
        m_items[i] = m_items[i - 1];
    m_items[0] = fileName;
}

void TRecentFiles::MoveToTop(int k)
{
    if (k < 2 || k > Count)
        return;
    const QString fileName = m_items[k - 1];
    for (int i = k - 1; i > 0; --i)
        m_items[i] = m_items[i - 1];
    m_items[0] = fileName;
}

void TRecentFiles::Read(const ZrgSettings& settings)
{
    for (int k = 1; k <= Count; ++k)
        m_items[k - 1] = settings.ReadString(kFile, QString::number(k));
}

void TRecentFiles::Write(ZrgSettings& settings) const
{
    for (int k = 1; k <= Count; ++k)
        settings.WriteString(kFile, QString::number(k), m_items[k - 1]);
}

// ---------------------------------------------------------------------------------------------------------
// Commands

TFileCommands::TFileCommands(TData_RaceFile& raceFile, TRecentFiles& recentFiles, CoreUi& ui,
                             FileDialogUi& dialogs, std::function<void()> closeOtherForms)
    : m_raceFile(raceFile), m_recentFiles(recentFiles), m_ui(ui), m_dialogs(dialogs),
      m_closeOtherForms(std::move(closeOtherForms))
{
}

QString TFileCommands::FolderOf(const QString& fileName)
{
    return QFileInfo(fileName).absolutePath() + u'/';
}

bool TFileCommands::AskToSaveChanges(Question question)
{
    if (!m_raceFile.IsChanged())
        return true;
    const QString& name = m_raceFile.filename();
    QString text;
    switch (question) {
    case Question::Neu:
        text = QStringLiteral("Möchten Sie die Änderungen speichern? ") + u'\r' + name;
        break;
    case Question::RecentFile:
        text = QStringLiteral("Möchten Sie die Änderungen speichern?") + u'\r' + name;
        break;
    case Question::Oeffnen:
        text = QStringLiteral("Möchten Sie die Änderungen in ") + u'\r' + name + QStringLiteral(" speichern?");
        break;
    }
    if (m_ui.QuestionYesNo(text)) {
        if (!Speichern())
            return false;
    } else {
        try {
            m_raceFile.flushfile();
        } catch (const EZrgError& e) {
            // The user chose not to keep the changes; only the working copy is behind.
            m_ui.ErrorBox(e.message());
        }
    }
    return true;
}

QString TFileCommands::WorkingFolder() const
{
    return DialogStartFolder(ZrgSettings(m_raceFile.SettingsFileName()).ReadString(kPfade, kArbeit));
}

bool TFileCommands::OpenFile(const QString& fileName)
{
    try {
        m_raceFile.OpenOrNewfile(fileName);
        return true;
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
        return false;
    }
}

void TFileCommands::WriteSettings(const std::function<void(ZrgSettings&)>& write)
{
    ZrgSettings settings(m_raceFile.SettingsFileName());
    write(settings);
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
}

void TFileCommands::ShowSaveFailure(const QString& reason)
{
    m_ui.ErrorBox(reason.isEmpty() ? kNichtGespeichert : kNichtGespeichert + u'\r' + reason);
}

bool TFileCommands::Neu()
{
    if (!AskToSaveChanges(Question::Neu))
        return true;
    const QString fileName =
        m_dialogs.ChooseFile({TFileDialogRequest::Kind::New, kTitleNeu, WorkingFolder(), kFilter, kSuffix});
    if (fileName.isEmpty())
        return true;
    const bool existed = QFileInfo::exists(fileName);
    if (existed && !m_ui.QuestionYesNo(kFrageDateiExistiert))
        return false;
    m_closeOtherForms();
    if (!OpenFile(fileName))
        return true;
    if (existed) {
        m_ui.InfoBox(kNeueRegattaNichtGeoeffnet);
        return true;
    }
    m_ui.InfoBox(kNeueRegattaEroeffnet + m_raceFile.filename());
    // The list in "zrg.ini" stays as it was until "Öffnen" or a recent-file click writes all four. It
    // names the file that opened: a left-over working copy answered "Nein" opens a fresh unnamed file.
    m_recentFiles.PushTop(m_raceFile.filename());
    WriteSettings([&](ZrgSettings& s) { s.WriteString(kPfade, kArbeit, FolderOf(m_recentFiles.Item(1))); });
    return true;
}

bool TFileCommands::Oeffnen()
{
    if (!AskToSaveChanges(Question::Oeffnen))
        return true;
    const QString fileName =
        m_dialogs.ChooseFile({TFileDialogRequest::Kind::Open, kTitleOeffnen, WorkingFolder(), kFilter, kSuffix});
    if (fileName.isEmpty())
        return true;
    m_closeOtherForms();
    if (!OpenFile(fileName))
        return true;
    // The file that opened: a left-over working copy answered "Nein" opens a fresh unnamed file instead.
    m_recentFiles.PushTop(m_raceFile.filename());
    WriteSettings([&](ZrgSettings& s) {
        m_recentFiles.Write(s);
        s.WriteString(kPfade, kArbeit, FolderOf(m_recentFiles.Item(1)));
    });
    return true;
}

bool TFileCommands::OpenRecentFile(int k)
{
    if (!AskToSaveChanges(Question::RecentFile))
        return true;
    // The list holds plain paths (the menu shows an "&" doubled), so the name is used as it stands.
    const QString fileName = m_recentFiles.Item(k);
    if (fileName.isEmpty())
        return true;
    if (!QFileInfo::exists(fileName)) {
        m_ui.InfoBox(ExistiertNichtMehr(fileName));
        return true;
    }
    m_closeOtherForms();
    if (!OpenFile(fileName))
        return true;
    m_recentFiles.MoveToTop(k);
    WriteSettings([&](ZrgSettings& s) { m_recentFiles.Write(s); });
    return true;
}

bool TFileCommands::SpeichernUnter()
{
    const QString fileName = m_dialogs.ChooseFile(
        {TFileDialogRequest::Kind::SaveAs, kTitleSpeichernAls, WorkingFolder(), kFilter, kSuffix});
    if (fileName.isEmpty())
        return false;
    // A working copy beside the target holds what another user types into it: writing over the file
    // would end in two programs writing one working copy. Our own working copy (saving onto the open
    // file) is no such sign.
    const QString targetWorkFile = ChangeFileExt(fileName, QStringLiteral(".~zrg"));
    if (QFileInfo::exists(targetWorkFile) && QFileInfo(targetWorkFile) != QFileInfo(m_raceFile.WorkFileName())) {
        m_ui.ErrorBox(kAndernortsGeoeffnet + u'\r' + fileName);
        return false;
    }
    // The store writes the name with its own extension: that is the file asked about.
    const QString target = ChangeFileExt(fileName, QStringLiteral(".zrg"));
    const LinkAtName link = LinkAt(target);
    if (link.isLink) {
        // Where a Yes leads must be read before it is given, and Enter must not give it.
        if (!m_ui.WarningYesNoDefaultNo(kFrageUeberschreiben + u'\r' + target + u'\r' + LinkQuestion(link)))
            return false;
    } else if (QFileInfo::exists(target) && !m_ui.WarningYesNo(kFrageUeberschreiben + u'\r' + target)) {
        return false;
    }
    QString reason;
    bool saved = false;
    try {
        saved = m_raceFile.savefileAs(fileName);
    } catch (const EZrgError& e) {
        reason = e.message();
    }
    if (!saved) {
        ShowSaveFailure(reason);
        return false;
    }
    m_ui.InfoBox(kGespeichertAls + fileName);
    OpenFile(fileName);
    return true;
}

bool TFileCommands::Speichern()
{
    try {
        // False where the officer answered the store's own question with No: nothing failed to report.
        return m_raceFile.savefile();
    } catch (const EZrgError& e) {
        ShowSaveFailure(e.message());
    }
    return false;
}
