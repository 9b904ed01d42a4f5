// The results window's RaceOffice panel: the login, the progress lines and the upload of the overall
// result list. The file's lines come from online/raceofficeresult.h, the transfer from
// online/httploader.h; this file holds the panel's layout and handlers.

#include "view/zrg_view.h"

#include "core/ansicodepage.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "core/zrg_tools.h"
#include "gui/protectedlogin.h"
#include "gui/transferprogress.h"
#include "online/httploader.h"
#include "online/raceofficeresult.h"
#include "view/listwriter.h"
#include "view/viewoptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

const QString kStammdaten = QStringLiteral("STAMMDATEN");
const QString kLoginKey = QStringLiteral("OstrelUserName");

const QString kMsgNurGesamtergebnis = QStringLiteral("Bitte wähle Gesamtergebnisliste für die Übertragung zu %1!");
const QString kMsgEineGruppe =
    QStringLiteral("ACHTUNG: Es kann immer nur eine Wertungsgruppe gewählt werden für die Übertragung zu %1!");
const QString kMsgLoginFehlt = QStringLiteral("Login oder Passwort nicht definiert!");
const QString kMsgKeineEventID = QStringLiteral("Es gibt keine RaceOffice Event ID");
const QString kMsgKeinGesamtergebnis = QStringLiteral("Bitte zuerste eine Gesamtergebnisliste erzeugen!");
const QString kMsgKeineErgebnisdatei = QStringLiteral("Ergebnisdatei existiert nicht! Bitte zuerst Ergebnis erzeugen.");
const QString kMsgKeinServer =
    QStringLiteral("Für %1 ist kein Server eingestellt (\"zrg.ini\", Abschnitt \"RaceOffice\", Schlüssel \"Host\").");
const QString kMsgErfolg = QStringLiteral("Ergebnis erfolgreich zu RaceOffice übertragen!");
const QString kMsgKeinErfolg = QStringLiteral("Ergebnis nicht erfolgreich gübertragen!");
const QString kMsgUebertragen = QStringLiteral("Ergebnisdatei ist übertragen!");
const QString kMsgSchreibfehler = QStringLiteral("Die Ergebnisdatei kann nicht geschrieben werden: %1");

QString ContactLine(const QString& head)
{
    return head + QStringLiteral("bitte wende dich mit diesen Zeilen an ") + SupportContact() + u'.';
}

} // namespace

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
    ProgressBarSend = new QProgressBar(GroupBoxSichtRO);
    ProgressBarSend->hide();
    BitBtnSendAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), GroupBoxSichtRO);
    BitBtnSendAbbrechen->setObjectName(QStringLiteral("BitBtnSendAbbrechen"));
    BitBtnSendAbbrechen->hide();
    LabelListentyp = new QLabel(QStringLiteral("Listentyp:"), GroupBoxSichtRO);
    LabelListentyp->hide();
    ComboBoxListentyp = new QComboBox(GroupBoxSichtRO);
    ComboBoxListentyp->hide();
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
    grid->addWidget(MemoSend, 0, 2, 5, 1);
    grid->addWidget(BitBtnSend, 0, 3);
    grid->addWidget(ProgressBarSend, 1, 3);
    grid->addWidget(BitBtnSendAbbrechen, 2, 3);
    grid->setColumnStretch(2, 1);

    connect(EditLogin, &QLineEdit::textEdited, this, [this] { EditLoginChange(EditLogin); });
    connect(EditPW, &QLineEdit::textEdited, this, [this] { EditLoginChange(EditPW); });
    connect(CheckBoxLoginMerken, &QCheckBox::clicked, this, &TZRGView::CheckBoxLoginMerkenClick);
    connect(BitBtnSend, &QPushButton::clicked, this, &TZRGView::BitBtnSendClick);
    connect(BitBtnSendAbbrechen, &QPushButton::clicked, this, [this] {
        if (m_uploader)
            m_uploader->abort();
    });
}

int TZRGView::CountSelectedGroups() const
{
    int count = 0;
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i)
        count += CheckListBoxgruppen->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return count;
}

bool TZRGView::RaceOfficeUploadRunning() const
{
    return m_uploader && m_uploader->busy();
}

