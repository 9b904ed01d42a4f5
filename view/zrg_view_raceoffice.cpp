// The results window's RaceOffice panel: the login, the progress lines and the upload of the overall
// result list. What may be sent and the file that goes are in view/raceoffice.h, the transfer in
// online/httploader.h; this file holds the panel's layout and handlers.

#include "view/zrg_view.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "core/zrg_tools.h"
#include "core/protectedlogin.h"
#include "gui/transferprogress.h"
#include "online/httploader.h"
#include "online/raceofficeresult.h"
#include "view/listgenerator.h"
#include "view/raceoffice.h"
#include "view/listwriter.h"
#include "view/viewoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString kMsgErfolg = QStringLiteral("Ergebnis erfolgreich zu RaceOffice übertragen!");
const QString kMsgKeinErfolg = QStringLiteral("Ergebnis nicht erfolgreich gübertragen!");
const QString kMsgUebertragen = QStringLiteral("Ergebnisdatei ist übertragen!");

} // namespace

// Fills GroupBoxSichtRO, which must exist already, since it is used here without a null check. The
// widgets get it as parent, so Qt deletes them together with it. The other panel methods use these
// member pointers unchecked, so this has to run before them.
void TZRGView::CreateRaceOfficePanel()
{
    GroupBoxSichtRO->setObjectName(QStringLiteral("GroupBoxSichtRO"));
    GroupBoxSichtRO->setTitle(QStringLiteral("Ergebnis zu %1 senden").arg(RaceOfficeServiceName));
    auto* grid = new QGridLayout(GroupBoxSichtRO);
    CheckBoxLogos = new QCheckBox(QStringLiteral("Logo's mit schicken (erst mit der nächsten Version)"), GroupBoxSichtRO);
    CheckBoxLogos->setEnabled(false);
    EditLogin = new QLineEdit(GroupBoxSichtRO);
    EditLogin->setObjectName(QStringLiteral("EditLogin"));
    EditPW = new QLineEdit(GroupBoxSichtRO);
    EditPW->setObjectName(QStringLiteral("EditPW"));
    EditPW->setEchoMode(QLineEdit::Password);
    CheckBoxLoginMerken = new QCheckBox(QStringLiteral("Login speichern"), GroupBoxSichtRO);
    CheckBoxLoginMerken->setObjectName(QStringLiteral("CheckBoxLoginMerken"));
    MemoSend = new QPlainTextEdit(GroupBoxSichtRO);
    MemoSend->setObjectName(QStringLiteral("MemoSend"));
    MemoSend->setReadOnly(true);
    MemoSend->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FFFFE1; }"));
    BitBtnSend = new QPushButton(QStringLiteral("Ergebnisliste zu RO senden"), GroupBoxSichtRO);
    BitBtnSend->setObjectName(QStringLiteral("BitBtnSend"));
    // The bar and the cancel button stay hidden until BitBtnSendClick starts an upload;
    // FinishRaceOfficeUpload hides them again.
    ProgressBarSend = new QProgressBar(GroupBoxSichtRO);
    ProgressBarSend->hide();
    BitBtnSendAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), GroupBoxSichtRO);
    BitBtnSendAbbrechen->setObjectName(QStringLiteral("BitBtnSendAbbrechen"));
    BitBtnSendAbbrechen->hide();
    LabelListentyp = new QLabel(QStringLiteral("Listentyp:"), GroupBoxSichtRO);
    LabelListentyp->hide();
    ComboBoxListentyp = new QComboBox(GroupBoxSichtRO);
    ComboBoxListentyp->hide();
    // Gets no cell in the grid and stays hidden; BitBtnSendClick uses it to hold first the head
    // and later the complete text of the file.
    MemoErgebnis = new QPlainTextEdit(GroupBoxSichtRO);
    MemoErgebnis->hide();

    grid->addWidget(CheckBoxLogos, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Username RO:"), GroupBoxSichtRO), 1, 0);
    grid->addWidget(EditLogin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Passwort:"), GroupBoxSichtRO), 2, 0);
    grid->addWidget(EditPW, 2, 1);
    grid->addWidget(CheckBoxLoginMerken, 3, 1);
    grid->addWidget(LabelListentyp, 4, 0);
    grid->addWidget(ComboBoxListentyp, 4, 1);
    // Spans rows 0 to 4 of column 2, which also takes the spare width, so the log grows with the
    // window while the entry fields keep their size.
    grid->addWidget(MemoSend, 0, 2, 5, 1);
    grid->addWidget(BitBtnSend, 0, 3);
    grid->addWidget(ProgressBarSend, 1, 3);
    grid->addWidget(BitBtnSendAbbrechen, 2, 3);
    grid->setColumnStretch(2, 1);

    // textEdited is emitted for typing but not for setText, so filling the fields from the race
    // file does not write the values straight back.
    connect(EditLogin, &QLineEdit::textEdited, this, [this] { EditLoginChange(EditLogin); });
    connect(EditPW, &QLineEdit::textEdited, this, [this] { EditLoginChange(EditPW); });
    connect(CheckBoxLoginMerken, &QCheckBox::clicked, this, &TZRGView::CheckBoxLoginMerkenClick);
    connect(BitBtnSend, &QPushButton::clicked, this, &TZRGView::BitBtnSendClick);
    connect(BitBtnSendAbbrechen, &QPushButton::clicked, this, [this] {
        // m_uploader is null until the first upload has been started.
        if (m_uploader)
            m_uploader->abort();
    });
}

// Counts only fully ticked entries; an empty list gives 0.
int TZRGView::CountSelectedGroups() const
{
    int count = 0;
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i)
        count += CheckListBoxgruppen->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return count;
}

