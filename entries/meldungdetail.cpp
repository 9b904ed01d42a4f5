// The entry detail editor's layout: its columns, rows and dividers, and the wiring of its controls.

#include "entries/meldungdetail.h"

#include "gui/detachcontrols.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/meldeliste.h"
#include "core/programclock.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "core/zrg_datetime.h"
#include "entries/crewrows.h"
#include "core/meldegeld.h"
#include "gui/enhedit.h"
#include "gui/windowhelpers.h"
#include "core/clublists.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The label has no parent yet; the layout it is added to hands it to the panel. An empty name
// leaves the object name unset, for captions that are not looked up by name.
QLabel* NamedLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// A row of the editor: a panel holding a caption and its fields side by side, so that the settings can
// hide the whole row.
QWidget* AddRow(QVBoxLayout* column, const QString& panelName, QLabel* label, const QList<QWidget*>& fields)
{
    auto* panel = new QWidget;
    if (!panelName.isEmpty())
        panel->setObjectName(panelName);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // A null label gives a row of fields without a caption, as the club and ship rows use it:
    // there the captions form a row of their own above the edits.
    if (label) {
        label->setMinimumWidth(110);
        row->addWidget(label);
    }
    // Stretch 1 for each field shares the width equally, except where a field has a fixed width,
    // as EditNation does.
    for (QWidget* field : fields)
        row->addWidget(field, 1);
    column->addWidget(panel);
    return panel;
}

template <class T>
T* Named(T* widget, const QString& name)
{
    // Naming has to happen before Bind, which looks up the race file field by the control's object
    // name. Returning the widget lets creation and naming stand in one expression.
    widget->setObjectName(name);
    return widget;
}

// An editable box whose text is written as typed: Return adds no item and no completion fills in text
// the user did not type (the completed text would show while the typed one is written).
void KeepTypedTextAsShown(QComboBox* box)
{
    // The box must already be editable here: without its line edit Qt refuses the completer call
    // and prints a warning.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
}

QScrollArea* ScrollColumn(QWidget* content, const QString& name)
{
    auto* area = NewFieldScrollArea();
    area->setObjectName(name);
    // The scroll area takes ownership of the content. The content should have its layout by now,
    // which holds because the column functions build it completely before they return.
    area->setWidget(content);
    return area;
}

} // namespace

// A field's "editingFinished" as the closing editor hides must not reach it, nor the crew rows, which
// ask it whether they may write, write through it.
TMeldungDetailEditor::~TMeldungDetailEditor()
{
    // The child controls are destroyed in QWidget's destructor, after this class's own members are
    // gone. A signal or filtered event arriving then would work on destroyed maps, so the
    // connections are cut while everything still exists.
    DetachControls(this);
    // CrewRows is a child too and outlives this class's members. Both callbacks captured this
    // editor, so they are replaced by ones that no longer touch it.
    CrewRows->WritesAllowed = [] { return false; };
    CrewRows->CrewMinimum = {};
}

TMeldungDetailEditor::TMeldungDetailEditor(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent), m_rf(raceFile), m_rules(raceFile), m_certificates(raceFile),
      m_clubCompletion([this](const QString& number, QString& abbreviation, QString& name) {
          // The lookup runs when a club number is completed, not here; it reads path and user
          // interface from the race file at that moment, so the race file must outlive the editor.
          return LookupClub(m_rf.ProgramPath(), m_rf.ui(), number, abbreviation, name);
      })
{
    setObjectName(QStringLiteral("MeldungDetailEditor"));
    CreateControls();
    // The reverse map, from object name to control, is built once from the bindings. A control
    // bound later than CreateControls would be missing from it.
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it)
        m_controlsByName.insert(it.key()->objectName(), it.key());
    // Without a chosen entry there is nothing to edit, so the panel starts hidden.
    // ApplySplitterSizes relies on this state: sizes given now wait until the panel is shown.
    PanelTlnDaten->hide();
}