QString TZRGView::RaceOfficeSelectionRefusal() const
{
    if (m_selection.listType != ListGesamtergebnis)
        return kMsgNurGesamtergebnis.arg(RaceOfficeServiceName);
    if (m_selection.entryMode != ModeAlleMeldungen && CountSelectedGroups() > 1)
        return kMsgEineGruppe.arg(RaceOfficeServiceName);
    return QString();
}

void TZRGView::ActionSenttoROExecute()
{
    if (RaceOfficeUploadRunning())
        return;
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
    MemoSend->setPlainText(QStringLiteral("HINWEIS:\n1.) Ein Abgleich der Meldedaten mit RO ist noch nicht möglich\n"
                                          "2.) Es wird nur die Ergebnisliste übertragen"));
    {
        const QSignalBlocker blocker(ComboBoxListentyp);
        ComboBoxListentyp->clear();
        for (int i = 0; i < ComboBoxListenname->count(); ++i)
            ComboBoxListentyp->addItem(ComboBoxListenname->itemText(i));
        ComboBoxListentyp->setCurrentIndex(ComboBoxListenname->currentIndex());
    }
    const QSignalBlocker loginBlocker(EditLogin);
    const QSignalBlocker passwordBlocker(EditPW);
    const QSignalBlocker keepBlocker(CheckBoxLoginMerken);
    EditLogin->setText(Base64DecodeText(RaceFileValue(kLoginKey, 1, 0)));
    EditPW->setText(UnprotectPassword(RaceFileValue(kLoginKey, 2, 0)));
    CheckBoxLoginMerken->setChecked(RaceFileValue(kLoginKey, 1, 1) == QLatin1String("Y"));
}

// The user name is kept as typed; the password only in its protected form and only while the login is
// to be kept.
void TZRGView::EditLoginChange(QLineEdit* edit)
{
    if (edit == EditLogin)
        m_racefile.Setkey(kStammdaten, kLoginKey, 1, 0, Base64EncodeText(EditLogin->text()));
    else if (CheckBoxLoginMerken->isChecked())
        m_racefile.Setkey(kStammdaten, kLoginKey, 2, 0, ProtectPassword(EditPW->text()));
}

void TZRGView::CheckBoxLoginMerkenClick()
{
    const bool keep = CheckBoxLoginMerken->isChecked();
    m_racefile.Setkey(kStammdaten, kLoginKey, 1, 1, keep ? QStringLiteral("Y") : QStringLiteral("N"));
    m_racefile.Setkey(kStammdaten, kLoginKey, 2, 0, keep ? ProtectPassword(EditPW->text()) : QString());
}