// Before the first upload there is no uploader, which counts as not running. Both ways into
// sending ask this first, so two transfers cannot overlap on the one uploader.
bool TZRGView::RaceOfficeUploadRunning() const
{
    return m_uploader && m_uploader->busy();
}

// An empty string means the selection may be sent. The ticks are counted anew at each call, so the
// answer fits what the list shows now.
QString TZRGView::RaceOfficeSelectionRefusal() const
{
    return RaceOfficeChoiceRefusal(m_selection.listType, m_selection.entryMode, CountSelectedGroups());
}

// Takes a snapshot of the controls. BitBtnSendClick uses the same snapshot for both of its checks
// and for the head of the file, so these cannot disagree about the group or the list.
TRaceOfficeChoice TZRGView::CurrentRaceOfficeChoice() const
{
    TRaceOfficeChoice choice;
    choice.listType = m_selection.listType;
    choice.entryMode = m_selection.entryMode;
    choice.tickedGroups = CountSelectedGroups();
    // Stops at the first ticked entry that carries a line: with entries 1 and 3 ticked,
    // firstGroupLine comes from entry 1 while tickedGroups is 2. With nothing ticked it stays
    // empty.
    for (int i = 0; i < CheckListBoxgruppen->count() && choice.firstGroupLine.isEmpty(); ++i)
        if (CheckListBoxgruppen->item(i)->checkState() == Qt::Checked)
            choice.firstGroupLine = CheckListBoxgruppen->item(i)->data(Qt::UserRole).toString();
    choice.listName = ComboBoxListenname->currentText();
    for (int i = 0; i < CheckListBoxlisten->count() && choice.listKind.isEmpty(); ++i)
        if (CheckListBoxlisten->item(i)->checkState() == Qt::Checked)
            choice.listKind = CheckListBoxlisten->item(i)->text();
    choice.discards = SpinEditstreicher->value();
    return choice;
}

void TZRGView::ActionSenttoROExecute()
{
    // Leaves before the panel is hidden, so a running upload keeps its progress bar and cancel
    // button in view.
    if (RaceOfficeUploadRunning())
        return;
    // Hidden before the check, so that a refusal does not leave the panel open from an earlier,
    // allowed selection.
    GroupBoxSichtRO->hide();
    const QString refusal = RaceOfficeSelectionRefusal();
    if (!refusal.isEmpty()) {
        m_racefile.ui().InfoBox(refusal);
        return;
    }
    GroupBoxSichtRO->show();
    GroupBoxSichtROEnter();
}