void TMeldungDetailEditor::CreateControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PanelTlnDaten = Named(new QWidget, QStringLiteral("PanelTlnDaten"));
    // The filter on the panel catches its Show event, which applies divider sizes that were set
    // while it was hidden.
    PanelTlnDaten->installEventFilter(this);
    outer->addWidget(PanelTlnDaten);
    auto* layout = new QVBoxLayout(PanelTlnDaten);
    layout->setContentsMargins(0, 0, 0, 0);
    // The columns are built first because the splitters below only arrange them.
    // CreateGroupsColumn also creates Splitter3, which the loop at the end of this function needs.
    ScrollBoxSteuermann = ScrollColumn(CreateHelmColumn(), QStringLiteral("ScrollBoxSteuermann"));
    ScrollBoxBoot = ScrollColumn(CreateBoatColumn(), QStringLiteral("ScrollBoxBoot"));
    ScrollBoxGruppen = ScrollColumn(CreateGroupsColumn(), QStringLiteral("ScrollBoxGruppen"));
    // Splitter1 and Splitter4 each give the column on their left its own width; the groups column
    // takes what is left.
    Splitter4 = NewSplitter(Qt::Horizontal, QStringLiteral("Splitter4"));
    Splitter4->addWidget(ScrollBoxBoot);
    Splitter4->addWidget(ScrollBoxGruppen);
    Splitter4->setStretchFactor(1, 1);
    Splitter1 = NewSplitter(Qt::Horizontal, QStringLiteral("Splitter1"));
    Splitter1->addWidget(ScrollBoxSteuermann);
    Splitter1->addWidget(Splitter4);
    Splitter1->setStretchFactor(1, 1);
    // Nesting decides which divider moves what: Splitter2 separates the columns from the tabs
    // below, Splitter1 the helm column from the rest, and Splitter4, inside that rest, the boat
    // column from the groups.
    Splitter2 = NewSplitter(Qt::Vertical, QStringLiteral("Splitter2"));
    Splitter2->addWidget(Splitter1);
    layout->addWidget(Splitter2, 1);
    PageControlTlnDaten = Named(new QTabWidget, QStringLiteral("PageControlTlnDaten"));
    TabSheetCrew = Named(new QWidget, QStringLiteral("TabSheetCrew"));
    auto* crewLayout = new QVBoxLayout(TabSheetCrew);
    crewLayout->setContentsMargins(0, 0, 0, 0);
    CrewRows = new TCrewRows(m_rf, ClubNumberChanged, TabSheetCrew);
    // The crew rows write to the race file themselves, so they ask on each occasion: writing needs
    // both SaveChange and a current entry ID.
    CrewRows->WritesAllowed = [this] { return SaveChange && !rechteMeldeID.isEmpty(); };
    // Passed as a function and not as a number, so that the setting is read from the race file
    // each time it is asked for.
    CrewRows->CrewMinimum = [this] { return TCrewRules::CrewMinimumSetting(m_rf); };
    connect(CrewRows, &TCrewRows::crewWritten, this, &TMeldungDetailEditor::meldungWritten);
    crewLayout->addWidget(CrewRows);
    PageControlTlnDaten->addTab(TabSheetCrew, QStringLiteral("&Crew"));
    TabSheetORC = CreateOrcPage();
    PageControlTlnDaten->addTab(TabSheetORC, QStringLiteral("&ORCInt"));
    TabSheetIRC = CreateIrcPage();
    PageControlTlnDaten->addTab(TabSheetIRC, QStringLiteral("&IRC"));
    // Connected after the pages are added: the first addTab already makes a page current and emits
    // currentChanged, which would run the handler while the editor is still being built.
    connect(PageControlTlnDaten, &QTabWidget::currentChanged, this, [this] { PageControlTlnDatenChange(); });
    // The tabs can be dragged down to a strip (their pages are then cut off), as low as the stored
    // position allows; their own minimum would stop the divider half-way.
    PageControlTlnDaten->setMinimumHeight(10);
    Splitter2->addWidget(PageControlTlnDaten);
    // Extra height goes to the columns when the window grows; the tabs keep theirs.
    Splitter2->setStretchFactor(0, 1);
    // QSplitter emits this signal when a divider is dragged, not for setSizes, so applying stored
    // sizes does not report itself as a change by the user.
    for (QSplitter* splitter : {Splitter1, Splitter2, Splitter3, Splitter4})
        connect(splitter, &QSplitter::splitterMoved, this, &TMeldungDetailEditor::splitterMoved);
}

QSplitter* TMeldungDetailEditor::NewSplitter(Qt::Orientation orientation, const QString& name)
{
    auto* splitter = Named(new QSplitter(orientation), name);
    splitter->setHandleWidth(3);
    // A part dragged to nothing could not be found again; the stored sizes keep each part visible.
    splitter->setChildrenCollapsible(false);
    return splitter;
}

