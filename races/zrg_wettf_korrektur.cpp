/*
 * Corrects the result of one boat in one race: its place or finish time, status, penalties,
 * redress and whether the result may be discarded. Fill reads the stored values through
 * TResultCorrection into m_werte and the controls, Werte collects them again, and Uebernehmen
 * checks, asks and stores. The visibility methods show the panels that suit the chosen status and
 * penalty. One dialog object can serve several boats: Reset clears the state, ID and wf name the
 * next result, and showing the dialog fills it. m_filling holds back resizing until a fill is
 * complete.
 */
#include "races/zrg_wettf_korrektur.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "gui/activationwatch.h"
#include "gui/choicerefill.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "races/editmasks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

QPointer<TZRGWf_Korrektur> ZRGWf_Korrektur;

namespace {

// Compared with the regatta's date format in Fill; a match selects the day-first input mask, any
// other format the year-first one.
const QString kDayMonthYear = QStringLiteral("dd.mm.yyyy");

QFrame* Panel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

} // namespace

// m_ownList is the entry list the dialog works with until Meldeliste is pointed at another one.
// Reset returns to it, and Fill compares the two pointers to decide whether swapping places or a
// dead heat is offered.
TZRGWf_Korrektur::TZRGWf_Korrektur(TData_RaceFile& raceFile, QWidget* parent)
    // Modal, so above its opener; not on top of everything, which would put its own messages beneath it.
    : QDialog(parent, Qt::Dialog), m_rf(raceFile),
      m_ownList(std::make_unique<TData_Meldeliste>(raceFile))
{
    setObjectName(QStringLiteral("ZRGWf_Korrektur"));
    setWindowTitle(QStringLiteral("Ostrel RS Ergebnis Details"));
    setModal(true);
    m_activationWatch = new TActivationWatch(this);
    // An activation after another window shows the stored values again; back from its own message box
    // the dialog keeps what the user entered.
    // The activation that follows the showing finds the controls just filled: nothing can have changed
    // the file in between.
    m_activationWatch->OnActivation(
        [this] {
            // m_filledAtShow is used up by the first activation after showing, so that one skips
            // the fill and later ones read the file again. Before the first show m_shownOnce is
            // false and nothing is filled.
            if (m_shownOnce && !std::exchange(m_filledAtShow, false))
                Fill();
        },
        TActivationWatch::RefreshWhen::OtherWindowActive, TActivationWatch::Keep::Nothing,
        [this] { m_filledAtShow = false; });
    Meldeliste = m_ownList.get();
    CreateControls();
}

// Defined here, where TData_Meldeliste is a complete type, which deleting the list held by
// m_ownList requires.
TZRGWf_Korrektur::~TZRGWf_Korrektur() = default;