void TZRGView::GroupBoxSichtROEnter()
{
    // Replaces the whole text, so the log of an earlier upload is gone when the panel is opened
    // again.
    MemoSend->setPlainText(QStringLiteral("HINWEIS:\n1.) Ein Abgleich der Meldedaten mit RO ist noch nicht möglich\n"
                                          "2.) Es wird nur die Ergebnisliste übertragen"));
    {
        // Clearing and refilling would change the current index several times; the blocker keeps
        // these steps from being taken for a choice. The position is copied along with the
        // entries, -1 for no choice included.
        const QSignalBlocker blocker(ComboBoxListentyp);
        ComboBoxListentyp->clear();
        for (int i = 0; i < ComboBoxListenname->count(); ++i)
            ComboBoxListentyp->addItem(ComboBoxListenname->itemText(i));
        ComboBoxListentyp->setCurrentIndex(ComboBoxListenname->currentIndex());
    }
    const QSignalBlocker loginBlocker(EditLogin);
    const QSignalBlocker passwordBlocker(EditPW);
    const QSignalBlocker keepBlocker(CheckBoxLoginMerken);
    // The login sits under one key: element 1 holds the user name in field 0 and the keep mark in
    // field 1, element 2 holds the password in field 0. Any mark other than "Y", a missing one
    // too, leaves the box unticked.
    EditLogin->setText(Base64DecodeText(RaceFileValue(kOstrelUserName, 1, 0)));
    EditPW->setText(UnprotectPassword(RaceFileValue(kOstrelUserName, 2, 0)));
    CheckBoxLoginMerken->setChecked(RaceFileValue(kOstrelUserName, 1, 1) == QLatin1String("Y"));
}

// The user name is kept as typed; the password only in its protected form and only while the login is
// to be kept.
void TZRGView::EditLoginChange(QLineEdit* edit)
{
    // Runs at each edit, so the race file follows the typing without a separate save. A password
    // typed while the box is unticked is not stored here; CheckBoxLoginMerkenClick catches up on
    // it when the box is ticked.
    if (edit == EditLogin)
        m_racefile.Setkey(kStammdaten, kOstrelUserName, 1, 0, Base64EncodeText(EditLogin->text()));
    else if (CheckBoxLoginMerken->isChecked())
        m_racefile.Setkey(kStammdaten, kOstrelUserName, 2, 0, ProtectPassword(EditPW->text()));
}

// Ticking stores the password that is in the field now, because EditLoginChange passed it over
// until then. Unticking overwrites the stored one with an empty string. The user name is kept in
// both cases.
void TZRGView::CheckBoxLoginMerkenClick()
{
    const bool keep = CheckBoxLoginMerken->isChecked();
    m_racefile.Setkey(kStammdaten, kOstrelUserName, 1, 1, keep ? QStringLiteral("Y") : QStringLiteral("N"));
    m_racefile.Setkey(kStammdaten, kOstrelUserName, 2, 0, keep ? ProtectPassword(EditPW->text()) : QString());
}