QWidget* TMeldungDetailEditor::CreateHelmColumn()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    EditNation = Named(new QLineEdit, QStringLiteral("EditNation"));
    EditNation->setMaxLength(3);
    EditNation->setFixedWidth(EditNation->fontMetrics().horizontalAdvance(QStringLiteral("GER")) + 10 + 8);
    // Nations are codes in capitals: what the user types is upper-cased before it is written.
    connect(EditNation, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Connected before Bind adds its own handler. Qt calls handlers in the order of
        // connection, so GlobalChange already finds the capitals. setText does not emit
        // textEdited, so this does not call itself.
        if (text != text.toUpper()) {
            // setText moves the cursor to the end; restoring it lets the user go on typing in the
            // middle of the code.
            const int cursor = EditNation->cursorPosition();
            EditNation->setText(text.toUpper());
            EditNation->setCursorPosition(cursor);
        }
    });
    Bind(EditNation);
    EditNation->installEventFilter(this);
    EditSegelnr = Named(new QComboBox, QStringLiteral("EditSegelnr"));
    // The box must be editable before KeepTypedTextAsShown and Bind, since both work on its line
    // edit, which does not exist until then.
    EditSegelnr->setEditable(true);
    KeepTypedTextAsShown(EditSegelnr);
    EditSegelnr->lineEdit()->setObjectName(QStringLiteral("EditSegelnrText"));
    Bind(EditSegelnr);
    // Bind installs no event filter for combo boxes, so the box needs its own for eventFilter to
    // notice that it is left.
    EditSegelnr->installEventFilter(this);
    // textEdited reports typing and not text set by the program, so the flag marks a number the
    // user typed; picking one from the drop-down list does not set it.
    connect(EditSegelnr->lineEdit(), &QLineEdit::textEdited, this, [this] { m_sailNumberTyped = true; });
    ImageLand = Named(new QLabel, QStringLiteral("ImageLand"));
    ImageLand->hide();
    AddRow(column, QString(), NamedLabel(QStringLiteral("LabelNat"), QStringLiteral("Nation  Segelnr.")),
           {EditNation, EditSegelnr, ImageLand});

    EditMeldedatum = Named(new QLineEdit, QStringLiteral("EditMeldedatum"));
    Bind(EditMeldedatum);
    EditMeldedatum->installEventFilter(this);
    DateTimePicker = Named(new QDateEdit, QStringLiteral("DateTimePicker"));
    DateTimePicker->setCalendarPopup(true);
    // The date is set before dateChanged is connected, otherwise this default would already count
    // as chosen by the user.
    DateTimePicker->setDate(ProgramToday());
    DateTimePicker->installEventFilter(this);
    // Only a date the user chose counts: leaving the picker untouched must not overwrite the entry date.
    connect(DateTimePicker, &QDateEdit::dateChanged, this, [this] { m_pickerDateChosen = true; });
    LabelMeldedatum = NamedLabel(QStringLiteral("LabelMeldedatum"), QStringLiteral("Meldedatum"));
    AddRow(column, QString(), LabelMeldedatum, {EditMeldedatum, DateTimePicker});

    EditSteuermann = Named(new QLineEdit, QStringLiteral("EditSteuermann"));
    Bind(EditSteuermann);
    AddRow(column, QString(), NamedLabel(QStringLiteral("LabelName"), QStringLiteral("Steuermann/-frau")),
           {EditSteuermann});
    EditVorname = Named(new QLineEdit, QStringLiteral("EditVorname"));
    Bind(EditVorname);
    AddRow(column, QString(), NamedLabel(QString(), QStringLiteral("Vorname")), {EditVorname});
    EditJahrgang = Named(new QLineEdit, QStringLiteral("EditJahrgang"));
    EditJahrgang->setMaxLength(10);
    Bind(EditJahrgang);
    PanelJahrgang = AddRow(column, QStringLiteral("PanelJahrgang"), NamedLabel(QString(), QStringLiteral("Jahrgang")),
                           {EditJahrgang});
    EditAkreditierungISAF = Named(new QLineEdit, QStringLiteral("EditAkreditierungISAF"));
    Bind(EditAkreditierungISAF);
    PanelISAF = AddRow(column, QStringLiteral("PanelISAF"), NamedLabel(QString(), QStringLiteral("ISAF Akkrediterung")),
                       {EditAkreditierungISAF});

    // Club: captions above, edits below.
    ButtonDB_Clubs = Named(new QToolButton, QStringLiteral("ButtonDB_Clubs"));
    ButtonDB_Clubs->setText(QStringLiteral("Club"));
    ButtonDB_Clubs->setToolTip(QStringLiteral("Club auswählen / suchen"));
    connect(ButtonDB_Clubs, &QToolButton::clicked, this, [this] { ButtonDB_ClubsClick(); });
    ButtonDB_Clubs->setEnabled(false); // until the club window's opener is set (EnableClubButtons)
    LabelClubKz = NamedLabel(QStringLiteral("LabelClubKz"), QStringLiteral("Club"));
    LabelClubNr = NamedLabel(QStringLiteral("LabelClubNr"), QStringLiteral("Club-Nr."));
    LabelKV = NamedLabel(QStringLiteral("LabelKV"), QStringLiteral("VerbandsID"));
    PanelClubLabel = AddRow(column, QStringLiteral("PanelClubLabel"), nullptr, {LabelClubKz, LabelClubNr, LabelKV});
    EditClubKz = Named(new QLineEdit, QStringLiteral("EditClubKz"));
    EditClubKz->setMaxLength(10);
    EditClubKz->setToolTip(QStringLiteral("Club-Kürzel"));
    Bind(EditClubKz);
    EditClubNr = Named(new QLineEdit, QStringLiteral("EditClubNr"));
    EditClubNr->setToolTip(QStringLiteral("Clubnr"));
    EditClubNr->installEventFilter(this);
    Bind(EditClubNr);
    EditKV = Named(new QLineEdit, QStringLiteral("EditKV"));
    Bind(EditKV);
    SpeedButtonOeSV1 = Named(new QToolButton, QStringLiteral("SpeedButtonOeSV1"));
    SpeedButtonOeSV1->setText(QStringLiteral("OeSV"));
    SpeedButtonOeSV1->setToolTip(QStringLiteral("OeSV Segler Suchen"));
    connect(SpeedButtonOeSV1, &QToolButton::clicked, this, &TMeldungDetailEditor::SpeedButtonOeSV1Click);
    PanelClubEdit = AddRow(column, QStringLiteral("PanelClubEdit"), nullptr,
                           {ButtonDB_Clubs, EditClubKz, EditClubNr, EditKV, SpeedButtonOeSV1});
    EditVereinsname = Named(new QLineEdit, QStringLiteral("EditVereinsname"));
    Bind(EditVereinsname);
    PanelVereinsname = AddRow(column, QStringLiteral("PanelVereinsname"),
                              NamedLabel(QString(), QStringLiteral("Clubname (lang)")), {EditVereinsname});
    EditHome = Named(new QComboBox, QStringLiteral("EditHome"));
    EditHome->setEditable(true);
    KeepTypedTextAsShown(EditHome);
    Bind(EditHome);
    PanelHome = AddRow(column, QStringLiteral("PanelHome"), NamedLabel(QString(), QStringLiteral("Region/Heimat/Home")),
                       {EditHome});

    PanelAdresse = Named(new QWidget, QStringLiteral("PanelAdresse"));
    auto* address = new QVBoxLayout(PanelAdresse);
    address->setContentsMargins(0, 0, 0, 0);
    // Each line names the member to fill, its object name and its caption. The loop creates all
    // seven alike; the object name must be one that FieldOfControl knows, since Bind asks by it.
    const std::pair<QLineEdit**, std::pair<const char*, const char*>> addressFields[] = {
        {&EditMail, {"EditMail", "E-Mail"}},      {&EditStrasse, {"EditStrasse", "Strasse"}},
        {&EditPlz, {"EditPlz", "Plz"}},           {&EditOrt, {"EditOrt", "Ort"}},
        {&EditLand, {"EditLand", "Land"}},        {&EditTelefon, {"EditTelefon", "Telefon"}},
        {&EditMobil, {"EditMobil", "Mobil"}},
    };
    for (const auto& [edit, names] : addressFields) {
        *edit = Named(new QLineEdit, QString::fromLatin1(names.first));
        Bind(*edit);
        AddRow(address, QString(), NamedLabel(QString(), QString::fromLatin1(names.second)), {*edit});
    }
    EditAdresseSteuermann = Named(new QRadioButton(QStringLiteral("Steuermann")), QStringLiteral("EditAdresseSteuermann"));
    EditAdresseEigner = Named(new QRadioButton(QStringLiteral("Eigner")), QStringLiteral("EditAdresseEigner"));
    // The group makes the two buttons exclude each other whatever else shares their panel.
    auto* addressOwner = new QButtonGroup(this);
    addressOwner->addButton(EditAdresseSteuermann);
    addressOwner->addButton(EditAdresseEigner);
    // These buttons are not bound to a field; clicking one writes the address for the helm (false)
    // or the owner (true). clicked, unlike toggled, does not fire when the program sets the
    // button, so showing an entry writes nothing here.
    connect(EditAdresseSteuermann, &QRadioButton::clicked, this, [this] { WriteAddress(false); });
    connect(EditAdresseEigner, &QRadioButton::clicked, this, [this] { WriteAddress(true); });
    AddRow(address, QString(), nullptr, {EditAdresseSteuermann, EditAdresseEigner});
    column->addWidget(PanelAdresse);
    column->addStretch();
    return content;
}