// Builds the panels from top to bottom and connects the signals at the end. Calls such as
// setCurrentIndex(-1) along the way would otherwise run visibility handlers that use panels not
// yet created.
void TZRGWf_Korrektur::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    layout->addWidget(Memo);

    PanelPlatzkor = Panel(this);
    auto* place = new QFormLayout(PanelPlatzkor);
    editalterplatz = new QLineEdit(PanelPlatzkor);
    editalterplatz->setReadOnly(true);
    EditneuerPlatz = new QLineEdit(PanelPlatzkor);
    EditneuerPlatz->setValidator(new QIntValidator(0, 9999, EditneuerPlatz));
    ComboBoxFkt = new QComboBox(PanelPlatzkor);
    // Werte reads index 1 as a dead heat, so the order of these two entries carries meaning.
    ComboBoxFkt->addItems({QStringLiteral("Platz tauschen"), QStringLiteral("Totes Rennen")});
    place->addRow(QStringLiteral("alter Platz"), editalterplatz);
    place->addRow(QStringLiteral("neuer Platz"), EditneuerPlatz);
    place->addRow(ComboBoxFkt);
    layout->addWidget(PanelPlatzkor);

    PanelZeitkor = Panel(this);
    auto* time = new QVBoxLayout(PanelZeitkor);
    LabelTagZeit = new QLabel(QStringLiteral("Zieleinlauf"), PanelZeitkor);
    auto* timeRow = new QHBoxLayout;
    // Starts without a mask, as the mask depends on the regatta's date format, which Fill looks
    // up.
    EditDate = new TMaskedEdit(QString(), PanelZeitkor);
    EditTime = new TMaskedEdit(FormMaskToQtMask(QStringLiteral("!90:00:00;1;_")), PanelZeitkor);
    timeRow->addWidget(EditDate);
    timeRow->addWidget(EditTime);
    timeRow->addStretch();
    auto* marksRow = new QHBoxLayout;
    LabelTonnen = new QLabel(QStringLiteral("Tonnen vor dem Ziel:"), PanelZeitkor);
    EditTonnen = new QSpinBox(PanelZeitkor);
    EditTonnen->setRange(0, 9);
    marksRow->addWidget(LabelTonnen);
    marksRow->addWidget(EditTonnen);
    marksRow->addStretch();
    CheckBoxZeitstrafe = new QCheckBox(QStringLiteral("Zeitstrafen/-korrekturen"), PanelZeitkor);
    time->addWidget(LabelTagZeit);
    time->addLayout(timeRow);
    time->addLayout(marksRow);
    time->addWidget(CheckBoxZeitstrafe);
    layout->addWidget(PanelZeitkor);

    PanelStatus = Panel(this);
    auto* status = new QVBoxLayout(PanelStatus);
    EditneuerStatus = new QComboBox(PanelStatus);
    Editalterstatus = new QLineEdit(PanelStatus);
    // Never shown by this code; it just holds the stored status as text.
    Editalterstatus->setVisible(false);
    status->addWidget(new QLabel(QStringLiteral("aktueller Status / neuer Status"), PanelStatus));
    status->addWidget(EditneuerStatus);
    layout->addWidget(PanelStatus);
    FillStatusList();
    EditneuerStatus->setCurrentIndex(-1);

    PanelRDG = Panel(this);
    PanelRDG->setVisible(false);
    auto* rdg = new QVBoxLayout(PanelRDG);
    ComboBoxRDG = new QComboBox(PanelRDG);
    // The entry's index is cast to RDGArt and back, so the order here must match that enumeration.
    ComboBoxRDG->addItems({QStringLiteral("Durchschnittswert aller Wettfahrten A 10 (a)"),
                           QStringLiteral("Durchschnittswert vorangegangener Wettfahrten A 10 (b)"),
                           QStringLiteral("Individuelle Punktzahl A 10 (c)")});
    ComboBoxRDG->setCurrentIndex(-1);
    EditRDGc = new QLineEdit(PanelRDG);
    rdg->addWidget(ComboBoxRDG);
    rdg->addWidget(EditRDGc);
    layout->addWidget(PanelRDG);

    PanelZeitstrafen = Panel(this);
    auto* penalty = new QHBoxLayout(PanelZeitstrafen);
    ComboBoxZeitstrafen = new QComboBox(PanelZeitstrafen);
    // As with the redress kinds, index and ZeitstrafenArt are cast into each other; a new entry
    // needs its enumeration value at the same position.
    ComboBoxZeitstrafen->addItems({QStringLiteral("in Prozent (100% = Neutral)"), QStringLiteral("in Sekunden"),
                                   QStringLiteral("in YS Punkte")});
    ComboBoxZeitstrafen->setCurrentIndex(-1);
    EditZeitkorr = new QLineEdit(PanelZeitstrafen);
    SpinEditYSZ = new QSpinBox(PanelZeitstrafen);
    SpinEditYSZ->setRange(-10, 10);
    penalty->addWidget(ComboBoxZeitstrafen);
    penalty->addWidget(EditZeitkorr);
    penalty->addWidget(SpinEditYSZ);
    layout->addWidget(PanelZeitstrafen);

    PanelDPI = Panel(this);
    auto* dpi = new QFormLayout(PanelDPI);
    EditDPI = new QLineEdit(PanelDPI);
    dpi->addRow(QStringLiteral("Punkte "), EditDPI);
    layout->addWidget(PanelDPI);

    PanelSCP = Panel(this);
    auto* scp = new QFormLayout(PanelSCP);
    EditSCP = new QLineEdit(PanelSCP);
    EditSCP->setValidator(new QIntValidator(0, 1000, EditSCP));
    EditStrafen = new QSpinBox(PanelSCP);
    EditStrafen->setRange(1, 4);
    scp->addRow(QStringLiteral("individuelle beliebige Strafe (%)"), EditSCP);
    scp->addRow(QStringLiteral("Anz. Strafen (SCP/ZFP)"), EditStrafen);
    layout->addWidget(PanelSCP);

    PanelStreichbar = Panel(this);
    auto* discard = new QVBoxLayout(PanelStreichbar);
    CheckBoxWfnichtstreichen = new QCheckBox(QStringLiteral("Ergebnis darf gestrichen werden"), PanelStreichbar);
    discard->addWidget(CheckBoxWfnichtstreichen);
    layout->addWidget(PanelStreichbar);

    auto* buttons = new QHBoxLayout;
    BitBtnOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    BitBtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    // No button is the dialog's default: Enter applies only from the fields that say so, and presses a
    // button only when the officer has put the focus on it.
    for (QPushButton* b : {BitBtnOK, BitBtnAbbruch}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnAbbruch);
    layout->addLayout(buttons);

    // The list depends on the stored status of the current boat, so it is checked again when the
    // user enters the combo.
    RefillOnEntry(EditneuerStatus, [this] { FillStatusList(); });
    // Widgets in which eventFilter handles Enter, Delete or the focus; without the filter their
    // keys take Qt's normal way.
    for (QWidget* w : {static_cast<QWidget*>(EditTime), static_cast<QWidget*>(EditDate), static_cast<QWidget*>(EditneuerStatus),
                       static_cast<QWidget*>(EditneuerPlatz), static_cast<QWidget*>(ComboBoxRDG)})
        w->installEventFilter(this);
    // Enter applies from every field a penalty or redress is typed into, as from the time.
    for (QWidget* w : PenaltyFields())
        w->installEventFilter(this);

    connect(BitBtnOK, &QPushButton::clicked, this, &TZRGWf_Korrektur::Uebernehmen);
    connect(BitBtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(EditneuerStatus, &QComboBox::currentIndexChanged, this, [this] { StatusVisibility(); });
    connect(ComboBoxRDG, &QComboBox::currentIndexChanged, this, [this] { RDGVisibility(); });
    connect(CheckBoxZeitstrafe, &QCheckBox::toggled, this, [this] { ZeitstrafeVisibility(); });
    connect(ComboBoxZeitstrafen, &QComboBox::currentIndexChanged, this, [this] { ZeitstrafeVisibility(); });
    // textEdited reports typing by the user but not setText, so neither Fill nor the replacement
    // made in NeuerPlatzChanged calls the handler again.
    connect(EditneuerPlatz, &QLineEdit::textEdited, this, [this] { NeuerPlatzChanged(); });
    // With every panel shown the dialog is taller than a laptop's scaled screen.
    ScrollWindowContent(this);
}

