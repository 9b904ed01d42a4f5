// The entry list's receipts and liability waivers, and its links to the mail program and RaceOffice.

#include "entries/zrg_meldeliste.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "entries/entrylinks.h"
#include "entries/entrysettingspage.h"
#include "entries/meldungdetail.h"
#include "entries/receiptprinter.h"
#include "entries/receipts.h"
#include "gui/filedialogs.h"
#include "gui/helppages.h"
#include "gui/urlopener.h"
#include "core/zrgsettings.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Quittung and Haftung serve in two roles: under the section Pfade they are keys that hold the
// template paths, and they are also sections of their own that hold the key Vorschau. Changing one
// of these texts therefore moves both the path and the print choice.
const QString kPfade = QStringLiteral("Pfade");
const QString kQuittung = QStringLiteral("Quittung");
const QString kHaftung = QStringLiteral("Haftung");
// A value of 1 means printing at once and 0 means the preview, because the box "Sofort Drucken
// ohne Vorschau" writes 1 when ticked. The readers here pass 1 as the default.
const QString kVorschau = QStringLiteral("Vorschau");
const QString kTemplateHint = QStringLiteral("hier klicken, um den Dateinamen zu ändern");

// A click into a read-only edit runs `action`.
class TClickFilter : public QObject {
public:
    // The filter is a child of the edit it watches, so it is deleted together with that edit.
    TClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            m_action();
        // The base class returns false, so the edit still receives the click after the action has
        // run.
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_action;
};

// A failed write is shown through the race file's message box and goes no further, so callers
// carry on as after a successful one.
void WriteIni(TData_RaceFile& rf, const QString& section, const QString& key, const QString& value)
{
    ZrgSettings settings;
    settings.WriteString(section, key, value);
    try {
        settings.UpdateFile();
    } catch (const EZrgError& error) {
        rf.ui().ErrorBox(error.message());
    }
}

} // namespace