QWidget* TMeldungDetailEditor::CreateBoatColumn()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // Creates a right-aligned number field. The number of decimals is set afterwards where it
    // matters: none for start number and ranking, four for the TCF.
    auto numeric = [](const QString& name) {
        auto* edit = Named(new TEnhancedEdit, name);
        edit->SetAlignment(TAlignment::taRightJustify);
        return edit;
    };

    LabelTeam = NamedLabel(QStringLiteral("LabelTeam"), QStringLiteral("Teamwertung"));
    EditTeamwertung = Named(new QLineEdit, QStringLiteral("EditTeamwertung"));
    Bind(EditTeamwertung);
    AddRow(column, QString(), LabelTeam, {EditTeamwertung});
    LabelStartnr = NamedLabel(QStringLiteral("LabelStartnr"), QStringLiteral("Startnr"));
    Editstartnr = numeric(QStringLiteral("Editstartnr"));
    Editstartnr->SetDigits(0);
    Bind(Editstartnr);
    AddRow(column, QString(), LabelStartnr, {Editstartnr});

    // The handicap rows sit in a panel of their own, so that they can be hidden together, and the
    // TCF row also on its own.
    PanelHandicapwerte = Named(new QWidget, QStringLiteral("PanelHandicapwerte"));
    auto* handicaps = new QVBoxLayout(PanelHandicapwerte);
    handicaps->setContentsMargins(0, 0, 0, 0);
    LabelYSZ = NamedLabel(QStringLiteral("LabelYSZ"), QStringLiteral("YS"));
    EditYSZ = numeric(QStringLiteral("EditYSZ"));
    Bind(EditYSZ);
    ButtonSuchenYSZ = Named(new QToolButton, QStringLiteral("ButtonSuchenYSZ"));
    ButtonSuchenYSZ->setText(QStringLiteral("..."));
    ButtonSuchenYSZ->setEnabled(false); // until the yardstick table is given
    connect(ButtonSuchenYSZ, &QToolButton::clicked, this, &TMeldungDetailEditor::ButtonSuchenYSZClick);
    AddRow(handicaps, QString(), LabelYSZ, {EditYSZ, ButtonSuchenYSZ});
    LabelYSZOeSV = NamedLabel(QStringLiteral("LabelYSZOeSV"), QStringLiteral("YS-ÖSV"));
    EditYSZOeSV = numeric(QStringLiteral("EditYSZOeSV"));
    Bind(EditYSZOeSV);
    ButtonSuchenYSZOeSV = Named(new QToolButton, QStringLiteral("ButtonSuchenYSZOeSV"));
    ButtonSuchenYSZOeSV->setText(QStringLiteral("..."));
    ButtonSuchenYSZOeSV->setEnabled(false);
    // Both search buttons share one handler, and each starts disabled.
    connect(ButtonSuchenYSZOeSV, &QToolButton::clicked, this, &TMeldungDetailEditor::ButtonSuchenYSZClick);
    AddRow(handicaps, QString(), LabelYSZOeSV, {EditYSZOeSV, ButtonSuchenYSZOeSV});
    LabelBAZ = NamedLabel(QStringLiteral("LabelBAZ"), QStringLiteral("B.A.Z."));
    EditBAZ = numeric(QStringLiteral("EditBAZ"));
    Bind(EditBAZ);
    AddRow(handicaps, QString(), LabelBAZ, {EditBAZ});
    LabelTCF = NamedLabel(QStringLiteral("LabelTCF"), QStringLiteral("TCF"));
    EditTCF = numeric(QStringLiteral("EditTCF"));
    EditTCF->SetDigits(4);
    Bind(EditTCF);
    PanelTCF = AddRow(handicaps, QStringLiteral("PanelTCF"), LabelTCF, {EditTCF});
    column->addWidget(PanelHandicapwerte);

    PanelMeldegeld2 = Named(new QWidget, QStringLiteral("PanelMeldegeld2"));
    auto* fee = new QVBoxLayout(PanelMeldegeld2);
    fee->setContentsMargins(0, 0, 0, 0);
    Editkat = Named(new QLineEdit, QStringLiteral("Editkat"));
    Bind(Editkat);
    AddRow(fee, QString(), NamedLabel(QString(), QStringLiteral("Kategorie")), {Editkat});
    EditInstruction = Named(new QCheckBox(QStringLiteral("registriert /Segelanw.")), QStringLiteral("EditInstruction"));
    // A check box is bound through clicked, so a tick set while an entry is loaded is not taken
    // for a change by the user.
    Bind(EditInstruction);
    EditNachmeldung = Named(new QCheckBox(QStringLiteral("Nachmeldung")), QStringLiteral("EditNachmeldung"));
    Bind(EditNachmeldung);
    AddRow(fee, QString(), nullptr, {EditInstruction, EditNachmeldung});
    EditNotiz = Named(new QLineEdit, QStringLiteral("EditNotiz"));
    Bind(EditNotiz);
    AddRow(fee, QString(), NamedLabel(QString(), QStringLiteral("Wie bezahlt?")), {EditNotiz});
    Editbezahlt = numeric(QStringLiteral("Editbezahlt"));
    Bind(Editbezahlt);
    EditMeldegeld = numeric(QStringLiteral("EditMeldegeld"));
    // The amount due is for display: the field is read-only and, unlike "bezahlt" next to it, not
    // bound, so nothing is written from it.
    EditMeldegeld->setReadOnly(true);
    AddRow(fee, QString(), NamedLabel(QString(), QStringLiteral("bezahlt")), {Editbezahlt});
    AddRow(fee, QString(), NamedLabel(QString(), QStringLiteral("fällig")), {EditMeldegeld});
    column->addWidget(PanelMeldegeld2);

    EditClass = Named(new QLineEdit, QStringLiteral("EditClass"));
    Bind(EditClass);
    PanelBootsklasse = AddRow(column, QStringLiteral("PanelBootsklasse"),
                              NamedLabel(QStringLiteral("LabelBootsklasse"), QStringLiteral("Bootsklasse")), {EditClass});
    EditBootsname = Named(new QLineEdit, QStringLiteral("EditBootsname"));
    // The limit applies to typing and to text set by the program alike, as QLineEdit cuts longer
    // text to the maximum length.
    EditBootsname->setMaxLength(20);
    Bind(EditBootsname);
    PanelBootsname = AddRow(column, QStringLiteral("PanelBootsname"),
                            NamedLabel(QStringLiteral("LabelBootsname"), QStringLiteral("Bootsname")), {EditBootsname});
    LabelEigner = NamedLabel(QStringLiteral("LabelEigner"), QStringLiteral("Eigner "));
    EditEigner = Named(new QLineEdit, QStringLiteral("EditEigner"));
    Bind(EditEigner);
    PanelEigner = AddRow(column, QStringLiteral("PanelEigner"), LabelEigner, {EditEigner});
    EditAmtlKz = Named(new QLineEdit, QStringLiteral("EditAmtlKz"));
    Bind(EditAmtlKz);
    PanelKennzeichen = AddRow(column, QStringLiteral("PanelKennzeichen"),
                              NamedLabel(QString(), QStringLiteral("amtl. Kennzeichen")), {EditAmtlKz});
    EditRangliste = numeric(QStringLiteral("EditRangliste"));
    EditRangliste->SetDigits(0);
    Bind(EditRangliste);
    PanelRangliste = AddRow(column, QStringLiteral("PanelRangliste"), NamedLabel(QString(), QStringLiteral("Ranglistenpl")),
                            {EditRangliste});

    LabelMMSI = NamedLabel(QStringLiteral("LabelMMSI"), QStringLiteral("MMSI"));
    LabelLoA = NamedLabel(QStringLiteral("LabelLoA"), QStringLiteral("LoA"));
    LabelSchiffsfarbe = NamedLabel(QStringLiteral("LabelSchiffsfarbe"), QStringLiteral("Schiffsfarbe"));
    LabelUKW = NamedLabel(QStringLiteral("LabelUKW"), QStringLiteral("UKW"));
    // Captions and edits are two separate panels in the same order, MMSI, LoA, colour and UKW.
    // Both have to be hidden or shown together, or captions would stand without fields.
    PanelSchiffLabel = AddRow(column, QStringLiteral("PanelSchiffLabel"), nullptr, {LabelMMSI, LabelLoA, LabelSchiffsfarbe, LabelUKW});
    EditMMSI = Named(new QLineEdit, QStringLiteral("EditMMSI"));
    EditMMSI->setToolTip(QStringLiteral("Maritime Mobile Service Identity"));
    Bind(EditMMSI);
    EditLoA = Named(new QLineEdit, QStringLiteral("EditLoA"));
    Bind(EditLoA);
    EditColor = Named(new QLineEdit, QStringLiteral("EditColor"));
    Bind(EditColor);
    EditUKW = Named(new QLineEdit, QStringLiteral("EditUKW"));
    Bind(EditUKW);
    PanelSchiffEdit = AddRow(column, QStringLiteral("PanelSchiffEdit"), nullptr, {EditMMSI, EditLoA, EditColor, EditUKW});
    column->addStretch();
    return content;
}