// Brings the dialog back to its unfilled state before it is used for another boat. ID and wf have
// to be set after this call, since it clears them. The date mask stays in place and m_dateMask
// with it, so the two still agree.
void TZRGWf_Korrektur::Reset()
{
    // The visibility handlers stay quiet while the values they read are only partly cleared.
    const QSignalBlocker b1(EditneuerStatus), b2(ComboBoxRDG), b3(CheckBoxZeitstrafe), b4(ComboBoxZeitstrafen);
    ID.clear();
    wf = 0;
    Meldeliste = m_ownList.get();
    max_platz_calc = false;
    KlickStatus.clear();
    maxPlatz = 0;
    m_werte = TKorrekturWerte();
    // Makes the next show fill the dialog again; without this showEvent would return early and
    // leave the fields empty.
    m_shownOnce = false;
    m_filledAtShow = false;
    EditneuerStatus->setCurrentIndex(-1);
    ComboBoxRDG->setCurrentIndex(-1);
    ComboBoxZeitstrafen->setCurrentIndex(-1);
    ComboBoxFkt->setCurrentIndex(0);
    for (QLineEdit* field : {editalterplatz, EditneuerPlatz, EditDate, EditTime, Editalterstatus, EditRDGc, EditZeitkorr,
                             EditDPI, EditSCP})
        field->clear();
    EditTonnen->setValue(EditTonnen->minimum());
    SpinEditYSZ->setValue(0);
    EditStrafen->setValue(EditStrafen->minimum());
    CheckBoxZeitstrafe->setChecked(false);
    CheckBoxWfnichtstreichen->setChecked(false);
    EditneuerPlatz->setEnabled(true);
    PanelRDG->setVisible(false);
    setResult(0);
}