void TZRGView::BitBtnSendClick()
{
    if (RaceOfficeUploadRunning())
        return;
    CoreUi& ui = m_racefile.ui();
    const QString user = EditLogin->text().trimmed();
    const QString password = EditPW->text().trimmed();
    const QString eventID = RaceFileValue(QStringLiteral("regatta"), 1);
    QString refusal;
    if (user.isEmpty() || password.isEmpty())
        refusal = kMsgLoginFehlt;
    else if (eventID.isEmpty())
        refusal = kMsgKeineEventID;
    else if (gerg.isEmpty())
        refusal = kMsgKeinGesamtergebnis;
    else if (htmlDateiName.isEmpty() || !QFileInfo::exists(htmlDateiName))
        refusal = kMsgKeineErgebnisdatei;
    else
        refusal = RaceOfficeSelectionRefusal();
    const QString url = RaceOfficeResultsUrl();
    if (refusal.isEmpty() && url.isEmpty())
        refusal = kMsgKeinServer.arg(RaceOfficeServiceName);
    if (!refusal.isEmpty()) {
        ui.InfoBox(refusal);
        return;
    }

    auto memo = [this](const QString& line) { MemoSend->appendPlainText(line); };
    const QDateTime now = QDateTime::currentDateTime();
    memo(QStringLiteral("START  Daten analysieren"));
    TRaceOfficeHeader header;
    QListWidgetItem* firstGroup = nullptr;
    for (int i = 0; i < CheckListBoxgruppen->count() && !firstGroup; ++i)
        if (CheckListBoxgruppen->item(i)->checkState() == Qt::Checked)
            firstGroup = CheckListBoxgruppen->item(i);
    if (m_selection.entryMode == ModeNachWertungsgruppen && firstGroup) {
        const QString line = firstGroup->data(Qt::UserRole).toString();
        header.Sid = m_racefile.Getkey(line.left(line.indexOf(u';')), QStringLiteral("Name"), 1, 0);
        header.Klasse = line.mid(line.indexOf(u';') + 1);
    } else {
        header.Klasse = QStringLiteral("Alle");
    }
    header.Regatta = RaceFileValue(QStringLiteral("regatta"));
    header.Listentyp = ComboBoxListenname->currentText();
    for (int i = 0; i < CheckListBoxlisten->count() && header.Listenart.isEmpty(); ++i)
        if (CheckListBoxlisten->item(i)->checkState() == Qt::Checked)
            header.Listenart = CheckListBoxlisten->item(i)->text();
    header.Streicher = SpinEditstreicher->value();
    header.Jahrgang = RaceFileValue(QStringLiteral("Zentral_Vorschoter"));
    header.SumStarter = int(gerg.size());
    header.DateTime = now;
    header.Rlpunkte = RaceFileValue(QStringLiteral("Ranglistenpunkte"));
    QStringList lines = RaceOfficeResultHead(header);
    MemoErgebnis->setPlainText(lines.join(u'\n'));
    memo(QStringLiteral("FERTIG Daten analysieren erledigt"));

    const QString folder = RaceOfficeFolder();
    memo(QStringLiteral("Verzeichnis prüfen: ") + folder);
    if (!QFileInfo(folder).isDir()) {
        if (QDir().mkpath(folder)) {
            memo(QStringLiteral("Verzeichnis angelegt: ") + folder);
        } else {
            memo(QStringLiteral("Verzeichnis Problem!: ") + folder);
            memo(ContactLine(QStringLiteral("ABBRUCH1, ")));
            return;
        }
    }
    memo(QStringLiteral("Verzeichnis prüfen: OK (") + folder + u')');

    const QString file = folder + u'/' + RaceOfficeResultFileName(m_racefile.s_workfilename, now);
    memo(QStringLiteral("Prüfen ob Schreibrechte vorhanden: (") + file + u')');
    {
        QFile probe(file);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // Without write access there is nothing to upload.
            const QString line = QStringLiteral("Keine Schreibrechte vorhanden: (") + file + u')';
            memo(line);
            memo(ContactLine(QStringLiteral("ABBRUCH2, ")));
            ui.ErrorBox(line);
            return;
        }
    }
    memo(QStringLiteral("Prüfen ob Schreibrechte: OK"));

    memo(QStringLiteral("START  Datei anlegen (") + file + u')');
    try {
        lines.append(Base64EncodeFile(htmlDateiName));
        memo(QStringLiteral("START  Datei Umgewandelt (") + file + u')');
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(ToAnsi(lines.join(QStringLiteral("\r\n")) + "\r\n")) < 0 ||
            !out.commit())
            throw EZrgError(kMsgSchreibfehler.arg(file));
    } catch (const EZrgError& e) {
        ui.ErrorBox(e.message());
        return;
    }
    MemoErgebnis->setPlainText(lines.join(u'\n'));
    memo(QStringLiteral("FERTIG Datei anlegen"));

    memo(QStringLiteral("START  Prüfen Internetverbindung und Datei übertragen"));
    if (!m_uploader) {
        m_uploader = new CHttpUploader(this);
        connect(m_uploader, &CHttpLoader::progress, this,
                [this](qint64 done, qint64 total) { ShowTransferProgress(ProgressBarSend, done, total); });
    }
    BitBtnSend->setEnabled(false);
    ProgressBarSend->setRange(0, 0);
    ProgressBarSend->show();
    BitBtnSendAbbrechen->show();
    m_uploader->upload(url, Base64EncodeText(user), Base64EncodeText(password), eventID, file,
                       [this](bool ok) { FinishRaceOfficeUpload(ok); });
}

void TZRGView::FinishRaceOfficeUpload(bool ok)
{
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