QWidget* TMeldungDetailEditor::CreateGroupsColumn()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(new QLabel(QStringLiteral("Gruppen")));
    CheckListBoxGruppenZuordnung = Named(new QListWidget, QStringLiteral("CheckListBoxGruppenZuordnung"));
    // itemChanged also fires for ticks set in code; those happen only with the list's signals blocked.
    connect(CheckListBoxGruppenZuordnung, &QListWidget::itemChanged, this,
            [this] { GlobalChange(CheckListBoxGruppenZuordnung); });
    // The group list and the participation panel share the column through this vertical splitter,
    // group list on top; ApplySplitterSizes and MeasureSplitterSizes rely on that order.
    Splitter3 = NewSplitter(Qt::Vertical, QStringLiteral("Splitter3"));
    Splitter3->addWidget(CheckListBoxGruppenZuordnung);
    column->addWidget(Splitter3, 1);
    PanelTeilnahmen = Named(new QWidget, QStringLiteral("PanelTeilnahmen"));
    auto* participation = new QVBoxLayout(PanelTeilnahmen);
    participation->setContentsMargins(0, 0, 0, 0);
    participation->addWidget(new QLabel(QStringLiteral("Teilnahmen an Wettfahrten")));
    ComboBoxTeilnahme = Named(new QComboBox, QStringLiteral("ComboBoxTeilnahme"));
    // currentIndexChanged also fires when the program changes the selection or fills an empty box,
    // so refilling it needs its signals blocked if the handler must not run.
    connect(ComboBoxTeilnahme, &QComboBox::currentIndexChanged, this, [this] { ComboBoxTeilnahmeChange(); });
    participation->addWidget(ComboBoxTeilnahme);
    auto* shortcuts = new QHBoxLayout;
    ToolButtonSetAll = Named(new QToolButton, QStringLiteral("ToolButtonSetAll"));
    ToolButtonSetAll->setText(QStringLiteral("SetAll"));
    ToolButtonDelete = Named(new QToolButton, QStringLiteral("ToolButtonDelete"));
    ToolButtonDelete->setText(QStringLiteral("X"));
    shortcuts->addWidget(ToolButtonSetAll);
    shortcuts->addWidget(ToolButtonDelete);
    shortcuts->addStretch(1);
    participation->addLayout(shortcuts);
    // Both shortcuts go through one method, true to set and false to clear. The list they work on
    // is created below, which is in time because the handlers run on a click.
    connect(ToolButtonSetAll, &QToolButton::clicked, this, [this] { SetAllParticipations(true); });
    connect(ToolButtonDelete, &QToolButton::clicked, this, [this] { SetAllParticipations(false); });
    CheckListBoxTeilnahme = Named(new QListWidget, QStringLiteral("CheckListBoxTeilnahme"));
    // The row that changed is the race clicked, whatever row the keyboard has selected.
    connect(CheckListBoxTeilnahme, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { CheckListBoxTeilnahmeClickCheck(CheckListBoxTeilnahme->row(item)); });
    participation->addWidget(CheckListBoxTeilnahme, 1);
    Splitter3->addWidget(PanelTeilnahmen);
    return content;
}