// Builds a fresh helper on each call, so it works with the ID, wf and entry list valid at that
// moment. It takes Meldeliste as a plain pointer, which must stay alive while the helper is in
// use.
TResultCorrection TZRGWf_Korrektur::Logic() const
{
    TResultCorrection logic(m_rf, Meldeliste);
    logic.ID = ID;
    logic.wf = wf;
    logic.max_platz_calc = max_platz_calc;
    return logic;
}

// ---------------------------------------------------------------------------------------------------------
// Filling

void TZRGWf_Korrektur::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs once per Reset. Shows by the window system, or showing a hidden dialog again without a
    // Reset, keep what was entered.
    if (e->spontaneous() || m_shownOnce)
        return;
    // A status handed over by the opener is selected before Fill, because Fill passes the current
    // choice to Lesen as the preselected one. It is cleared so that it counts once.
    if (!KlickStatus.isEmpty()) {
        const QSignalBlocker blocker(EditneuerStatus);
        EditneuerStatus->setCurrentIndex(getKuerzelindex(KlickStatus));
        KlickStatus.clear();
    }
    {
        // Laid out once, by the fill.
        const bool filling = std::exchange(m_filling, true);
        StatusVisibility();
        RDGVisibility();
        m_filling = filling;
    }
    m_shownOnce = true;
    Fill();
    // With an empty ID, Fill returns before its own resizing, so the size is set here.
    if (ID.isEmpty())
        fensterhoehe();
    // Set after the fill, so that the activation following the show does not read everything a
    // second time.
    m_filledAtShow = true;
}

// Offers the codes that go with the stored status in m_werte, so m_werte must be up to date before
// the call. The loop compares entry by entry and stops at the first difference; the combo is
// rebuilt only if count, text or order differ.
void TZRGWf_Korrektur::FillStatusList()
{
    const QStringList codes = KorrekturStatusListe(m_werte.alterStatus);
    // The list of the boat before, as it mostly is: kept, with its choice.
    bool same = EditneuerStatus->count() == codes.size();
    for (int i = 0; same && i < codes.size(); ++i)
        same = EditneuerStatus->itemText(i) == codes[i];
    if (!same)
        RefillKeepingChoice(EditneuerStatus, codes, -1);
}

