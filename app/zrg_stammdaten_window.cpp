/*
 * Shows the race file's master data for editing and writes the user's changes as they are made.
 * BuildLayout creates the controls and the binding tables, ConnectControls leads user signals to
 * GlobalChange or WriteDay, and these write through m_stammdaten and emit masterDataChanged. Some
 * changes return follow-ups, which set, hide or untick other controls by rule. Activation refills
 * the controls from the file with m_filling set, so that filling does not write; deactivation and
 * closing flush the working copy. The layout must exist before anything is connected or filled.
 */
#include "app/zrg_stammdaten_window.h"

#include "gui/detachcontrols.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "gui/activationwatch.h"
#include "gui/commitrule.h"
#include "gui/enhedit.h"
#include "gui/helpclosebar.h"
#include "gui/translations.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kSettingsSection = QStringLiteral("ZRG_Stamm");
// The left column's width is stored under this key. Renaming a key or the section loses the
// positions users have saved.
const QString kSplitterLeft = QStringLiteral("oben");
// Despite its name the constant stands for the height of the upper part, the settings columns:
// SaveSplitters writes the first size of the vertical splitter here.
const QString kSplitterBottom = QStringLiteral("unten");
const QString kHelpPage = QStringLiteral("settings.htm#global");
// Limits the spin box and also the count FillFields puts into it, so the two stay in step.
constexpr int kMaxRaces = 32;

QCheckBox* NewSwitch(const QString& caption, QWidget* parent, const QString& hint = QString())
{
    auto* box = new QCheckBox(caption, parent);
    if (!hint.isEmpty())
        box->setToolTip(hint);
    return box;
}

// The 160 pixels are a starting width; showEvent replaces them by a width measured from the
// caption for most of the bar.
QPushButton* BarButton(const QString& caption, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setFlat(true);
    button->setMinimumSize(160, 40);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

void SetShown(QWidget* widget, bool shown)
{
    widget->setVisible(shown);
}

// A field the window only shows (it comes from the federation's data): no frame, the window's
// background and out of the Tab order, so it does not look like a field to type into; its text can
// still be selected and copied.
void ShowAsReadOnly(QLineEdit* edit)
{
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setFocusPolicy(Qt::ClickFocus);
    // palette() gives a copy, so the new background takes effect with setPalette below.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------

TRegattaDayEdit::TRegattaDayEdit(QWidget* parent) : QWidget(parent)
{
    Edit = new QLineEdit(this);
    Edit->setClearButtonEnabled(true);
    Button = new QToolButton(this);
    Button->setText(QStringLiteral("..."));
    Calendar = new QCalendarWidget(this);
    // The popup flag makes the calendar a window of its own although it is a child here. It
    // therefore closes on a click outside and is placed in screen coordinates by OpenCalendar.
    Calendar->setWindowFlags(Qt::Popup);
    Calendar->setLocale(ProgramLocale());
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Edit, 1);
    layout->addWidget(Button);
    connect(Button, &QToolButton::clicked, this, &TRegattaDayEdit::OpenCalendar);
    // A mouse click on a day emits clicked, the Enter key emits activated; both are needed so that
    // the calendar can be used with either.
    connect(Calendar, &QCalendarWidget::clicked, this, &TRegattaDayEdit::PickDate);
    connect(Calendar, &QCalendarWidget::activated, this, &TRegattaDayEdit::PickDate);
    // The clear button empties the field without a key press: that is a choice as well.
    connect(Edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // While the field has the focus, an empty text may just be a step in retyping, so it waits
        // for the commit on Enter or on leaving. With nothing shown before there is nothing to
        // clear.
        if (text.isEmpty() && !m_shown.isEmpty() && !Edit->hasFocus())
            Take(QString());
    });
}

// The hint is the day format with German letters: "dd.MM.yyyy" is lowered to "dd.mm.yyyy" and ends
// as "tt.mm.jjjj". A text already shown is not converted, so SetStoredText has to follow, and not
// precede, a change of the format.
void TRegattaDayEdit::SetDateFormat(const QString& dateFormat)
{
    m_dateFormat = dateFormat;
    Edit->setPlaceholderText(RegattaDayFormat(dateFormat).toLower().replace(QStringLiteral("dd"), QStringLiteral("tt"))
                                 .replace(QStringLiteral("yyyy"), QStringLiteral("jjjj")));
}

// Puts the file's text into the field without reporting a change. The blocker matters for an empty
// text: textChanged would otherwise reach Take. m_shown becomes the baseline against which Take
// later compares what was typed.
void TRegattaDayEdit::SetStoredText(const QString& text)
{
    const QSignalBlocker blocker(Edit);
    m_shown = RegattaDayToDisplay(text, m_dateFormat);
    Edit->setText(m_shown);
    const QFontMetrics metrics(Edit->font());
    // Texts of up to 10 characters get the width of a full date; a longer one, such as a stored
    // text that is no date, gets its own width so it can be read whole.
    const QString widest = m_shown.size() > 10 ? m_shown : QStringLiteral("00.00.0000");
    Edit->setMinimumWidth(metrics.horizontalAdvance(widest) + 40);
}

QString TRegattaDayEdit::text() const
{
    return Edit->text();
}

// Takes a day from the calendar. m_shown is set together with the field, so leaving the field
// afterwards finds no difference and Take reports nothing more. Unlike Take, this emits
// dateChanged even when the same day was picked again.
void TRegattaDayEdit::PickDate(const QDate& date)
{
    Calendar->hide();
    if (!date.isValid())
        return;
    m_shown = date.toString(RegattaDayFormat(m_dateFormat));
    {
        const QSignalBlocker blocker(Edit);
        Edit->setText(m_shown);
    }
    Q_EMIT dateChanged(m_shown);
}