void TMeldungDetailEditor::Bind(QLineEdit* edit)
{
    // The binding is looked up by object name, so the control must have its final name here.
    // eventFilter and the constructor's name map both work from this table.
    m_bindings.insert(edit, TMeldungDetailRules::FieldOfControl(edit->objectName()));
    edit->installEventFilter(this);
    // textEdited fires on typing and not on setText, so filling the fields with another entry does
    // not write them back.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { GlobalChange(edit); });
}

void TMeldungDetailEditor::Bind(QComboBox* box)
{
    m_bindings.insert(box, TMeldungDetailRules::FieldOfControl(box->objectName()));
    // Typing and picking from the list arrive by different signals, so both are connected.
    // activated is, like textEdited, a signal for the user's action and stays silent when the
    // program selects an item.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box] { GlobalChange(box); });
    connect(box, &QComboBox::activated, this, [this, box] { GlobalChange(box); });
}

void TMeldungDetailEditor::Bind(TEnhancedEdit* edit)
{
    m_bindings.insert(edit, TMeldungDetailRules::FieldOfControl(edit->objectName()));
    edit->installEventFilter(this);
    // This control reports typing through its own signal Edited, so it needs an overload separate
    // from the plain line edit.
    connect(edit, &TEnhancedEdit::Edited, this, [this, edit] { GlobalChange(edit); });
}