// Reads the stored result and writes it to the controls, replacing what was typed. Only the chosen
// status survives as a suggestion: it goes to Lesen, which returns the status to show. Does
// nothing while ID is empty.
void TZRGWf_Korrektur::Fill()
{
    if (ID.isEmpty())
        return;
    const QString preselected = EditneuerStatus->currentIndex() < 0 ? QString() : EditneuerStatus->currentText();
    m_werte = Logic().Lesen(preselected);
    const TKorrekturWerte& w = m_werte;

    // The four controls would otherwise start their visibility handlers with half the values set;
    // both handlers still needed are called explicitly near the end.
    const QSignalBlocker b1(EditneuerStatus), b2(ComboBoxRDG), b3(CheckBoxZeitstrafe), b4(ComboBoxZeitstrafen);
    // The dialog is laid out once, at the end, for what it then shows.
    const bool filling = std::exchange(m_filling, true);
    setWindowTitle(w.platzModus ? QStringLiteral("Platzkorrektur") : QStringLiteral("Zeitkorrektur"));
    const QString memo = w.memo.join(u'\n');
    // Unchanged text is not set again, which would move the memo back to its start.
    if (Memo->toPlainText() != memo)
        Memo->setPlainText(memo);

    LabelTonnen->setVisible(w.tonnenwertung);
    EditTonnen->setVisible(w.tonnenwertung);
    EditTonnen->setValue(w.tonnen);

    PanelPlatzkor->setVisible(w.platzModus);
    PanelZeitkor->setVisible(!w.platzModus);
    if (w.platzModus) {
        editalterplatz->setText(w.alterPlatz);
        EditneuerPlatz->setText(w.neuerPlatz);
        // Swapping or dead heat is offered only with an entry list supplied from outside, not with
        // the dialog's own.
        ComboBoxFkt->setVisible(Meldeliste && Meldeliste != m_ownList.get());
        // The highest place matters in place mode alone. In time mode it is 0, which
        // NeuerPlatzChanged takes as no limit.
        maxPlatz = Logic().maxPlatz(w);
        CheckBoxZeitstrafe->setChecked(false);
    } else {
        const bool dayMonthYear = RegattaDateFormat(m_rf) == kDayMonthYear;
        const QString mask = FormMaskToQtMask(dayMonthYear ? QStringLiteral("!99.99.0000;1;_") : QStringLiteral("!0000-99-99;1;_"));
        // The mask is set only when the format has changed since the last fill; m_dateMask
        // remembers the last one.
        if (mask != m_dateMask) {
            EditDate->setInputMask(mask);
            m_dateMask = mask;
        }
        LabelTagZeit->setText(w.mehrtaegig ? QStringLiteral("Tag / Zeit (Zieleinlauf)") : QStringLiteral("Zieleinlauf"));
        EditDate->setVisible(w.mehrtaegig);
        EditDate->setText(w.datum);
        EditTime->setText(w.zeit);
        maxPlatz = 0;

        CheckBoxZeitstrafe->setChecked(w.zeitkorr.aktiv);
        // The enumeration value serves as the combo's index. With Keine the combo is left as it
        // is, which after Reset means no choice.
        if (w.zeitkorr.art != ZeitstrafenArt::Keine)
            ComboBoxZeitstrafen->setCurrentIndex(int(w.zeitkorr.art));
        EditZeitkorr->setText(w.zeitkorr.wert);
        SpinEditYSZ->setValue(w.zeitkorr.ysPunkte);
    }

    Editalterstatus->setText(w.alterStatus);
    // Comes before the status is selected, since findText searches the list just brought up to
    // date. A status not in it gives -1 and so no choice.
    FillStatusList();
    if (!w.status.isEmpty())
        EditneuerStatus->setCurrentIndex(EditneuerStatus->findText(w.status));
    EditStrafen->setValue(w.strafen);
    EditSCP->setText(w.strafProzent);
    EditDPI->setText(w.dpiPunkte);
    if (w.rdg != RDGArt::Keine)
        ComboBoxRDG->setCurrentIndex(int(w.rdg));
    EditRDGc->setText(w.rdgcPunkte);
    // First goes by the stored status. StatusVisibility below overrules this when a new status is
    // chosen: with RDG stored and DPI chosen, the redress panel is shown here and hidden again
    // there.
    PanelRDG->setVisible(w.alterStatus == u"RDG");
    EditRDGc->setVisible(w.alterStatus == u"RDG" && w.rdg == RDGArt::C);

    PanelStreichbar->setVisible(w.streichbarZeigen);
    CheckBoxWfnichtstreichen->setChecked(w.streichbar);

    StatusVisibility();
    ZeitstrafeVisibility();
    if (w.platzModus)
        EditneuerPlatz->setFocus();
    else
        EditTime->setFocus();
    // Put back before fensterhoehe, which returns at once while m_filling is true.
    m_filling = filling;
    fensterhoehe();
}