void TZRGView::BitBtnSendClick()
{
    if (RaceOfficeUploadRunning())
        return;
    CoreUi& ui = m_racefile.ui();
    TRaceOfficeSendInput input;
    // Blanks around the login are dropped for the check and the transfer; the fields and the race
    // file keep what was typed.
    input.user = EditLogin->text().trimmed();
    input.password = EditPW->text().trimmed();
    input.eventID = RaceFileValue(QStringLiteral("regatta"), 1);
    input.hasResult = !gerg.isEmpty();
    input.pageFile = htmlDateiName;
    input.url = RaceOfficeResultsUrl();
    const TRaceOfficeChoice choice = CurrentRaceOfficeChoice();
    // The first check works with the result and page the window already has, so a refusal comes
    // before a new list is generated and shown.
    const QString refusal = RaceOfficeSendRefusal(input, choice);
    if (!refusal.isEmpty()) {
        ui.InfoBox(refusal);
        return;
    }
    // What goes is the overall result of the group chosen now, scored now, and the window shows it: the
    // page and its number of starters come from this one list.
    GeneratedList list;
    try {
        // MakePage can end the sending in two ways: false leaves without a message from here, an
        // EZrgError is shown. In both cases nothing has been written to the log yet.
        if (!MakePage(ListGesamtergebnis, list))
            return;
    } catch (const EZrgError& e) {
        ui.ErrorBox(QStringLiteral("Fehler beim Erzeugen der Ansichten !\n") + e.message());
        return;
    }
    ShowGeneratedFile();
    // The values from before are replaced by those of the new list and the check is repeated,
    // since the fresh scoring may have produced no series result. The choice is still the one
    // taken before generating.
    input.hasResult = list.hasSeriesResult && !list.gerg.isEmpty();
    input.pageFile = htmlDateiName;
    const QString resultRefusal = RaceOfficeSendRefusal(input, choice);
    if (!resultRefusal.isEmpty()) {
        ui.InfoBox(resultRefusal);
        return;
    }

    // Also handed to WriteRaceOfficeFile, so lines reported from there land in the same log.
    auto memo = [this](const QString& line) { MemoSend->appendPlainText(line); };
    // Taken once and used for both the head and the file name, so the two carry the same time even
    // if the question below stays open for long.
    const QDateTime now = ProgramNow();
    memo(QStringLiteral("START  Daten analysieren"));
    const QStringList head =
        RaceOfficeResultHead(RaceOfficeHeaderFor(m_racefile, choice, int(list.gerg.size()), now));
    MemoErgebnis->setPlainText(head.join(u'\n'));
    memo(QStringLiteral("FERTIG Daten analysieren erledigt"));
    // The service reads the file in the code page: what that lacks is told before anything is written.
    const QString codePageQuestion = RaceOfficeCodePageQuestion(head);
    if (!codePageQuestion.isEmpty() && !ui.QuestionYesNo(codePageQuestion))
        return;

    const TRaceOfficeFile file = WriteRaceOfficeFile(
        RaceOfficeFolder(), RaceOfficeResultFileName(m_racefile.WorkFileName(), now), head, list.pageBytes, memo);
    // An unwritten file with an empty error text ends the sending without an error box.
    if (!file.written) {
        if (!file.error.isEmpty())
            ui.ErrorBox(file.error);
        return;
    }
    MemoErgebnis->setPlainText(file.lines.join(u'\n'));
    memo(QStringLiteral("FERTIG Datei anlegen"));

    memo(QStringLiteral("START  Prüfen Internetverbindung und Datei übertragen"));
    // Created at the first upload and reused. The connection belongs in this block: made at each
    // upload, it would call ShowTransferProgress once more per progress signal every time.
    if (!m_uploader) {
        m_uploader = new CHttpUploader(this);
        connect(m_uploader, &CHttpLoader::progress, this,
                [this](qint64 done, qint64 total) { ShowTransferProgress(ProgressBarSend, done, total); });
    }
    BitBtnSend->setEnabled(false);
    // A range of 0 to 0 makes Qt show a moving busy bar as long as no amount is known.
    ProgressBarSend->setRange(0, 0);
    ProgressBarSend->show();
    BitBtnSendAbbrechen->show();
    // The outcome comes back through the callback, which puts the buttons right again.
    m_uploader->upload(input.url, Base64EncodeText(input.user), Base64EncodeText(input.password), input.eventID,
                       file.fileName, [this](bool ok) { FinishRaceOfficeUpload(ok); });
}

void TZRGView::FinishRaceOfficeUpload(bool ok)
{
    // The controls are restored before the outcome is looked at, so the panel is usable again
    // after success, failure and cancelling alike.
    BitBtnSend->setEnabled(true);
    ProgressBarSend->hide();
    BitBtnSendAbbrechen->hide();
    CoreUi& ui = m_racefile.ui();
    // The user ended it: nothing went wrong that a message would have to tell.
    if (m_uploader->LastCancelled()) {
        MemoSend->appendPlainText(m_uploader->LastErrorText());
        return;
    }
    if (!ok) {
        // Further parts are added only when there is something to tell: status 503, error code 0
        // and the text "busy" give "Übertragung fehlgeschlagen: HTTP-Status 503 (busy)".
        QString detail = QStringLiteral("Übertragung fehlgeschlagen: HTTP-Status %1").arg(m_uploader->LastHttpResult());
        if (m_uploader->LastIdSocketErrorCode() != 0)
            detail += QStringLiteral(", Fehler %1").arg(m_uploader->LastIdSocketErrorCode());
        if (!m_uploader->LastErrorText().isEmpty())
            detail += QStringLiteral(" (") + m_uploader->LastErrorText() + u')';
        MemoSend->appendPlainText(detail);
    }
    ui.InfoBox(ok ? kMsgErfolg : kMsgKeinErfolg);
    MemoSend->appendPlainText(QStringLiteral("FERTIG Prüfen Internetverbindung und Datei übertragen"));
    // The closing line would report a failed upload as done.
    if (ok)
        ui.InfoBox(kMsgUebertragen);
}