void TMeldungDetailEditor::Bind(QCheckBox* box)
{
    m_bindings.insert(box, TMeldungDetailRules::FieldOfControl(box->objectName()));
    connect(box, &QCheckBox::clicked, this, [this, box] { GlobalChange(box); });
}

bool TMeldungDetailEditor::eventFilter(QObject* watched, QEvent* e)
{
    // Runs before the special cases further down, so for the club number, for example,
    // BoundControlLeft is done before EditClubNrExit starts. The focus reason goes along, so that
    // it can tell how the field was left.
    if (e->type() == QEvent::FocusOut && m_bindings.contains(watched)) {
        BoundControlLeft(watched, static_cast<QFocusEvent*>(e)->reason());
    }
    // Remembers the text that Esc can bring back. Returning from another window or from a popup
    // menu is not a new entry into the field; taking the text then would replace the starting text
    // with a half-typed one.
    if (e->type() == QEvent::FocusIn && m_bindings.contains(watched) && qobject_cast<QLineEdit*>(watched)
        && static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
        m_textAtEntry.insert(watched, ControlText(watched));
    // Esc over a refused text shows the stored value again, which the refusal left as it was.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
        && watched->property("zrgRefused").toBool() && m_bindings.value(watched) && !rechteMeldeID.isEmpty()) {
        // The refused text was not stored, so showing the stored value is enough and nothing is
        // written. Returning true consumes the key, so it does not reach the field or close a
        // surrounding dialog.
        SetControlText(watched, m_rules.ShownText(rechteMeldeID, *m_bindings.value(watched)));
        return true;
    }
    // Esc over a text typed since the field was entered (and stored keystroke by keystroke) puts back,
    // in the field and in the file, what it held then.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape
        && m_textAtEntry.contains(watched) && m_bindings.value(watched) && !rechteMeldeID.isEmpty()
        && ControlText(watched) != m_textAtEntry.value(watched)) {
        // Here the typed text is already in the file, so the old text must be written as well.
        // That takes the explicit call, because text set by the program does not raise the signal
        // that normally writes it.
        SetControlText(watched, m_textAtEntry.value(watched));
        WriteBoundControl(watched);
        return true;
    }
    if (watched == EditClubNr) {
        if (e->type() == QEvent::FocusIn)
            EditClubNrEnter();
        else if (e->type() == QEvent::FocusOut)
            EditClubNrExit();
    } else if (watched == EditNation && e->type() == QEvent::FocusOut) {
        EditNationExit();
    } else if (watched == EditSegelnr && e->type() == QEvent::FocusOut) {
        // The sail number is finished first and checked against other entries afterwards, so the
        // check sees the final state.
        EditSegelnrExit();
        SailNumberTakenCheck();
    } else if (watched == DateTimePicker && e->type() == QEvent::FocusOut
               && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
        // Opening the calendar takes the focus away with the popup reason. That is not leaving the
        // picker, so the date is not taken over until the focus really goes elsewhere.
        DateTimePickerExit();
    } else if (watched == EditMeldedatum && e->type() == QEvent::MouseButtonPress) {
        EditMeldedatumClick();
    } else if (watched == PanelTlnDaten && e->type() == QEvent::Show && m_splitterSizesPending) {
        // The sizes were handed over while the panel was hidden. The panel counts as visible by
        // the time its Show event arrives, so this call applies them and clears the pending flag.
        ApplySplitterSizes(m_splitterSizes);
    }
    // The special cases above only watch: the event still goes on to the control, so its normal
    // handling of focus and mouse is kept.
    return QWidget::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------------------