// ---------------------------------------------------------------------------------------------------------
// Visibility

void TZRGWf_Korrektur::StatusVisibility()
{
    PanelDPI->setVisible(false);
    PanelSCP->setVisible(false);
    if (EditneuerStatus->currentIndex() >= 0) {
        const QString code = EditneuerStatus->currentText();
        PanelDPI->setVisible(code == u"DPI");
        const bool rdg = code == u"RDG";
        PanelRDG->setVisible(rdg);
        if (rdg)
            RDGVisibility();
        else
            EditRDGc->setVisible(false);
        EditneuerPlatz->setEnabled(!rdg);
        PanelSCP->setVisible(code == u"SCP" || code == u"ZFP");
    }
    fensterhoehe();
}

// The points field belongs to the third kind alone, individual points; the two averages need no
// entry.
void TZRGWf_Korrektur::RDGVisibility()
{
    EditRDGc->setVisible(ComboBoxRDG->currentIndex() == int(RDGArt::C));
    fensterhoehe();
}

// Penalties on time exist in time mode only, so the panel stays hidden in place mode even if the
// box is ticked. Points in YS use the spin box, percent and seconds the text field; never are both
// shown.
void TZRGWf_Korrektur::ZeitstrafeVisibility()
{
    const bool ticked = CheckBoxZeitstrafe->isChecked() && !m_werte.platzModus;
    PanelZeitstrafen->setVisible(ticked);
    const bool ys = ComboBoxZeitstrafen->currentIndex() == int(ZeitstrafenArt::YSPunkte);
    SpinEditYSZ->setVisible(ticked && ys);
    EditZeitkorr->setVisible(ticked && !ys);
    fensterhoehe();
}

// Sets the minimum width from the font size and fits the dialog to its visible panels. A size of 8
// gives 330, 10 gives 350 and 14 gives 420; a font defined in pixels reports -1 and also gets 420.
void TZRGWf_Korrektur::fensterhoehe()
{
    if (m_filling)
        return;
    const int size = font().pointSize();
    const int width = size >= 6 && size <= 8 ? 330 : size >= 9 && size <= 12 ? 350 : 420;
    setMinimumWidth(width);
    AdjustSizeWithinScreen(this);
}

// Checks the typed place against maxPlatz, if max_platz_calc asks for it and a maximum is known.
// Text that is no number counts as 0. If MaxPlatzMeldung objects, the user sees its message and
// the field is set to the maximum, for example 12 when maxPlatz is 12.
void TZRGWf_Korrektur::NeuerPlatzChanged()
{
    if (maxPlatz == 0 || !max_platz_calc)
        return;
    const QString message = TResultCorrection::MaxPlatzMeldung(TrimmedStrToIntDef(EditneuerPlatz->text(), 0), maxPlatz);
    if (message.isEmpty())
        return;
    m_rf.ui().InfoBox(message);
    EditneuerPlatz->setText(QString::number(maxPlatz));
}

// ---------------------------------------------------------------------------------------------------------
// Keys and apply