// Takes a typed day; false means it could not be read, and then field and m_shown stay untouched
// so the user can correct the text. A text equal to m_shown is accepted without being read. That
// lets an unreadable text from the file stay: "Juli" shown and "Juli" found again gives true and
// no signal.
bool TRegattaDayEdit::Take(const QString& text)
{
    const QString typed = TrimBlanks(text);
    QDate date;
    if (!typed.isEmpty() && typed != m_shown) {
        date = ReadRegattaDay(typed, m_dateFormat);
        if (!date.isValid())
            return false;
    }
    const QString before = m_shown;
    // Three cases: an empty text clears the day, a readable one is put into the day format, and an
    // unchanged one leaves m_shown as it was.
    if (typed.isEmpty())
        m_shown.clear();
    else if (date.isValid())
        m_shown = date.toString(RegattaDayFormat(m_dateFormat));
    {
        const QSignalBlocker blocker(Edit);
        Edit->setText(m_shown);
    }
    // The comparison uses the formatted text. With "01.07.2024" shown, a typed "1.7.2024" that
    // reads as the same day is just rewritten in the field and no change is reported.
    if (m_shown != before)
        Q_EMIT dateChanged(m_shown);
    return true;
}

// Opens the calendar at the day now in the field, even if it has not been taken yet. The text is
// tried in the regatta's format, then as a short date; failing both, CalendarStart is asked if one
// is set, and the last resort is today.
void TRegattaDayEdit::OpenCalendar()
{
    QDate shown = ReadRegattaDay(Edit->text(), m_dateFormat);
    if (!shown.isValid())
        shown = ReadShortDate(Edit->text());
    if (!shown.isValid() && CalendarStart)
        shown = CalendarStart();
    Calendar->setSelectedDate(shown.isValid() ? shown : ProgramToday());
    // Places the popup directly below the field; move needs screen coordinates here because the
    // calendar is a top-level window.
    Calendar->move(mapToGlobal(QPoint(0, height())));
    Calendar->show();
}

// ---------------------------------------------------------------------------------------------------------

// The race count's "editingFinished" as the closing window hides must not reach it.
TZRGStammdaten::~TZRGStammdaten()
{
    DetachControls(this);
}

// The panel, the master data and the activation watch share the one race file by reference, so it
// must outlive the window.
TZRGStammdaten::TZRGStammdaten(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent), m_raceFile(raceFile), m_stammdaten(raceFile),
      m_activation(new TActivationWatch(this, raceFile))
{
    // Back from its own message box or dialog, or from a window that changed nothing, the window stays
    // as it is: a refused day stays for correction, the officials' row stays chosen.
    m_activation->OnActivation([this] { FormActivate(); });
    m_activation->OnDeactivation([this] { FormDeactivate(); });
    setObjectName(QStringLiteral("ZRGStammdaten"));
    setWindowTitle(QStringLiteral("Ostrel RS Einstellungen"));
    // The window deletes itself once closed. It must be created with new, and a plain pointer to
    // it is dangling after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    if (!parent)
        setWindowFlag(Qt::Window);
    resize(1032, 751);
    // Centred first, so that this is the fallback position and RestoreFormPlacement at the end can
    // replace it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The order is fixed: the two calls below dereference the controls and walk the binding tables
    // created here. No link is set yet, so UpdateLinkButtons starts with the link buttons disabled
    // until SetLinks is called.
    BuildLayout();
    ConnectControls();
    UpdateLinkButtons();
    RestoreFormPlacement(this);
}