// Divider positions

namespace {

int Total(const QList<int>& sizes)
{
    int total = 0;
    for (int size : sizes)
        total += size;
    return total;
}

// Divides a splitter of two parts so that part `fixed` (0 or 1) gets `size` pixels.
void SetPartSize(QSplitter* splitter, int fixed, int size)
{
    // A hidden part has no size to set, and the other one fills the splitter anyway. isHidden asks
    // about the part itself, not about whether its window is on screen.
    if (splitter->count() < 2 || splitter->widget(0)->isHidden() || splitter->widget(1)->isHidden())
        return;
    const int total = Total(splitter->sizes());
    // With 600 pixels in all, part 1 at 200 leaves 400 for part 0. A size at or above the total
    // leaves 1, so the other part does not get a zero or negative size.
    const int other = std::max(1, total - size);
    splitter->setSizes(fixed == 0 ? QList<int>{size, other} : QList<int>{other, size});
}

// The size of part `part`, when the splitter shows it beside the other one.
bool MeasurePart(const QSplitter* splitter, int part, int& size)
{
    // Without a real layout the sizes mean nothing, so size is left untouched and the caller keeps
    // its former value.
    if (!splitter->isVisible() || splitter->widget(0)->isHidden() || splitter->widget(1)->isHidden())
        return false;
    size = splitter->sizes().value(part);
    return true;
}

} // namespace

void TMeldungDetailEditor::ApplySplitterSizes(const TEntryListSplitterSizes& sizes)
{
    // Kept even when the sizes can be applied at once, because the Show event reads them from here
    // if they have to wait.
    m_splitterSizes = sizes;
    // With both its columns hidden, Splitter4 would still hold an empty area beside the helm
    // column, so it is hidden along with them.
    Splitter4->setVisible(!ScrollBoxBoot->isHidden() || !ScrollBoxGruppen->isHidden());
    // Sizes given to a splitter before its layout is current are spread by proportion, not in pixels:
    // the layout is brought up to date first, and a hidden panel takes the sizes when it is shown.
    m_splitterSizesPending = !PanelTlnDaten->isVisible();
    if (m_splitterSizesPending)
        return;
    // Delivers the layout requests that wait in the event queue, for instance after rows were
    // hidden, so that the sizes read and set below are current.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    int tabsHeight = sizes.pageControlHeight;
    // A special value instead of a height: the tabs get what the columns do not need. It has to be
    // resolved here, where the real heights are known.
    if (tabsHeight == TEntryListSplitters::TabsTakeTheRest) {
        int columns = 0;
        for (const QScrollArea* area : {ScrollBoxSteuermann, ScrollBoxBoot, ScrollBoxGruppen})
            if (!area->isHidden())
                columns = std::max(columns, area->widget()->sizeHint().height() + 2 * area->frameWidth());
        // The least the tabs should show: the tab bar, the button for adding crew and a small
        // margin.
        const int tabsNeed = PageControlTlnDaten->tabBar()->sizeHint().height() +
                             CrewRows->ButtonVorschoterAdd->sizeHint().height() + 8;
        tabsHeight = TEntryListSplitters::TabsHeight(Total(Splitter2->sizes()), columns, tabsNeed);
    }
    SetPartSize(Splitter2, 1, tabsHeight);
    // The new height makes the parts ask for a layout again; those requests are settled before the
    // widths are set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // From outside to inside: Splitter4 lies in the right part of Splitter1, so its total is known
    // only after the helm column has its width. With 900 pixels and a helm width of 300, about 600
    // are left to divide between boat and groups.
    SetPartSize(Splitter1, 0, sizes.helmWidth);
    SetPartSize(Splitter4, 0, sizes.boatWidth);
    if (!CheckListBoxGruppenZuordnung->isHidden() && !PanelTeilnahmen->isHidden())
        Splitter3->setSizes({sizes.groupListHeight, sizes.participationHeight});
}

TEntryListSplitterSizes TMeldungDetailEditor::FittingSplitterSizes() const
{
    auto needs = [](const QScrollArea* area) {
        // The width of a vertical scroll bar is included even if none is shown; otherwise its
        // appearance would narrow the column and bring up a horizontal one as well.
        return area->widget()->sizeHint().width() + 2 * area->frameWidth() +
               area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    };
    return TEntryListSplitters::FittingDefaults(needs(ScrollBoxSteuermann), needs(ScrollBoxBoot));
}

void TMeldungDetailEditor::MeasureSplitterSizes(TEntryListSplitterSizes& sizes) const
{
    // Callers pass in the sizes known so far. Each value is replaced only if its splitter is
    // visible with both parts, so a hidden column or tab area keeps its stored size for the next
    // time it is shown.
    MeasurePart(Splitter2, 1, sizes.pageControlHeight);
    MeasurePart(Splitter1, 0, sizes.helmWidth);
    MeasurePart(Splitter4, 0, sizes.boatWidth);
    MeasurePart(Splitter3, 0, sizes.groupListHeight);
    MeasurePart(Splitter3, 1, sizes.participationHeight);
}