bool TZRGWf_Korrektur::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && watched == ComboBoxRDG) {
        RDGVisibility();
    } else if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The cast pointer is only compared with the list entries and not used as a widget.
        const bool penaltyField = PenaltyFields().contains(static_cast<QWidget*>(watched));
        // The day of a finish over several days applies as its time does: the officer's Enter is the same.
        if (enter && (watched == EditTime || watched == EditDate || watched == EditneuerStatus || watched == EditneuerPlatz
                      || penaltyField)) {
            Uebernehmen();
            return true;
        }
        // Delete in the time field removes the whole finish, day and time together, and moves on
        // to the status, rather than deleting one character.
        if (key->key() == Qt::Key_Delete && watched == EditTime) {
            EditDate->clear();
            EditTime->clear();
            EditneuerStatus->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Used both to install the event filter and to recognise the fields in it, so a field added here
// gets Enter handling without further changes.
QList<QWidget*> TZRGWf_Korrektur::PenaltyFields() const
{
    return {EditSCP, EditStrafen, EditDPI, EditRDGc, EditZeitkorr, SpinEditYSZ, EditTonnen};
}

// Starts from the values last read, so that what has no input control, such as the mode and the
// stored status, goes along unchanged. Everything editable is then taken from the controls,
// including hidden ones.
TKorrekturWerte TZRGWf_Korrektur::Werte() const
{
    TKorrekturWerte w = m_werte;
    w.neuerPlatz = EditneuerPlatz->text();
    w.alterPlatz = editalterplatz->text();
    // isVisibleTo answers for the combo and its panel even if the dialog itself is not on screen.
    // When swapping is not offered, a leftover index cannot count as a dead heat.
    w.totesRennen = ComboBoxFkt->isVisibleTo(this) && ComboBoxFkt->currentIndex() == 1;
    w.datum = EditDate->text();
    w.zeit = EditTime->text();
    w.tonnen = EditTonnen->value();
    w.zeitkorr.aktiv = CheckBoxZeitstrafe->isChecked() && !w.platzModus;
    w.zeitkorr.art = ZeitstrafenArt(ComboBoxZeitstrafen->currentIndex());
    w.zeitkorr.wert = EditZeitkorr->text();
    w.zeitkorr.ysPunkte = SpinEditYSZ->value();
    w.status = EditneuerStatus->currentIndex() < 0 ? QString() : EditneuerStatus->currentText();
    w.rdg = RDGArt(ComboBoxRDG->currentIndex());
    w.rdgcPunkte = EditRDGc->text();
    w.dpiPunkte = EditDPI->text();
    w.strafen = EditStrafen->value();
    w.strafProzent = EditSCP->text();
    w.streichbar = CheckBoxWfnichtstreichen->isChecked();
    return w;
}

// Applies the entries in three steps: refuse invalid input, ask about a doubtful finish, then
// store. Each step that fails returns before accept, so the dialog stays open with the entries
// intact.
void TZRGWf_Korrektur::Uebernehmen()
{
    const TKorrekturWerte werte = Werte();
    // A refused value keeps the dialog open and stores nothing.
    if (const QString refused = TResultCorrection::Eingabefehler(werte); !refused.isEmpty()) {
        m_rf.ui().ErrorBox(refused);
        return;
    }
    // A finish before the start gives a negative sailing time the series refuses later; the officer
    // hears of it now, while the time is still before him, and decides.
    const TResultCorrection logic = Logic();
    // Compared with a fresh read of the file and not with m_werte; if nothing differs, the
    // question about the start is skipped.
    if (!TResultCorrection::Unveraendert(werte, logic.Lesen(QString()))) {
        // The question is asked only if there is a warning, and No is the default. A No leads back
        // to the time field with nothing stored.
        if (const QString warning = logic.StartWarnung(werte);
            !warning.isEmpty() && !m_rf.ui().QuestionYesNoDefaultNo(warning)) {
            EditTime->setFocus();
            return;
        }
    }
    // Only EZrgError is reported here; other exceptions pass on to the caller.
    try {
        Logic().Uebernehmen(werte, maxPlatz);
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
        return;
    }
    accept();
}