// Creates the controls and arranges them, but reads no master data into them; that is left to
// FillFields. A new control with a plain text or on/off value needs an entry in the binding tables
// at the end and a line in FillFields.
void TZRGStammdaten::BuildLayout()
{
    using namespace StammdatenKeys;
    ButtonWettfahrtDef = BarButton(QStringLiteral("Wettfahrt Definition"), QString(), this);
    ButtonOeSV = BarButton(QStringLiteral("OeSV"), QStringLiteral("OeSV Regatta auswählen"), this);
    ButtonMeldegeld = BarButton(QStringLiteral("Meldegeld"), QString(), this);
    ButtonClub = BarButton(QStringLiteral("Club"), QStringLiteral("Club Daten"), this);
    ButtonRMS = BarButton(QStringLiteral("RMS Files"), QStringLiteral("RMS Files Add/Remove"), this);
    auto* bar = new QHBoxLayout;
    for (QPushButton* button : {ButtonWettfahrtDef, ButtonOeSV, ButtonMeldegeld, ButtonClub, ButtonRMS})
        bar->addWidget(button);
    bar->addStretch();

    // Left column: the regatta.
    auto* left = new QWidget(this);
    auto* leftForm = new QFormLayout(left);
    EditClub = new QLineEdit(left);
    EditLandesverband = new QLineEdit(left);
    ShowAsReadOnly(EditLandesverband);
    LabelClubkuerzel = new QLabel(QStringLiteral("Clubkürzel"), left);
    EditClubkuerzel = new QLineEdit(left);
    ShowAsReadOnly(EditClubkuerzel);
    LabelClubID = new QLabel(QStringLiteral("Club-ID"), left);
    EditClubID = new QLineEdit(left);
    ShowAsReadOnly(EditClubID);
    LabelOeSVRegattaID = new QLabel(QStringLiteral("OeSV Regatta ID"), left);
    EditOeSVRegattaID = new QLineEdit(left);
    ButtonOeSV2 = new QToolButton(left);
    ButtonOeSV2->setText(QStringLiteral("OeSV"));
    ButtonOeSV2->setToolTip(QStringLiteral("OeSV Regatta auswählen"));
    EditRegatta1 = new QLineEdit(left);
    EditRegatta2 = new QLineEdit(left);
    DateErsterTag = new TRegattaDayEdit(left);
    DateLetzterTag = new TRegattaDayEdit(left);
    EditBeschreibung = new QLineEdit(left);
    EditBootsklasse = new QLineEdit(left);
    ComboDateFormat = new QComboBox(left);
    ComboDateFormat->addItems(DateFormatNames());
    EditRanglistenpunkte = new TEnhancedEdit(left);
    LabelKeyword = new QLabel(QStringLiteral("KeyWord (individuell Key for defined User"), left);
    EditKeyword = new QLineEdit(left);
    // Hidden but not dead: FillFields still fills the field and it keeps its entry in the text
    // bindings.
    LabelKeyword->hide();
    EditKeyword->hide();

    auto* idRow = new QHBoxLayout;
    idRow->addWidget(EditOeSVRegattaID, 1);
    idRow->addWidget(ButtonOeSV2);
    auto* days = new QHBoxLayout;
    days->addWidget(DateErsterTag);
    days->addWidget(new QLabel(QStringLiteral("-"), left));
    days->addWidget(DateLetzterTag);
    days->addStretch();
    auto* regattaLines = new QVBoxLayout;
    regattaLines->addWidget(EditRegatta1);
    regattaLines->addWidget(EditRegatta2);
    leftForm->addRow(QStringLiteral("Club"), EditClub);
    leftForm->addRow(QStringLiteral("Landesverband"), EditLandesverband);
    leftForm->addRow(LabelClubkuerzel, EditClubkuerzel);
    leftForm->addRow(LabelClubID, EditClubID);
    leftForm->addRow(LabelOeSVRegattaID, idRow);
    leftForm->addRow(QStringLiteral("Regatta"), regattaLines);
    leftForm->addRow(QStringLiteral("Datum der Regatta"), days);
    leftForm->addRow(new QLabel(QStringLiteral("Beschreibung der Regatta, z.B.: \"5 Wettfahrten mit 2 Streichern\""), left));
    leftForm->addRow(EditBeschreibung);
    leftForm->addRow(QStringLiteral("Bootsklasse"), EditBootsklasse);
    leftForm->addRow(QStringLiteral("Datumsformat"), ComboDateFormat);
    leftForm->addRow(QStringLiteral("Ranglistenpkt."), EditRanglistenpunkte);
    leftForm->addRow(LabelKeyword, EditKeyword);

    // Right column: scoring and switches.
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    // Left empty here, unlike the type list below, because FillPointSystem rebuilds the entries
    // from the file at every fill.
    ComboWertungssystem = new QComboBox(right);
    ComboZRGTyp = new QComboBox(right);
    ComboZRGTyp->addItems(RegattaTypeNames());
    auto* choices = new QFormLayout;
    choices->addRow(QStringLiteral("Wertungssystem"), ComboWertungssystem);
    choices->addRow(QStringLiteral("Wettfahrt Typ"), ComboZRGTyp);
    rightLayout->addLayout(choices);

    CheckYardstick = NewSwitch(QStringLiteral("Yardstick"), right);
    CheckYardstickOesv = NewSwitch(QStringLiteral("Yardstick ÖSV"), right);
    CheckBAZ = NewSwitch(QStringLiteral("B.A.Z."), right, QStringLiteral("Bodensee AusgleichsZahl"));
    CheckCatstick = NewSwitch(QStringLiteral("Catstick"), right);
    CheckTCF = NewSwitch(QStringLiteral("TCF"), right);
    CheckORCClub = NewSwitch(QStringLiteral("ORC Club"), right);
    CheckIRC = NewSwitch(QStringLiteral("IRC"), right);
    CheckORCInt = NewSwitch(QStringLiteral("ORCInt"), right);
    CheckDansk = NewSwitch(QStringLiteral("DanskHandicap"), right);
    // A switch rule can bring CheckBAZ back into view, as HandicapSwitchBox knows it. CheckIRC and
    // CheckDansk are not part of the rules and stay hidden.
    CheckBAZ->hide();
    CheckIRC->hide();
    CheckDansk->hide();
    auto* handicaps = new QGridLayout;
    int row = 0;
    for (QCheckBox* box : {CheckYardstick, CheckYardstickOesv, CheckBAZ, CheckCatstick, CheckTCF})
        handicaps->addWidget(box, row++, 0);
    row = 0;
    for (QCheckBox* box : {CheckORCClub, CheckIRC, CheckORCInt, CheckDansk})
        handicaps->addWidget(box, row++, 1);
    rightLayout->addLayout(handicaps);

    LabelWettfahrten = new QLabel(QStringLiteral("Wettfahrten"), right);
    SpinWettfahrten = new QSpinBox(right);
    SpinWettfahrten->setRange(1, kMaxRaces);
    // A typed number counts once it is complete (Enter or leaving the field): the "1" of a half-typed
    // "12" must not name a race.
    SpinWettfahrten->setKeyboardTracking(false);
    auto* races = new QHBoxLayout;
    races->addWidget(LabelWettfahrten);
    races->addWidget(SpinWettfahrten);
    races->addStretch();
    rightLayout->addLayout(races);

    auto* central = new QGroupBox(QStringLiteral("Zentrale Schalter:"), right);
    auto* centralLayout = new QVBoxLayout(central);
    CheckGruppen = NewSwitch(QStringLiteral("Gruppen / Klassen"), central);
    CheckVorschoter = NewSwitch(QStringLiteral("Vorschoter"), central);
    CheckJahrgang = NewSwitch(QStringLiteral("Jahrgang"), central);
    CheckTeamwertung = NewSwitch(QStringLiteral("Teamwertung"), central);
    CheckPortal = NewSwitch(QStringLiteral("WFNET verwenden"), central);
    for (QCheckBox* box : {CheckGruppen, CheckVorschoter, CheckJahrgang, CheckTeamwertung, CheckPortal})
        centralLayout->addWidget(box);
    rightLayout->addWidget(central);

    auto* rules = new QGroupBox(QStringLiteral("Zentrale Regeln"), right);
    auto* rulesLayout = new QVBoxLayout(rules);
    CheckDNCA9 = NewSwitch(QStringLiteral("Regel A5.3: DNS, DNF, DSQ ... gestartet +1 // DNC: gemeldet+1 "), rules);
    CheckAssumeA9 = NewSwitch(QStringLiteral("Alle Yachten ohne Ergebnis als DNC werten"), rules);
    CheckTeilnahmen = NewSwitch(
        QStringLiteral("Benutzerdefinierbare Teilnahmen"), rules,
        QStringLiteral("Teilnahmen können pro Wettfahrt definiert werden, z.B. für Gruppensegeln"));
    CheckStreicher = NewSwitch(
        QStringLiteral("Individuelle Streichbarkeit des Ergebnisses "), rules,
        QStringLiteral("Streicher werden automatisch berechnet; hier können Streicher manuell definiert werden"));
    CheckGruppensegeln = NewSwitch(QStringLiteral("Gruppensegeln"), rules);
    for (QCheckBox* box : {CheckDNCA9, CheckAssumeA9, CheckTeilnahmen, CheckStreicher, CheckGruppensegeln})
        rulesLayout->addWidget(box);
    rightLayout->addWidget(rules);
    rightLayout->addStretch();

    SplitterSpalten = new QSplitter(Qt::Horizontal, this);
    SplitterSpalten->addWidget(left);
    SplitterSpalten->addWidget(right);
    SplitterSpalten->setHandleWidth(3);
    SplitterSpalten->setStyleSheet(QStringLiteral("QSplitter::handle { background: red; }"));
    RaceOfficials = new TRaceOfficialsPanel(m_raceFile, this);
    SplitterUnten = new QSplitter(Qt::Vertical, this);
    // The settings columns are taller than a small screen: they scroll, and the window fits the screen.
    SplitterUnten->addWidget(InScrollArea(SplitterSpalten));
    SplitterUnten->addWidget(RaceOfficials);
    SplitterUnten->setHandleWidth(4);
    SplitterUnten->setStyleSheet(QStringLiteral("QSplitter::handle { background: red; }"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(SplitterUnten, 1);
    const HelpCloseBar bottom = AddHelpCloseBar(layout, this);
    ButtonHilfe = bottom.help;
    ButtonClose = bottom.close;

    // Each entry names the edit, the key and the two indexes that GlobalChange writes to.
    // FillFields reads the same places by hand, so both must be changed together. One key can
    // serve several edits: Regatta holds the two title lines at (0, 0) and (0, 1) and the regatta
    // ID at (2, 0).
    m_textBindings = {
        {EditClub, Yachtclub, 0, 0},         {EditOeSVRegattaID, Regatta, 2, 0},
        {EditRegatta1, Regatta, 0, 0},       {EditRegatta2, Regatta, 0, 1},
        {EditBeschreibung, Beschreibung, 0, 0}, {EditBootsklasse, Bootsklasse, 0, 0},
        {EditRanglistenpunkte, Ranglistenpunkte, 0, 0}, {EditKeyword, Gruppensegeln, 1, 0},
    };
    // Switches whose state is stored as it is, with no follow-up in other controls beyond the RMS
    // button. CheckPortal shares the key VerbandID with the club's short name: the name is at (0,
    // 0), the switch at (1, 0). Switches with further rules belong into the field list in
    // GlobalChange instead.
    m_switchBindings = {
        {CheckVorschoter, Vorschoter, 0, 0},   {CheckJahrgang, Jahrgang, 0, 0},
        {CheckTeamwertung, Mannschaften, 0, 0}, {CheckPortal, VerbandID, 1, 0},
        {CheckDNCA9, DNCA9, 0, 0},             {CheckAssumeA9, AssumeA9, 0, 0},
        {CheckTeilnahmen, Teilnahmen, 0, 0},   {CheckStreicher, UserDiscards, 0, 0},
        {CheckGruppensegeln, Gruppensegeln, 0, 0}, {CheckTCF, TCF, 0, 0},
        {CheckORCClub, WertungORC, 0, 0},      {CheckORCInt, WertungIMS, 0, 0},
    };
}

void TZRGStammdaten::ConnectControls()
{
    using namespace StammdatenKeys;
    // Only signals of the user's own actions write: filling the controls must never change the file.
    for (const TextBinding& binding : m_textBindings) {
        QLineEdit* edit = binding.edit;
        // The numeric edit also reports Escape, which puts back the text from before the edit.
        if (auto* numeric = qobject_cast<TEnhancedEdit*>(edit))
            connect(numeric, &TEnhancedEdit::Edited, this, [this, edit] { GlobalChange(edit); });
        else
            connect(edit, &QLineEdit::textEdited, this, [this, edit] { GlobalChange(edit); });
    }
    // clicked comes from the user alone, while setChecked would also emit toggled. Hence rules and
    // filling stay silent, and SetCheckedByRule has to call GlobalChange itself. A box known to
    // neither table nor field list falls through there without writing.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::clicked, this, [this, box] { GlobalChange(box); });
    // activated, unlike currentIndexChanged, is not emitted when the code sets the index.
    for (QComboBox* combo : {ComboDateFormat, ComboWertungssystem, ComboZRGTyp})
        connect(combo, &QComboBox::activated, this, [this, combo] { GlobalChange(combo); });
    // The spin box has no signal for user changes alone, so m_filling tells them apart from
    // setValue in FillFields.
    connect(SpinWettfahrten, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            GlobalChange(SpinWettfahrten);
    });
    // Confirms a number that did not change. A file with 0 races would show 1; Enter on that 1
    // emits no valueChanged, and just this signal passes the count on.
    connect(SpinWettfahrten, &QSpinBox::editingFinished, this, [this] {
        if (!m_filling)
            GlobalChange(SpinWettfahrten);
    });
    // The numbers are the first index under Ueberschrift: 1 for the first day, 2 for the last.
    // FillFields and the format change in GlobalChange use the same ones.
    for (auto [edit, element] : {std::pair{DateErsterTag, 1}, std::pair{DateLetzterTag, 2}}) {
        connect(edit, &TRegattaDayEdit::dateChanged, this, [this, element = element](const QString& text) { WriteDay(element, text); });
        // Enter and leaving the field take the typed day, and so does the window losing the activation;
        // a day refused while the officer is in another window is said when the officer comes back.
        new TFieldCommit(
            edit->Edit, m_raceFile.ui(), [edit = edit] { return edit->Shown(); },
            [edit = edit](const QString& text) {
                // An empty answer means the day was taken. A refused text is trimmed for the
                // message just as Take trims it.
                return edit->Take(text) ? QString() : InvalidRegattaDayMessage(TrimBlanks(text));
            });
    }
    // The last day is mostly close to the first: the calendar of an empty last day opens there.
    DateLetzterTag->CalendarStart = [this] {
        // Asks the stored first day, not the field beside it. If neither reading succeeds the date
        // returned is invalid, and OpenCalendar then falls back to today.
        const QString first = m_stammdaten.Get(Ueberschrift, 1, 0);
        const QDate date = ReadRegattaDay(first, m_stammdaten.Get(kDateFormat));
        return date.isValid() ? date : ReadShortDate(first);
    };
    connect(RaceOfficials, &TRaceOfficialsPanel::federationClubKnown, this, [this](bool known) {
        ButtonOeSV->setVisible(known);
        ButtonOeSV2->setVisible(known);
    });

    // The lambda looks into m_links at the click, so links set after this connection are still
    // found. The label is the start of the message if opening fails.
    connect(ButtonWettfahrtDef, &QPushButton::clicked, this,
            [this] { OpenLinked(QStringLiteral("Create Wettfahrt Def:"), m_links.WettfahrtDefinition); });
    connect(ButtonMeldegeld, &QPushButton::clicked, this,
            [this] { OpenLinked(QStringLiteral("Create Meldegeld-Stammdaten"), m_links.Meldegeld); });
    const auto openCalendar = [this] {
        // The lambda around the link is never empty, so the test in OpenLinked cannot catch a
        // missing OeSV link; calling it would throw. The disabled buttons from UpdateLinkButtons
        // prevent that.
        OpenLinked(QStringLiteral("Create OeSV Info"), [this] { m_links.OeSV(TrimBlanks(EditOeSVRegattaID->text())); });
        // Runs the type rule again after the other window has closed, as if clicked, so that
        // switches it unticks are written to the file too.
        ApplyRegattaTypeRule(true);
    };
    connect(ButtonOeSV, &QPushButton::clicked, this, openCalendar);
    connect(ButtonOeSV2, &QToolButton::clicked, this, openCalendar);
    connect(ButtonClub, &QPushButton::clicked, this, [this] {
        // Passes the club name from the master data. As with OeSV, the wrapping lambda relies on
        // the button being disabled while the link is missing.
        OpenLinked(QStringLiteral("Create Vereinsdata"), [this] { m_links.Club(m_stammdaten.Get(Yachtclub)); });
    });
    connect(ButtonRMS, &QPushButton::clicked, this,
            [this] { OpenLinked(QStringLiteral("Create Add/Remove IMS Files:"), m_links.RmsFiles); });
    ConnectHelpPage(ButtonHilfe, m_links.ShowHelpPage, kHelpPage);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
}

// Takes over the ways to the other windows; a link left empty keeps its button disabled. The
// officials' panel holds its own copy of the member search, so a later change has to come through
// here again.
void TZRGStammdaten::SetLinks(TStammdatenLinks links)
{
    m_links = std::move(links);
    RaceOfficials->MemberSearch = m_links.MemberSearch;
    UpdateLinkButtons();
}

// An empty std::function converts to false. More than looks depends on this: the OeSV and Club
// buttons call their link without a further test.
void TZRGStammdaten::UpdateLinkButtons()
{
    ButtonWettfahrtDef->setEnabled(static_cast<bool>(m_links.WettfahrtDefinition));
    ButtonOeSV->setEnabled(static_cast<bool>(m_links.OeSV));
    ButtonOeSV2->setEnabled(static_cast<bool>(m_links.OeSV));
    ButtonMeldegeld->setEnabled(static_cast<bool>(m_links.Meldegeld));
    ButtonClub->setEnabled(static_cast<bool>(m_links.Club));
    ButtonRMS->setEnabled(static_cast<bool>(m_links.RmsFiles));
    ButtonHilfe->setEnabled(static_cast<bool>(m_links.ShowHelpPage));
}

// Runs another window between two flushes of the working copy. If the first flush fails, the
// window is not opened, so it cannot start from an outdated file. An EZrgError from any of the
// three steps ends in one message that begins with the label.
void TZRGStammdaten::OpenLinked(const QString& label, const std::function<void()>& open)
{
    if (!open)
        return;
    try {
        // The other window reads the working copy or the race file: hand it the current state, and keep
        // what it wrote.
        m_raceFile.flushfile();
        open();
        m_raceFile.flushfile();
    } catch (const EZrgError& e) {
        m_raceFile.ui().ErrorBox(label + u' ' + e.message());
    }
}

// ---------------------------------------------------------------------------------------------------------
// Activation

void TZRGStammdaten::FormActivate()
{
    // Until this is cleared, GlobalChange, WriteDay and the spin box handlers return at once.
    // Without it the race count, for one, would be written back merely by being shown.
    m_filling = true;
    if (const QScreen* screen = this->screen()) {
        // The whole frame, title bar included, within the screen less its task bar.
        const QSize frame = frameGeometry().size() - size();
        const QSize available = screen->availableGeometry().size() - frame;
        // Shrinks but never enlarges: with 1000 pixels available a width of 1032 becomes 1000,
        // while 800 stays 800.
        resize(std::min(width(), available.width()), std::min(height(), available.height()));
    }
    FillPointSystem();
    SpinWettfahrten->setMaximum(kMaxRaces);
    ApplyRegattaTypeRule(false);
    // False keeps the rules from acting as clicks. They settle what is visible and enabled.
    ApplySwitchRules(TStammdaten::ActivationRule(CheckGruppen->isChecked()), false);
    UpdateRmsButton();
    // Comes after the rules above, so that the ticks finally shown are those read from the file
    // and not what a rule left behind.
    FillFields();
    m_filling = false;
}

// Brings the working copy to the file when the user turns to another window, and again from
// closeEvent. A failure is shown and not passed on, so neither leaving nor closing is held up by
// it.
void TZRGStammdaten::FormDeactivate()
{
    try {
        m_raceFile.flushfile();
    } catch (const EZrgError& e) {
        m_raceFile.ui().ErrorBox(e.message());
    }
}

void TZRGStammdaten::FillPointSystem()
{
    const QString stored = m_stammdaten.Get(kWertungssystem);
    // Emptied each time, otherwise an unknown name added by an earlier fill would remain in the
    // list. Neither clearing nor setting the index emits activated, so nothing is written.
    ComboWertungssystem->clear();
    ComboWertungssystem->addItems(PointSystemNames());
    int index = PointSystemIndex(stored);
    if (index < 0) {
        // A name the engine does not know is shown as it is, so nothing is silently replaced.
        ComboWertungssystem->addItem(stored);
        // The stored name now stands last: after 10 known systems its index is 10, with a count of
        // 11.
        index = ComboWertungssystem->count() - 1;
    }
    ComboWertungssystem->setCurrentIndex(index);
}

void TZRGStammdaten::FillFields()
{
    using namespace StammdatenKeys;
    const TStammdaten& s = m_stammdaten;
    EditBootsklasse->setText(s.Get(Bootsklasse));
    EditClub->setText(s.Get(Yachtclub));
    EditRegatta1->setText(s.Get(Regatta, 0, 0));
    EditRegatta2->setText(s.Get(Regatta, 0, 1));
    // The days are shown in the date format; an unreadable text stays visible instead of being replaced by today.
    DateErsterTag->SetDateFormat(s.Get(kDateFormat));
    DateLetzterTag->SetDateFormat(s.Get(kDateFormat));
    DateErsterTag->SetStoredText(s.Get(Ueberschrift, 1, 0));
    DateLetzterTag->SetStoredText(s.Get(Ueberschrift, 2, 0));
    EditBeschreibung->setText(s.Get(Beschreibung));
    RaceOfficials->Fill();
    ComboDateFormat->setCurrentIndex(DateFormatIndex(s.Get(kDateFormat)));
    EditRanglistenpunkte->setText(s.Get(Ranglistenpunkte));
    ComboZRGTyp->setCurrentIndex(RegattaTypeIndex(s.Get(ZRGTyp)));
    // Needs the type just selected above, since the rule goes by the combo's index. The switches
    // are read from the file further down and so have the last word over ticks set here.
    ApplyRegattaTypeRule(false);
    EditOeSVRegattaID->setText(s.Get(Regatta, 2, 0));
    EditLandesverband->setText(s.Get(Verband));
    EditClubID->setText(s.Get(Verbandsclub));
    // Field and label are hidden together, so an empty federation value leaves no lone caption in
    // the form.
    SetShown(EditClubID, !EditClubID->text().isEmpty());
    SetShown(LabelClubID, !EditClubID->text().isEmpty());
    EditClubkuerzel->setText(s.Get(VerbandID, 0, 0));
    SetShown(EditClubkuerzel, !EditClubkuerzel->text().isEmpty());
    SetShown(LabelClubkuerzel, !EditClubkuerzel->text().isEmpty());
    FillPointSystem();
    CheckDNCA9->setChecked(s.IsOn(DNCA9));
    CheckAssumeA9->setChecked(s.IsOn(AssumeA9));
    // A count outside the range is shown at the nearest end, 0 as 1 and 40 as 32. m_filling keeps
    // the adjusted number from being written here.
    SpinWettfahrten->setValue(std::clamp(m_raceFile.AnzWf(), 1, kMaxRaces));
    CheckGruppen->setChecked(s.IsOn(Gruppen));
    CheckJahrgang->setChecked(s.IsOn(Jahrgang));
    CheckTeamwertung->setChecked(s.IsOn(Mannschaften));
    CheckPortal->setChecked(s.IsOn(VerbandID, 1, 0));
    CheckVorschoter->setChecked(s.IsOn(Vorschoter));
    EditKeyword->setText(s.Get(Gruppensegeln, 1, 0));
    const bool classOnly = m_raceFile.NurKlassenwertungen();
    CheckGruppensegeln->setVisible(classOnly);
    // Outside pure class scoring the box is hidden and shown unticked whatever the file says. The
    // stored value is not touched, as setChecked emits no click.
    CheckGruppensegeln->setChecked(classOnly && s.IsOn(Gruppensegeln, 0, 0));
    CheckORCInt->setChecked(s.IsOn(WertungIMS));
    CheckStreicher->setChecked(s.IsOn(UserDiscards));
    CheckTCF->setChecked(s.IsOn(TCF));
    CheckTCF->setVisible(true);
    CheckORCClub->setChecked(s.IsOn(WertungORC));
    CheckYardstick->setChecked(s.IsOn(kZentralYSZFunktionen, 0, 0));
    // The stored flag alone is not enough: without a federation login the box appears unticked
    // while the file keeps its value.
    CheckYardstickOesv->setChecked(s.IsOn(kZentralYSZFunktionen, 0, 1) && s.HasFederationLogin());
    // This state is not read from the file; the box starts unticked after each fill.
    CheckBAZ->setChecked(false);
    CheckTeilnahmen->setChecked(s.IsOn(Teilnahmen));

    const QFontMetrics metrics(LabelWettfahrten->font());
    LabelWettfahrten->setMinimumWidth(metrics.horizontalAdvance(LabelWettfahrten->text()) + 30);
}

// ---------------------------------------------------------------------------------------------------------
// Rules

void TZRGStammdaten::SetCheckedByRule(QCheckBox* box, bool checked, bool asClick)
{
    // Stops the chain of rules: an untick may call GlobalChange, which may apply rules again, and
    // these find the box already as wanted and end here.
    if (box->isChecked() == checked)
        return;
    box->setChecked(checked);
    // setChecked emits no clicked, so a change that counts as the user's own is passed on by hand
    // to be written. During a fill it stays on the screen.
    if (asClick && !m_filling)
        GlobalChange(box);
}

// ApplySwitchRules uses the result without testing it for null, so a new switch needs its case
// here as well as its place in HandicapSwitchCount.
QCheckBox* TZRGStammdaten::HandicapSwitchBox(THandicapSwitch which) const
{
    switch (which) {
    case THandicapSwitch::ORCClub: return CheckORCClub;
    case THandicapSwitch::ORCInt: return CheckORCInt;
    case THandicapSwitch::TCF: return CheckTCF;
    case THandicapSwitch::Yardstick: return CheckYardstick;
    case THandicapSwitch::YardstickOesv: return CheckYardstickOesv;
    case THandicapSwitch::BAZ: return CheckBAZ;
    }
    return nullptr;
}

// Carries out one rule per handicap switch; the index in the array is the enum's value. The first
// three parts are optional, and the tests ask whether the rule says anything at all: a visible
// holding false hides the box, an unset one leaves it alone. Setting ticked changes the box
// without writing, whereas untick goes through SetCheckedByRule and can write.
void TZRGStammdaten::ApplySwitchRules(const THandicapSwitchRules& rules, bool asClick)
{
    for (int i = 0; i < HandicapSwitchCount; ++i) {
        const TSwitchRule& rule = rules[i];
        QCheckBox* box = HandicapSwitchBox(static_cast<THandicapSwitch>(i));
        if (rule.visible)
            box->setVisible(*rule.visible);
        if (rule.enabled)
            box->setEnabled(*rule.enabled);
        if (rule.ticked)
            box->setChecked(*rule.ticked);
    }
    // The unticks go last: each may write and tell the main window, which then sees the switches
    // already shown as the rule wants them.
    for (int i = 0; i < HandicapSwitchCount; ++i)
        if (rules[i].untick)
            SetCheckedByRule(HandicapSwitchBox(static_cast<THandicapSwitch>(i)), false, asClick);
}

// Goes by the type selected in the combo, not the stored one, so the combo has to be set before
// this is called.
void TZRGStammdaten::ApplyRegattaTypeRule(bool asClick)
{
    ApplySwitchRules(m_stammdaten.RegattaTypeRule(ComboZRGTyp->currentIndex()), asClick);
    // Follows the rule because the rule may have changed the two ORC boxes the button depends on.
    UpdateRmsButton();
}

void TZRGStammdaten::ApplyGruppenRule(bool asClick)
{
    ApplySwitchRules(m_stammdaten.GruppenRule(CheckGruppen->isChecked()), asClick);
    UpdateRmsButton();
}

void TZRGStammdaten::UpdateRmsButton()
{
    // Decided by the ticks on the screen, so it has to be called again after code changes either
    // box.
    ButtonRMS->setVisible(CheckORCInt->isChecked() || CheckORCClub->isChecked());
}

// ---------------------------------------------------------------------------------------------------------
// Writing

void TZRGStammdaten::WriteDay(int element, const QString& text)
{
    if (m_filling)
        return;
    // The text is the day as formatted by the day field, or empty when the day was cleared.
    m_stammdaten.Set(StammdatenKeys::Ueberschrift, element, 0, text);
    Q_EMIT masterDataChanged();
}

// The one way for changed edits, switches, lists and the race count into the master data. The
// sender is looked up by pointer, first in the text bindings, then in the switch bindings, and
// last in the fields that have rules of their own. A control found in none of them writes nothing
// and emits nothing.
void TZRGStammdaten::GlobalChange(QObject* sender)
{
    if (m_filling)
        return;
    TStammdaten& s = m_stammdaten;
    for (const TextBinding& binding : m_textBindings) {
        if (binding.edit == sender) {
            // A plain line edit gets here with each keystroke, so half-typed texts are stored too,
            // and blanks are kept as typed.
            s.Set(binding.key, binding.idx1, binding.idx2, binding.edit->text());
            Q_EMIT masterDataChanged();
            return;
        }
    }
    for (const SwitchBinding& binding : m_switchBindings) {
        if (binding.box == sender) {
            s.SetSwitch(binding.key, binding.idx1, binding.idx2, binding.box->isChecked());
            if (binding.box == CheckORCClub || binding.box == CheckORCInt)
                UpdateRmsButton();
            Q_EMIT masterDataChanged();
            return;
        }
    }

    // The controls whose change the master data's own rule writes; Catstick and the hidden handicap
    // switches have no key.
    const std::pair<QObject*, TStammdatenField> fields[] = {
        {ComboDateFormat, TStammdatenField::DateFormat}, {ComboWertungssystem, TStammdatenField::PointSystem},
        {ComboZRGTyp, TStammdatenField::RegattaType},    {SpinWettfahrten, TStammdatenField::RaceCount},
        {CheckGruppen, TStammdatenField::Gruppen},       {CheckYardstick, TStammdatenField::Yardstick},
        {CheckYardstickOesv, TStammdatenField::YardstickOesv}, {CheckBAZ, TStammdatenField::BAZ}};
    const auto found = std::find_if(std::begin(fields), std::end(fields),
                                    [sender](const auto& entry) { return entry.first == sender; });
    if (found == std::end(fields))
        return;
    // Only the part that fits the control is set: a combo gives text and index, the spin box a
    // number, a check box its state. The others keep their defaults.
    TStammdatenValue value;
    if (auto* combo = qobject_cast<QComboBox*>(sender)) {
        value.text = combo->currentText();
        value.number = combo->currentIndex();
    } else if (auto* spin = qobject_cast<QSpinBox*>(sender)) {
        value.number = spin->value();
    } else if (auto* box = qobject_cast<QCheckBox*>(sender)) {
        value.on = box->isChecked();
    }

    // Change deals with the data and returns what the window still has to do. It is given the tick
    // as shown, which can differ from the stored flag when there is no federation login.
    const TStammdatenFollowUp next = s.Change(found->second, value, CheckYardstickOesv->isChecked());
    if (next.dayFormat) {
        for (TRegattaDayEdit* day : {DateErsterTag, DateLetzterTag}) {
            // The format has to be set first, as SetStoredText displays the day with it. A typed
            // day that was not taken yet is replaced by the stored one.
            day->SetDateFormat(ComboDateFormat->currentText());
            day->SetStoredText(s.Get(StammdatenKeys::Ueberschrift, day == DateErsterTag ? 1 : 2, 0));
        }
    }
    // Must happen before the Gruppen rule below, which reads this very box. setChecked emits no
    // click, so this does not start another change.
    if (next.gruppenBackOn)
        CheckGruppen->setChecked(true);
    // The rules run as clicks: a box they untick comes back into GlobalChange, is written and
    // emits its own signal before this call goes on.
    if (next.regattaTypeRule)
        ApplyRegattaTypeRule(true);
    if (next.gruppenRule)
        ApplyGruppenRule(true);
    if (next.untickYardstickOesv)
        SetCheckedByRule(CheckYardstickOesv, false, true);
    // Sent last, when the follow-ups are done, so a listener finds controls and data already in
    // step. Nested changes have sent theirs before.
    Q_EMIT masterDataChanged();
}

// ---------------------------------------------------------------------------------------------------------
// Showing and closing

void TZRGStammdaten::showEvent(QShowEvent* e)
{
    // A window opened from a menu gets no activation while the menu still holds the focus: it is filled
    // when it is shown, whichever way it was opened.
    if (!e->spontaneous()) {
        // A spontaneous show event comes from the window system, for instance on restoring a
        // minimised window, and leaves the fields as they are.
        FormActivate();
        m_activation->NoteRead();
    }
    const ZrgSettings settings;
    const int left = settings.ReadInteger(kSettingsSection, kSplitterLeft, 500);
    const int bottom = settings.ReadInteger(kSettingsSection, kSplitterBottom, 300);
    // The second column gets what is left, at least 1 pixel: a width of 1032 and a stored 500 give
    // 532, a stored 1200 gives 1 instead of a negative size.
    SplitterSpalten->setSizes({left, std::max(1, SplitterSpalten->width() - left)});
    SplitterUnten->setSizes({bottom, std::max(1, SplitterUnten->height() - bottom)});

    // Comes after the fill, so on showing the window the login decides about both OeSV buttons,
    // even if the officials' panel set their visibility before.
    const bool login = m_stammdaten.HasFederationLogin();
    for (QWidget* widget : std::initializer_list<QWidget*>{EditOeSVRegattaID, LabelOeSVRegattaID, ButtonOeSV, ButtonOeSV2})
        widget->setVisible(login);
    // Replaces the minimum of 160 from BarButton by the caption's real width plus 60 pixels.
    // ButtonMeldegeld is not in this list and keeps the 160.
    for (QPushButton* button : {ButtonWettfahrtDef, ButtonOeSV, ButtonRMS, ButtonClub})
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 60);
    QWidget::showEvent(e);
}

void TZRGStammdaten::SaveSplitters()
{
    ZrgSettings settings;
    // Has to be read while the window is still visible, as a splitter reports 0 for hidden parts.
    // closeEvent therefore saves before anything is hidden.
    const QList<int> columns = SplitterSpalten->sizes();
    const QList<int> rows = SplitterUnten->sizes();
    if (!columns.isEmpty())
        settings.WriteInteger(kSettingsSection, kSplitterLeft, columns.first());
    if (!rows.isEmpty())
        settings.WriteInteger(kSettingsSection, kSplitterBottom, rows.first());
    try {
        settings.UpdateFile();
    } catch (const EZrgError&) {
        // Lost splitter positions are no reason to keep the window open.
    }
}

void TZRGStammdaten::closeEvent(QCloseEvent* e)
{
    SaveSplitters();
    // The last flush before the window deletes itself. A write error is reported by a message, and
    // the close still goes on.
    FormDeactivate();
    // Taken before the base class handles the event, while the window still has its position on
    // the screen.
    SaveFormPlacement(this, m_raceFile.ui());
    QWidget::closeEvent(e);
}