// Needs m_settingsPage to exist, since the group boxes are appended to its right column. The file
// names put into the edits here are placeholders until ReadReceiptSettings replaces them with the
// stored paths.
void TZRGMeldeliste::CreateReceiptSettings()
{
    m_receiptPrinter = new TReceiptPrinter(this);
    // Counterpart of the disabling in PrintDocument. EnablePrintCommands asks Busy() again, so the
    // commands come back on this signal if the printer already reports itself idle by then.
    connect(m_receiptPrinter, &TReceiptPrinter::finished, this, [this](bool ok) {
        EnablePrintCommands();
        if (!ok)
            ReportError(QStringLiteral("Die Seite konnte nicht gedruckt werden."));
    });

    // Builds one box for a document kind. The pointers are taken by reference so that the window's
    // own members are filled, and the layout is returned so that the caller can append controls of
    // its own.
    auto group = [this](const QString& title, QLineEdit*& edit, const QString& editName, const QString& formText,
                        QCheckBox*& direct, const QString& directName, QCheckBox*& series, const QString& seriesName,
                        const QString& seriesText) {
        auto* box = new QGroupBox(title);
        auto* layout = new QVBoxLayout(box);
        edit = new QLineEdit(formText);
        edit->setObjectName(editName);
        edit->setReadOnly(true);
        edit->setToolTip(kTemplateHint);
        layout->addWidget(edit);
        direct = new QCheckBox(QStringLiteral("Sofort Drucken ohne Vorschau"));
        direct->setObjectName(directName);
        layout->addWidget(direct);
        series = new QCheckBox(seriesText);
        series->setObjectName(seriesName);
        layout->addWidget(series);
        // The link target is a mere marker: the handler ignores it and LinkzumVideoClick works out
        // the real address on each click.
        auto* video = new QLabel(QStringLiteral("<a href=\"video\">Link zum Video</a>"));
        video->setObjectName(editName == u"EditQuittung" ? QStringLiteral("LinkzumVideoQuittung")
                                                         : QStringLiteral("LinkzumVideoHaftung"));
        video->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(video, &QLabel::linkActivated, this, [this] { LinkzumVideoClick(); });
        layout->addWidget(video);
        m_settingsPage->RightColumn->addWidget(box);
        return layout;
    };
    group(QStringLiteral("Quittung"), EditQuittung, QStringLiteral("EditQuittung"), QStringLiteral("Quittung.html"),
          CheckBoxQuittung, QStringLiteral("CheckBoxQuittung"), CheckBoxQuittungSeriendruck,
          QStringLiteral("CheckBoxQuittungSeriendruck"), QStringLiteral("Seriendruck (Alle Quittungen aller Teilnehmer)"));
    QVBoxLayout* waiver =
        group(QStringLiteral("Haftungsausschluss"), EditHaftung, QStringLiteral("EditHaftung"), QStringLiteral("Haftung.html"),
              CheckBoxHaftung, QStringLiteral("CheckBoxHaftung"), CheckBoxHaftungSeriendruck,
              QStringLiteral("CheckBoxHaftungSeriendruck"), QStringLiteral("Seriendruck (Alle Haftungen aller Teilnehmer)"));
    CheckBoxVorschoter = new QCheckBox(QStringLiteral("Vorschoter drucken"));
    CheckBoxVorschoter->setObjectName(QStringLiteral("CheckBoxVorschoter"));
    waiver->addWidget(CheckBoxVorschoter);
    auto* variables = new QGroupBox(QStringLiteral("Variablen"));
    auto* variablesLayout = new QVBoxLayout(variables);
    MemoVariablen = new QPlainTextEdit(ReceiptTexts::Variablen);
    MemoVariablen->setObjectName(QStringLiteral("MemoVariablen"));
    MemoVariablen->setReadOnly(true);
    variablesLayout->addWidget(MemoVariablen);
    // The stretch of 1 lets the variables box take the height the two boxes above leave over.
    m_settingsPage->RightColumn->addWidget(variables, 1);

    // QLineEdit has no signal for a plain click, so an event filter opens the file choice.
    EditQuittung->installEventFilter(new TClickFilter(EditQuittung, [this] { SpeedButtonQuittungClick(); }));
    EditHaftung->installEventFilter(new TClickFilter(EditHaftung, [this] { SpeedButtonHaftungClick(); }));
    // The signal clicked comes from the user alone, unlike toggled. The setChecked calls in
    // ReadReceiptSettings therefore do not write the value just read back to the settings.
    connect(CheckBoxQuittung, &QCheckBox::clicked, this, [this](bool on) {
        WriteIni(m_rf, kQuittung, kVorschau, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(CheckBoxHaftung, &QCheckBox::clicked, this, [this](bool on) {
        WriteIni(m_rf, kHaftung, kVorschau, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void TZRGMeldeliste::LinkzumVideoClick()
{
    const ZrgSettings settings;
    if (!OpenUrl(ReceiptVideoUrl(m_rf.ProgramPath(), settings.ReadString(QStringLiteral("Links"), QStringLiteral("Video")))))
        ReportError(NoBrowserMessage());
}

// Brings the controls in line with the settings file. The commands are re-examined at the end
// because their state depends on the same template paths.
void TZRGMeldeliste::ReadReceiptSettings()
{
    const ZrgSettings settings;
    EditQuittung->setText(settings.ReadString(kPfade, kQuittung));
    EditHaftung->setText(settings.ReadString(kPfade, kHaftung));
    CheckBoxQuittung->setChecked(settings.ReadInteger(kQuittung, kVorschau, 1) != 0);
    CheckBoxHaftung->setChecked(settings.ReadInteger(kHaftung, kVorschau, 1) != 0);
    EnablePrintCommands();
}

// Each command needs an idle printer and its own usable template, so one may be enabled while the
// other is not. The paths are read from the settings, not from the edits.
void TZRGMeldeliste::EnablePrintCommands()
{
    const bool idle = !m_receiptPrinter->Busy();
    const ZrgSettings settings;
    ActionQuittung->setEnabled(idle && ReceiptPrinting::TemplateUsable(settings.ReadString(kPfade, kQuittung)));
    ActionHaftung->setEnabled(idle && ReceiptPrinting::TemplateUsable(settings.ReadString(kPfade, kHaftung)));
}

void TZRGMeldeliste::ChooseTemplate(QLineEdit* edit, const QString& key)
{
    const QString work = DialogStartFolder(ZrgSettings().ReadString(kPfade, QStringLiteral("Arbeit")));
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::Open;
    request.title = key;
    // For a work folder "D:/Arbeit" the dialog starts in "D:/Arbeit/Vorlagen".
    request.folder = QDir(work).filePath(QStringLiteral("Vorlagen"));
    request.filter = QStringLiteral("html (*.html)");
    request.defaultSuffix = QStringLiteral("html");
    const QString chosen = FileDialogs().ChooseFile(request);
    if (!chosen.isEmpty())
        edit->setText(chosen);
    // Without a choice the edit keeps its text, and that same path is simply written again.
    WriteIni(m_rf, kPfade, key, edit->text());
}

void TZRGMeldeliste::SpeedButtonQuittungClick()
{
    ChooseTemplate(EditQuittung, kQuittung);
}

void TZRGMeldeliste::SpeedButtonHaftungClick()
{
    ChooseTemplate(EditHaftung, kHaftung);
}

// The template is read before any row is selected, so an unreadable template leaves the shown
// entry as it was. All collected entries go into one output file, whose name is derived from the
// template's.
QString TZRGMeldeliste::NewFile_Drucken(const QString& templatePath, int wer)
{
    const QString label = wer == 1 ? QStringLiteral("Create Quittung failed:") : QStringLiteral("Create Haftung failed:");
    QStringList lines;
    bool unicode = false;
    QString error;
    if (!ReadTemplate(templatePath, lines, unicode, error)) {
        ReportError(label + u' ' + error);
        return QString();
    }
    const bool series =
        ReceiptPrinting::Series(wer, CheckBoxQuittungSeriendruck->isChecked(), CheckBoxHaftungSeriendruck->isChecked());
    // Taken once before the loop, so that all pages of a series carry the same date even if it
    // runs past midnight.
    const QDate today = ProgramToday();
    QList<TReceiptEntryData> entries;
    if (series) {
        // Each entry is shown in turn; the last one stays shown.
        for (int row = 0; row < ListBox->count(); ++row) {
            SelectRow(row);
            // Selecting the row is not enough: ReceiptEntryData below takes rechteMeldeID, the
            // entry shown in the editor, and ListBoxClick is what brings the selected entry there.
            ListBoxClick();
            entries.append(ReceiptEntryData(m_rf, rechteMeldeID, today));
        }
    } else {
        entries.append(ReceiptEntryData(m_rf, rechteMeldeID, today));
    }
    const QString output = FilledFileName(templatePath);
    // The flag set while reading the template is handed on, so the writer knows which kind of text
    // the template was.
    if (!WriteFilledFile(output, RenderReceipts(lines, entries, series), unicode, error)) {
        ReportError(label + u' ' + error);
        return QString();
    }
    return output;
}

// The checks run from cheap to costly, and each one that fails ends the command before a file is
// written. The settings are read afresh, so a template or print choice changed just before takes
// effect.
void TZRGMeldeliste::PrintDocument(int wer)
{
    // The method can be reached by direct calls as well as through the actions, so disabled
    // actions alone would not keep a second print out.
    if (m_receiptPrinter->Busy())
        return;
    if (ReceiptPrinting::AsksFirst(wer, CheckBoxQuittungSeriendruck->isChecked())
        && !m_rf.ui().QuestionYesNo(QStringLiteral("Seriendrucken Quittung")))
        return;
    if (!ReceiptPrinting::HasEntry(int(m_rows.size()), ListBox->count(), rechteMeldeID))
        return;
    const ZrgSettings settings;
    // The same text is the key of the template path and the section of the print choice.
    const QString key = wer == 1 ? kQuittung : kHaftung;
    const QString templatePath = settings.ReadString(kPfade, key);
    const bool direct = settings.ReadInteger(key, kVorschau, 1) != 0;
    if (!ReceiptPrinting::TemplateUsable(templatePath))
        return;
    const QString output = NewFile_Drucken(templatePath, wer);
    if (output.isEmpty())
        return;
    // Both commands are disabled because they share one printer. When Print returns false they
    // stay as they are.
    if (m_receiptPrinter->Print(output, direct)) {
        ActionQuittung->setEnabled(false);
        ActionHaftung->setEnabled(false);
    }
}

void TZRGMeldeliste::ToolButtonQuittungClick()
{
    PrintDocument(1);
}

void TZRGMeldeliste::ActionHaftungExecute()
{
    PrintDocument(2);
}

void TZRGMeldeliste::SpeedButtonMaitoClick()
{
    // The address comes from the editor's field, so text typed but not yet written to the race
    // file counts. A blank field ends the command without a message, while an address that yields
    // no link is reported.
    const QString mail = m_editor->EditMail->text();
    if (mail.trimmed().isEmpty())
        return;
    const QUrl url = BuildMailto(mail, m_rf.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 0),
                                 m_rf.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 1));
    if (url.isEmpty()) {
        ReportError(EntryLinkTexts::AdresseUngueltig.arg(mail));
        return;
    }
    OpenUrl(url);
}

// Connects to the detail editor, so m_editor must have been created before this runs.
void TZRGMeldeliste::CreateLinks()
{
    // Further certificates chosen in the IRC search became entries: the main window counts them.
    connect(m_editor, &TMeldungDetailEditor::entriesCreated, this, &TZRGMeldeliste::RefreshMain);
}

void TZRGMeldeliste::ActionRaceOfficeExecute()
{
    m_rf.ui().InfoBox(QStringLiteral("RaceOffice ist leider abgeschaltet!"));
}
