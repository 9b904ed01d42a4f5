#include "view/zrg_view.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/choicerefill.h"
#include "gui/filedialogs.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "view/browsercontrol.h"
#include "view/listgenerator.h"
#include "view/listwriter.h"
#include "view/zrg_selectwf.h"
#include "view/viewsettings.h"
#include "view/zrg_viewfiles.h"

#include <functional>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QFocusEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

QPointer<TZRGView> ZRGView;

QString& SelectedClasses()
{
    static QString selected;
    return selected;
}

namespace {

const QString kStammdaten = QStringLiteral("STAMMDATEN");

const QString kMsgAnsichtenFehler = QStringLiteral("Fehler beim Erzeugen der Ansichten !");
const QString kMsgKanguru = QStringLiteral("Missing Data: Kanguru");
const QString kMsgScratchSheets = QStringLiteral("Error by creating Scratch Sheets");
const QString kMsgCsvSpecial = QStringLiteral("Export to csv for \"Special\" ist not possible");
const QString kMsgCsvFehler = QStringLiteral("Fehler beim Erzeugen des Exports csv !");
const QString kMsgBrowserTimeout =
    QStringLiteral("Die Seite konnte nicht rechtzeitig angezeigt werden:\n%1");

void SetItemEnabled(QListWidgetItem* item, bool enabled)
{
    Qt::ItemFlags flags = item->flags();
    flags.setFlag(Qt::ItemIsEnabled, enabled);
    item->setFlags(flags);
}

QListWidget* NewRadioCheckList(const QStringList& lines, const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(line, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

} // namespace

TZRGView::TZRGView(TData_RaceFile& racefile, std::unique_ptr<BrowserControl> browser, QWidget* parent)
    : QWidget(parent, Qt::Window), m_racefile(racefile), m_store(racefile), m_browser(std::move(browser))
{
    setObjectName(QStringLiteral("ZRGView"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_activationWatch = new TActivationWatch(this);
    if (!m_browser)
        m_browser = std::make_unique<WebEngineBrowser>(this);
    Meldeliste = std::make_unique<TData_Meldeliste>(m_racefile);
    Gruppenliste = std::make_unique<TData_Wertungsgruppenliste>(m_racefile);
    RunSelectWfsDialog = [](TZRGSelectWfs& dialog) { return dialog.exec(); };
    CreateLayout();
    PressePrint = false;
    // At the left screen edge with the desktop's width, unless a stored placement says otherwise.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.left(), area.top() + 40, area.width(), qMax(400, area.height() * 3 / 4));
    }
    RestoreFormPlacement(this);
    UpdateCommandStates();
}

TZRGView::~TZRGView() = default;

QString TZRGView::RaceFileValue(const QString& key, int idx1, int idx2) const
{
    return m_racefile.Getkey(kStammdaten, key, idx1, idx2);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void TZRGView::CreateLayout()
{
    setWindowTitle(QStringLiteral("Meldeliste"));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto newAction = [this](const QString& caption) {
        auto* action = new QAction(caption, this);
        return action;
    };
    ActionRefresh = newAction(QStringLiteral("Aktualisieren"));
    ActionDrucken = newAction(QStringLiteral("Drucken"));
    ActionSenttoRO = newAction(QStringLiteral("zu RO senden"));
    ActionSenttoRO->setToolTip(QStringLiteral("Liste zu RO senden"));
    ActionSendtoOeSV = newAction(QStringLiteral("zum OeSV senden"));
    ActionExport = newAction(QStringLiteral("Export"));
    ActionLan = newAction(QStringLiteral("Language"));
    ActionHilfe = newAction(QStringLiteral("Hilfe"));
    ActionSchliessen = newAction(QStringLiteral("Schliessen"));
    Actionhtml = newAction(QStringLiteral("html"));
    Actioncsv = newAction(QStringLiteral("csv"));
    ExportMenu = new QMenu(this);
    ExportMenu->addAction(Actionhtml);
    ExportMenu->addAction(Actioncsv);
    ExportMenu->addAction(ActionSendtoOeSV);
    for (QAction* action : {ActionRefresh, ActionDrucken, ActionSenttoRO, ActionSendtoOeSV, ActionExport, ActionLan,
                            ActionHilfe, ActionSchliessen}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(action->text()) + 40);
        bar->addWidget(button);
        if (action == ActionExport)
            SpeedButtonExport = button;
        else if (action == ActionSenttoRO)
            SpeedButtonSenttoRO = button;
        else if (action == ActionSendtoOeSV)
            SpeedButtonSendtoOeSV = button;
    }
    bar->addStretch(1);
    outer->addLayout(bar);

    connect(ActionRefresh, &QAction::triggered, this, &TZRGView::ActionRefreshExecute);
    connect(ActionDrucken, &QAction::triggered, this, &TZRGView::ActionDruckenExecute);
    connect(Actionhtml, &QAction::triggered, this, &TZRGView::ActionhtmlExecute);
    connect(Actioncsv, &QAction::triggered, this, &TZRGView::ActioncsvExecute);
    connect(ActionLan, &QAction::triggered, this, &TZRGView::ActionLanExecute);
    connect(ActionHilfe, &QAction::triggered, this, &TZRGView::ActionHilfeExecute);
    connect(ActionSenttoRO, &QAction::triggered, this, &TZRGView::ActionSenttoROExecute);
    connect(ActionSendtoOeSV, &QAction::triggered, this, &TZRGView::ActionSendtoOeSVExecute);
    connect(ActionSchliessen, &QAction::triggered, this, &QWidget::close);
    // The export menu opens at the mouse when its button is pressed, at the screen's corner otherwise.
    connect(ActionExport, &QAction::triggered, this, [this] {
        const bool fromButton = SpeedButtonExport && SpeedButtonExport->underMouse();
        ExportMenu->popup(fromButton ? QCursor::pos() : QPoint(0, 0));
    });

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    // The choices on the left and the settings pages are taller than a small screen: they scroll, and
    // the window fits the screen.
    PageControlSelect = new QTabWidget;
    Splitter1->addWidget(InScrollArea(PageControlSelect));
    TabSheetStandard = CreateListenPage();
    TabSheetSpezial = CreateSpezialPage();
    PageControlSelect->addTab(TabSheetStandard, QStringLiteral("Listen"));
    PageControlSelect->addTab(TabSheetSpezial, QStringLiteral("Spezial"));
    connect(PageControlSelect, &QTabWidget::currentChanged, this, [this] {
        if (PageControlSelect->currentWidget() == TabSheetSpezial)
            TabSheetSpezialShow();
    });

    PageControlView = new QTabWidget(Splitter1);
    TabSheetView = new QWidget;
    auto* viewLayout = new QVBoxLayout(TabSheetView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    GroupBoxSichtRO = new QGroupBox(TabSheetView);
    GroupBoxSichtRO->hide();
    CreateRaceOfficePanel();
    viewLayout->addWidget(GroupBoxSichtRO);
    m_browser->widget()->setParent(TabSheetView);
    viewLayout->addWidget(m_browser->widget(), 1);
    TabSheetEinstellungen = new QWidget;
    auto* settingsLayout = new QVBoxLayout(TabSheetEinstellungen);
    PageControlEinstellungen = new QTabWidget(TabSheetEinstellungen);
    PageControlEinstellungen->addTab(InScrollArea(CreateDatenfelderPage()), QStringLiteral("Datenfelder"));
    PageControlEinstellungen->addTab(InScrollArea(CreateKopfFusszeilePage()), QStringLiteral("Kopf && Fußzeile"));
    settingsLayout->addWidget(PageControlEinstellungen);
    TabSheetMemo = CreateMemoPage();
    TabSheetGruppensegeln = CreateGruppensegelnPage();
    PageControlView->addTab(TabSheetView, QStringLiteral("Ansicht"));
    PageControlView->addTab(TabSheetEinstellungen, QStringLiteral("Einstellungen"));
    PageControlView->addTab(TabSheetMemo, QStringLiteral("Memo"));
    PageControlView->addTab(TabSheetGruppensegeln, QStringLiteral("Gruppensegeln"));
    connect(PageControlView, &QTabWidget::currentChanged, this, &TZRGView::PageControlViewChange);
    connect(PageControlView, &QTabWidget::currentChanged, this, [this] {
        if (PageControlView->currentWidget() == TabSheetGruppensegeln)
            TabSheetGruppensegelnShow();
    });
    Splitter1->setStretchFactor(1, 1);
    outer->addWidget(Splitter1, 1);
}

QWidget* TZRGView::CreateListenPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Listen"), page));
    CheckListBoxlisten = NewRadioCheckList(ListTypeLines(), QStringLiteral("CheckListBoxlisten"), page);
    layout->addWidget(CheckListBoxlisten);
    LabelMeldungen = new QLabel(QStringLiteral("Meldungen"), page);
    layout->addWidget(LabelMeldungen);
    CheckListBoxMeldungen = NewRadioCheckList(EntryModeLines(), QStringLiteral("CheckListBoxMeldungen"), page);
    layout->addWidget(CheckListBoxMeldungen);

    PanelUnterschriftenListe = new QGroupBox(QStringLiteral("Unterschriften-Liste"), page);
    CheckBoxHaftung = new QCheckBox(QStringLiteral("Haftungsausschluß"), PanelUnterschriftenListe);
    (new QVBoxLayout(PanelUnterschriftenListe))->addWidget(CheckBoxHaftung);
    layout->addWidget(PanelUnterschriftenListe);

    PanelSortierung = new QGroupBox(QStringLiteral("Sortierung Meldungsliste"), page);
    ComboBoxSortMeldungen = new QComboBox(PanelSortierung);
    (new QVBoxLayout(PanelSortierung))->addWidget(ComboBoxSortMeldungen);
    layout->addWidget(PanelSortierung);

    PanelWettfahrt = new QGroupBox(QStringLiteral("Wettfahrt"), page);
    auto* raceLayout = new QVBoxLayout(PanelWettfahrt);
    ComboBoxWettfahrt = new QComboBox(PanelWettfahrt);
    EditWfs = new QLineEdit(PanelWettfahrt);
    EditWfs->setToolTip(QStringLiteral("Wettfahrt(en), z.B. 1 oder 1-3 oder 2,4-6 "));
    EditWfs->installEventFilter(this);
    CheckBoxvorgezogeneWertung = new QCheckBox(QStringLiteral("Vorgezogene Wertung"), PanelWettfahrt);
    auto* discardsRow = new QHBoxLayout;
    LabelStreicher = new QLabel(QStringLiteral("Streicher"), PanelWettfahrt);
    SpinEditstreicher = new QSpinBox(PanelWettfahrt);
    discardsRow->addWidget(LabelStreicher);
    discardsRow->addWidget(SpinEditstreicher);
    raceLayout->addWidget(ComboBoxWettfahrt);
    raceLayout->addWidget(EditWfs);
    raceLayout->addWidget(CheckBoxvorgezogeneWertung);
    raceLayout->addLayout(discardsRow);
    layout->addWidget(PanelWettfahrt);

    GruppenBox = new QGroupBox(QStringLiteral("Gruppen"), page);
    auto* groupLayout = new QVBoxLayout(GruppenBox);
    ComboBoxFilterWertung = new QComboBox(GruppenBox);
    ButtonAlleGruppen = new QToolButton(GruppenBox);
    ButtonAlleGruppen->setText(QStringLiteral("Alle Gruppen wählen"));
    ButtonkeineGruppen = new QToolButton(GruppenBox);
    ButtonkeineGruppen->setText(QStringLiteral("Keine Gruppen wählen"));
    CheckListBoxgruppen = new QListWidget(GruppenBox);
    CheckListBoxgruppen->setObjectName(QStringLiteral("CheckListBoxgruppen"));
    groupLayout->addWidget(ComboBoxFilterWertung);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(ButtonAlleGruppen);
    groupButtons->addWidget(ButtonkeineGruppen);
    groupLayout->addLayout(groupButtons);
    groupLayout->addWidget(CheckListBoxgruppen, 1);
    layout->addWidget(GruppenBox, 1);
    layout->addStretch(0);

    connect(CheckListBoxlisten, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { CheckListBoxlistenClick(CheckListBoxlisten->row(item)); });
    connect(CheckListBoxMeldungen, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { CheckListBoxMeldungenClick(CheckListBoxMeldungen->row(item)); });
    connect(ComboBoxFilterWertung, &QComboBox::activated, this, [this] { FillGroupList(); });
    connect(ComboBoxWettfahrt, &QComboBox::activated, this, [this] {
        if (m_selection.entryMode != ModeAlleMeldungen)
            FillGroupList();
    });
    connect(ComboBoxSortMeldungen, &QComboBox::activated, this, &TZRGView::ComboBoxSortMeldungenChange);
    connect(CheckListBoxgruppen, &QListWidget::itemChanged, this, &TZRGView::CheckListBoxgruppenClick);
    connect(ButtonAlleGruppen, &QToolButton::clicked, this, &TZRGView::ButtonAlleGruppenClick);
    connect(ButtonkeineGruppen, &QToolButton::clicked, this, &TZRGView::ButtonkeineGruppenClick);
    connect(SpinEditstreicher, &QSpinBox::valueChanged, this, &TZRGView::SpinEditWfSpezialChange);
    return page;
}

QWidget* TZRGView::CreateSpezialPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Känguruh Liste Nullboot"), page);
    auto* form = new QFormLayout(box);
    EditWfDauer = new QLineEdit(box);
    ComboBoxWfSpezial = new QComboBox(box);
    RefillOnEntry(ComboBoxWfSpezial, [this] { ComboBoxWfSpezialEnter(); });
    auto* kangarooStart = new TMaskedEdit(QStringLiteral("99:99:99; "), box);
    TimeStartzeitKaenguruh = kangarooStart;
    TimeStartzeitKaenguruh->setMaxLength(8);
    EditYSTNullboot = new QLineEdit(box);
    EditYSTNullboot->setMaxLength(3);
    FormatTimeKanguruh = new QComboBox(box);
    FormatTimeKanguruh->addItems({QStringLiteral("hh:mm"), QStringLiteral("hh:mm:ss")});
    CheckBoxStartzeitNullboot = new QCheckBox(QStringLiteral("Startzeit bei Nullboot belassen"), box);
    OeSVYS = new QComboBox(box);
    OeSVYS->addItems({QStringLiteral("Yardstick"), QStringLiteral("YS provisorisch (600)")});
    form->addRow(QStringLiteral("Wettfahrtdauer (min)"), EditWfDauer);
    form->addRow(QStringLiteral("Wettfahrt"), ComboBoxWfSpezial);
    form->addRow(QStringLiteral("Startzeit"), TimeStartzeitKaenguruh);
    form->addRow(QStringLiteral("YST (Nullboot)"), EditYSTNullboot);
    form->addRow(QStringLiteral("Format"), FormatTimeKanguruh);
    form->addRow(CheckBoxStartzeitNullboot);
    form->addRow(QStringLiteral("Yardstick-Berechnung"), OeSVYS);
    for (QLineEdit* edit : {EditWfDauer, EditYSTNullboot})
        connect(edit, &QLineEdit::textEdited, this, &TZRGView::SettingsChange);
    // The zero boat's start is a time of day: a keystroke that makes it one no clock shows is taken back.
    connect(kangarooStart, &QLineEdit::textEdited, this, [this, kangarooStart] {
        if (!kangarooStart->RefuseTimeNoClockShows(m_racefile.ui(), true))
            SettingsChange();
    });
    connect(CheckBoxStartzeitNullboot, &QCheckBox::clicked, this, &TZRGView::SettingsChange);
    connect(OeSVYS, &QComboBox::activated, this, &TZRGView::OeSVYSClick);
    layout->addWidget(box);
    layout->addStretch(1);
    return page;
}

QWidget* TZRGView::CreateMemoPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* memos = new QTabWidget(page);
    MemoTop = new QPlainTextEdit;
    MemoButton = new QPlainTextEdit;
    memos->addTab(MemoTop, QStringLiteral("Memo Kopfzeile"));
    memos->addTab(MemoButton, QStringLiteral("Memo Fußzeile"));
    CheckBoxMemoL = new QCheckBox(QStringLiteral("Memo"), page);
    layout->addWidget(memos, 1);
    layout->addWidget(CheckBoxMemoL);
    connect(MemoTop, &QPlainTextEdit::textChanged, this, [this] { GlobalChange(MemoTop); });
    connect(MemoButton, &QPlainTextEdit::textChanged, this, [this] { GlobalChange(MemoButton); });
    connect(CheckBoxMemoL, &QCheckBox::clicked, this, &TZRGView::SettingsChange);
    return page;
}

// ---------------------------------------------------------------------------------------------------------
// Settings pages

namespace {

QComboBox* NewChoice(const QStringList& lines, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(lines);
    return box;
}

// Lays out a settings page in columns of titled groups, their controls one under the other, and pairs
// each check box and choice with the option it shows.
class SettingsPageBuilder {
public:
    using Boxes = QList<std::pair<QCheckBox*, bool ViewOptions::*>>;
    using Choices = QList<std::pair<QComboBox*, int ViewOptions::*>>;

    SettingsPageBuilder(QWidget* page, Boxes& boxes, Choices& choices, std::function<void()> changed)
        : m_columns(new QHBoxLayout(page)), m_boxes(boxes), m_choices(choices), m_changed(std::move(changed))
    {
    }

    QVBoxLayout* column() const { return m_column; }
    QGroupBox* group() const { return m_group; }

    void newColumn()
    {
        m_column = new QVBoxLayout;
        m_columns->addLayout(m_column);
    }
    QGroupBox* newGroup(const QString& title)
    {
        m_group = new QGroupBox(title);
        new QVBoxLayout(m_group);
        m_column->addWidget(m_group);
        return m_group;
    }
    // A check box; without `field` it belongs to no option (the window handles it itself). A click runs
    // `clicked` first, so the settings kept afterwards hold what it changed.
    void box(QCheckBox*& member, const QString& caption, bool ViewOptions::*field, int indent = 0,
             std::function<void()> clicked = {})
    {
        member = new QCheckBox(caption, m_group);
        if (indent > 0)
            member->setContentsMargins(indent, 0, 0, 0);
        m_group->layout()->addWidget(member);
        if (field)
            m_boxes.append({member, field});
        QObject::connect(member, &QCheckBox::clicked, m_group, [changed = m_changed, clicked = std::move(clicked)] {
            if (clicked)
                clicked();
            changed();
        });
    }
    void choice(QComboBox*& member, const QString& caption, const QStringList& lines, int ViewOptions::*field)
    {
        if (!caption.isEmpty())
            m_group->layout()->addWidget(new QLabel(caption, m_group));
        member = NewChoice(lines, m_group);
        m_group->layout()->addWidget(member);
        m_choices.append({member, field});
        QObject::connect(member, &QComboBox::activated, m_group, [changed = m_changed] { changed(); });
    }

private:
    QHBoxLayout* m_columns;
    QVBoxLayout* m_column = nullptr;
    QGroupBox* m_group = nullptr;
    Boxes& m_boxes;
    Choices& m_choices;
    std::function<void()> m_changed;
};

} // namespace

QWidget* TZRGView::CreateDatenfelderPage()
{
    auto* page = new QWidget;
    SettingsPageBuilder b(page, m_settingBoxes, m_settingChoices, [this] { SettingsChange(); });
    b.newColumn();
    b.newGroup(QStringLiteral("Allgemein"));
    b.box(CheckBoxLfdnr, QStringLiteral("Lfd-Nr."), &ViewOptions::lfdNr);
    b.box(CheckBoxStartnrL, QStringLiteral("Startnr."), &ViewOptions::startnr);
    b.box(CheckBoxnurSegelnr, QStringLiteral("nur Segelnr (ohne NAT)"), &ViewOptions::nurSegelnr);
    b.box(CheckBoxFlaggen, QStringLiteral("Flaggen"), &ViewOptions::flaggen);
    b.box(CheckBoxGruppenzuordnung, QStringLiteral("Gruppenzuordnung"), &ViewOptions::gruppenzuordnung);
    b.newGroup(QStringLiteral("Crew"));
    b.box(CheckBoxSteuermannL, QStringLiteral("Steuermann"), &ViewOptions::steuermann);
    b.box(CheckBoxOverwriteSteuermann, QStringLiteral("Steuermann ersetzen"), &ViewOptions::overwriteSteuermann, 16);
    b.box(CheckBoxEignerL, QStringLiteral("Eigner"), &ViewOptions::eigner);
    b.box(CheckBoxJahrgangL, QStringLiteral("Jahrgang"), &ViewOptions::jahrgang);
    b.box(CheckBoxAkkreditierung, QStringLiteral("Akkreditierung nat./ISAF"), &ViewOptions::akkreditierung);
    b.box(CheckBoxMail, QStringLiteral("eMail"), &ViewOptions::mail);
    b.box(CheckBoxMeldedatumL, QStringLiteral("Meldedatum"), &ViewOptions::meldedatum);
    b.box(CheckBoxTeilnahmen, QStringLiteral("Wettfahrten"), &ViewOptions::teilnahmen);
    b.box(CheckBoxHeimatL, QStringLiteral("Heimat"), &ViewOptions::heimat);
    b.box(CheckBoxMannschaftZ1, QStringLiteral("Vorschoter/Mannschaft"), &ViewOptions::mannschaftZ1, 0,
          [this] { CheckBoxMannschaftZ1Click(); });
    b.box(CheckBoxRNGPlatz, QStringLiteral("Ranglistenplatz"), &ViewOptions::rngPlatz);
    b.newGroup(QStringLiteral("Club"));
    b.box(CheckBoxClubKzL, QStringLiteral("Club"), &ViewOptions::clubKz);
    b.box(CheckBoxClubNrL, QStringLiteral("Club-Nr"), &ViewOptions::clubNr);
    b.box(CheckBoxClubnameL, QStringLiteral("Clubname (lang)"), &ViewOptions::clubname);
    b.newGroup(QStringLiteral("Schiff/Boot"));
    b.box(CheckBoxBootsklasseL, QStringLiteral("Bootsklasse"), &ViewOptions::bootsklasse);
    b.box(CheckBoxBootsnameL, QStringLiteral("Bootsname"), &ViewOptions::bootsname);
    b.box(CheckBoxLoa, QStringLiteral("Loa"), &ViewOptions::loa);
    b.box(CheckBoxUKW, QStringLiteral("UKW"), &ViewOptions::ukw);
    b.box(CheckBoxRumpffarbe, QStringLiteral("Schiffsfarbe"), &ViewOptions::rumpffarbe);
    b.box(CheckBoxamtlkz, QStringLiteral("Amtl Kennzeichen"), &ViewOptions::amtlKz);
    b.column()->addStretch(1);

    b.newColumn();
    b.newGroup(QStringLiteral("Meldegeld"));
    b.box(CheckBoxMeldegeldbezahlt, QStringLiteral("Bezahlt"), &ViewOptions::meldegeldBezahlt);
    b.box(CheckQXRechnung, QStringLiteral("QX Rechnung"), &ViewOptions::qxRechnung);
    b.box(CheckBoxKategorie, QStringLiteral("Kategorie"), &ViewOptions::kategorie);
    b.box(CheckBoxSegelanw, QStringLiteral("Segelanweisung"), &ViewOptions::segelanweisung);
    b.box(CheckBoxMeldegeldSumme, QStringLiteral("Summe Meldegeld"), &ViewOptions::meldegeldSumme);
    b.box(CheckBoxNachmeldung, QStringLiteral("Nachmeldung"), &ViewOptions::nachmeldung);
    b.box(CheckBoxMeldegeldfaellig, QStringLiteral("Fällig"), &ViewOptions::meldegeldFaellig);
    b.newGroup(QStringLiteral("Ab 2 Zeilen"));
    b.box(CheckBoxVorschoterL, QStringLiteral("Vorschoter/Mannschaft"), &ViewOptions::vorschoterL, 0,
          [this] { CheckBoxVorschoterLClick(); });
    b.box(CheckBoxAdresseL, QStringLiteral("Adresse"), &ViewOptions::adresse);
    b.box(CheckBoxTelL, QStringLiteral("Tel/Fax"), &ViewOptions::tel);
    b.box(CheckBoxTeamzuordnung, QStringLiteral("Teamzuordnung"), &ViewOptions::teamzuordnung);
    GroupBoxORC = b.newGroup(QStringLiteral("ORC "));
    b.box(CheckBoxORCREfNo, QStringLiteral("ReferenceNo"), &ViewOptions::orcRefNo);
    b.box(CheckBoxIMSRacer, QStringLiteral("ORCint Racer / Cruiser"), &ViewOptions::imsRacer);
    b.newGroup(QStringLiteral("Zusatzfelder (1-6)"));
    for (int i = 0; i < 6; ++i) {
        auto* edit = new QLineEdit(b.group());
        edit->setObjectName(QStringLiteral("EditFreiesfeld%1").arg(i + 1));
        b.group()->layout()->addWidget(edit);
        EditFreiesfeld.append(edit);
        connect(edit, &QLineEdit::textEdited, this, &TZRGView::SettingsChange);
    }
    b.column()->addStretch(1);

    b.newColumn();
    b.newGroup(QString());
    LabelHandicap = new QLabel(QStringLiteral("Handicap"), b.group());
    b.group()->layout()->addWidget(LabelHandicap);
    b.box(CheckBoxHandicapTCF, QStringLiteral("TCF"), &ViewOptions::handicapTCF);
    b.box(CheckBoxHandicapORC, QStringLiteral("ORC Club"), &ViewOptions::handicapORC);
    b.box(CheckBoxHandicapIMS, QStringLiteral("ORCint"), &ViewOptions::handicapIMS);
    b.box(CheckBoxHandicapBAZ, QStringLiteral("BAZ"), &ViewOptions::handicapBAZ);
    b.box(CheckBoxHandicapYSZ, QStringLiteral("Yardstick"), &ViewOptions::handicapYSZ);
    b.box(CheckBoxHandicapYSZOeSV, QStringLiteral("Yardstick-ÖSV"), &ViewOptions::handicapYSZOeSV);
    b.newGroup(QStringLiteral("Wettfahrt Daten"));
    b.box(CheckBoxPlatz, QStringLiteral("Platz"), &ViewOptions::platz);
    b.box(CheckBoxPunkte, QStringLiteral("Punkte"), &ViewOptions::punkte);
    b.box(PlPkt_vertical, QStringLiteral("untereinander"), &ViewOptions::plPktVertical);
    // The title is a label of its own: a class-only regatta hides it with the race times, not the group.
    b.newGroup(QString());
    LabelEinzelwettfahrten = new QLabel(QStringLiteral("Einzelwettfahrten:"), b.group());
    b.group()->layout()->addWidget(LabelEinzelwettfahrten);
    b.box(times_vertical, QStringLiteral("untereinander"), &ViewOptions::timesVertical);
    b.box(CheckBoxNormierung, QStringLiteral("BSVb Normierung"), &ViewOptions::normierung);
    SpinEditNormierung = new QSpinBox(b.group());
    SpinEditNormierung->setRange(1, 10);
    SpinEditNormierung->setValue(5);
    b.group()->layout()->addWidget(SpinEditNormierung);
    b.box(CheckBoxgesZeit, QStringLiteral("gesegelte Zeit"), &ViewOptions::gesZeit);
    b.box(CheckBoxberZeit, QStringLiteral("berechnete Zeit"), &ViewOptions::berZeit);
    b.box(CheckBoxFaktor, QStringLiteral("Handicap (je Wertungsart)"), &ViewOptions::faktor);
    GroupBoxORCint = b.newGroup(QStringLiteral("ORCint-Wettfahrten:"));
    b.box(CheckBoxImpwind, QStringLiteral("Impwind"), &ViewOptions::impwind);
    b.box(CheckBoxRacerCruiser, QStringLiteral("Racer/Cruiser"), &ViewOptions::racerCruiser);
    // Not kept by the settings: each window starts with "GPH".
    GPHorCDL = NewChoice({QStringLiteral("GPH"), QStringLiteral("CDL")}, b.group());
    GPHorCDL->setObjectName(QStringLiteral("GPHorCDL"));
    b.group()->layout()->addWidget(GPHorCDL);
    b.column()->addStretch(1);
    return page;
}

QWidget* TZRGView::CreateKopfFusszeilePage()
{
    auto* page = new QWidget;
    SettingsPageBuilder b(page, m_settingBoxes, m_settingChoices, [this] { SettingsChange(); });
    b.newColumn();
    b.newGroup(QString());
    b.box(CheckBoxClubadresse, QStringLiteral("Clubadresse"), &ViewOptions::clubadresse);
    b.box(CheckBoxSchiedsgericht, QStringLiteral("Schiedsgericht"), &ViewOptions::schiedsgericht);
    CheckBoxSchiedsgericht->hide();
    QStringList names;
    for (int i = 0; i < 5; ++i)
        names << ListNameText(i);
    b.choice(ComboBoxListenname, QStringLiteral("Listenname"), names, &ViewOptions::listenname);
    // The logo and font dialogs join the window later; their buttons stay disabled until then.
    ButtonLogos = new QPushButton(QStringLiteral("Logos"), b.group());
    ButtonLogos->setToolTip(QStringLiteral("Logos"));
    ButtonLogos->setEnabled(false);
    b.group()->layout()->addWidget(ButtonLogos);
    connect(ButtonLogos, &QPushButton::clicked, this, [this] {
        if (LogosDialog)
            LogosDialog();
    });
    b.box(CheckBoxLogorechts, QStringLiteral("Logo rechts"), &ViewOptions::logoRechts);
    b.box(CheckBoxLogoLinks, QStringLiteral("Logo links"), &ViewOptions::logoLinks);
    b.box(CheckBoxLogooben, QStringLiteral("Logo oben"), &ViewOptions::logoOben);
    b.box(CheckBoxlogounten, QStringLiteral("Logo unten"), &ViewOptions::logoUnten);
    b.box(CheckBoxQX, QStringLiteral("Logo Ostrel Regatta"), &ViewOptions::logoQX, 0, [this] { CheckBoxQXClick(); });
    b.newGroup(QStringLiteral("Gitter/Rahmen/Schrift"));
    b.box(CheckBoxGitter, QStringLiteral("Gitterrahmen / -linien"), &ViewOptions::gitter);
    b.box(CheckBoxLiniePlatz, QStringLiteral("Linien bei Platz"), &ViewOptions::liniePlatz, 0,
          [this] { CheckBoxLiniePlatzClick(); });
    SpinEditLinieAb = new QSpinBox(b.group());
    SpinEditLinieAb->setRange(1, 99);
    SpinEditLinieAb->setValue(10);
    SpinEditLinieAb->setEnabled(false);
    b.group()->layout()->addWidget(SpinEditLinieAb);
    connect(SpinEditLinieAb, &QSpinBox::valueChanged, this, &TZRGView::SettingsChange);
    ButtonSchriftart = new QPushButton(QStringLiteral("Schrift: Default"), b.group());
    ButtonSchriftart->setEnabled(false);
    b.group()->layout()->addWidget(ButtonSchriftart);
    connect(ButtonSchriftart, &QPushButton::clicked, this, [this] {
        if (!FontDialog)
            return;
        QString name = ButtonSchriftart->text() == u"Schrift: Default" ? m_kept.schriftart : ButtonSchriftart->text();
        if (FontDialog(name)) {
            ButtonSchriftart->setText(name);
            SettingsChange();
        }
    });
    b.choice(ComboBoxGross, QStringLiteral("Grosse Schrift:"), FontSizeChoices(), &ViewOptions::grGross);
    b.choice(ComboBoxNormal, QStringLiteral("Normale Schrift:"), FontSizeChoices(), &ViewOptions::grNormal);
    b.choice(ComboBoxKlein, QString(), FontSizeChoices(), &ViewOptions::grKlein);
    b.newGroup(QStringLiteral("Farben der Zeilen:"));
    const QStringList colours = {
        QStringLiteral("Black"), QStringLiteral("Maroon"), QStringLiteral("Green"), QStringLiteral("Olive"),
        QStringLiteral("Navy"), QStringLiteral("Purple"), QStringLiteral("Teal"), QStringLiteral("Gray"),
        QStringLiteral("Silver"), QStringLiteral("Red"), QStringLiteral("Lime"), QStringLiteral("Yellow"),
        QStringLiteral("Blue"), QStringLiteral("Fuchsia"), QStringLiteral("Aqua"), QStringLiteral("White")};
    b.choice(ColorBox1, QStringLiteral("Zeile 1,3,5..."), colours, &ViewOptions::color1);
    b.choice(ColorBox2, QStringLiteral("Zeile 2,4,6..."), colours, &ViewOptions::color2);
    b.column()->addStretch(1);

    b.newColumn();
    b.newGroup(QStringLiteral("Protokoll"));
    b.box(CheckBoxStartzeit, QStringLiteral("Start"), &ViewOptions::protoStart);
    b.box(CheckBoxErster, QStringLiteral("Zielzeit (Erster)"), &ViewOptions::protoErster);
    b.box(CheckBoxLetzter, QStringLiteral("Zielzeit (Letzter)"), &ViewOptions::protoLetzter);
    b.box(CheckBoxBahnlaenge, QStringLiteral("Bahnlänge"), &ViewOptions::protoBahnlaenge);
    b.box(CheckBoxWindrichtung, QStringLiteral("Windrichtung"), &ViewOptions::protoWindrichtung);
    b.box(CheckBoxStaerke, QStringLiteral("Windstärke"), &ViewOptions::protoStaerke);
    b.box(CheckBoxWetter, QStringLiteral("Wetter"), &ViewOptions::protoWetter);
    b.newGroup(QStringLiteral("Meta Tags"));
    b.group()->layout()->addWidget(new QLabel(QStringLiteral("Schriftzeichen charset"), b.group()));
    Editcharset = new QLineEdit(QStringLiteral("ISO-8859-1"), b.group());
    b.group()->layout()->addWidget(Editcharset);
    m_settingEdits.append({Editcharset, &ViewOptions::charset});
    connect(Editcharset, &QLineEdit::textEdited, this, &TZRGView::SettingsChange);
    b.newGroup(QStringLiteral("Sonderzeichen"));
    b.choice(RadioGroupSonderzeichen, QString(),
           {QStringLiteral("ASCII-konformen Umwandlung, z.B. ö=ouml; ... ä=auml;"),
            QStringLiteral("originale Darstellung von öäüÖÄÜß")},
           &ViewOptions::sonderzeichen);
    b.newGroup(QStringLiteral("Ausrichtung Drucker"));
    b.choice(RadioGroupAusrichtung, QString(), {QStringLiteral("Hochformat"), QStringLiteral("Querformat")},
           &ViewOptions::ausrichtung);
    b.newGroup(QStringLiteral("Seitenumbruch"));
    b.choice(RadioGroupSeitenumbruch, QString(),
           {QStringLiteral("kein Seitenumbruch"), QStringLiteral("nach jeder Gruppe")}, &ViewOptions::seitenumbruch);
    b.column()->addStretch(1);
    return page;
}

// Every change on a settings page is kept at once, in the race file and in the list type's profile.
void TZRGView::SettingsChange()
{
    if (m_filling)
        return;
    SaveViewSettings(CurrentProfile());
}

QString TZRGView::CurrentProfile() const
{
    return ViewProfileName(m_selection.listType);
}

void TZRGView::UpdateCommandStates()
{
    ActionHilfe->setEnabled(bool(ShowHelpPage));
    ActionLan->setEnabled(bool(LanguageDialog));
    ButtonLogos->setEnabled(bool(LogosDialog));
    ButtonSchriftart->setEnabled(bool(FontDialog));
    ActionSenttoRO->setEnabled(true);
    ActionSendtoOeSV->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle

bool TZRGView::event(QEvent* e)
{
    // Back from its own dialog or message box the window keeps its page and the choices just made.
    if (e->type() == QEvent::WindowActivate && !m_activationWatch->ReturnFromOwnDialog())
        FormActivate();
    else if (e->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(e);
}

void TZRGView::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    // The button goes, not the action: a hidden action is a disabled one, which a button shows greyed.
    SpeedButtonSenttoRO->setVisible(ReadViewPageSwitches(m_racefile).raceOffice);
    ComboBoxSortMeldungenEnter();
}

void TZRGView::closeEvent(QCloseEvent* e)
{
    FormDeactivate();
    SaveFormPlacement(this);
    QWidget::closeEvent(e);
}

bool TZRGView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == EditWfs && e->type() == QEvent::MouseButtonDblClick) {
        SpeedButtonWfsClick();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TZRGView::FormActivate()
{
    SelectedClasses() = m_store.SelectedClasses();
    LoadViewSettings();
    {
        const QSignalBlocker blocker(SpinEditstreicher);
        SpinEditstreicher->setRange(0, qMax(0, m_racefile.i_AnzWf));
    }
    PageControlView->setCurrentWidget(TabSheetView);
    aktualisiereScollBoxLeft();
    ComboBoxWettfahrtEnter();
    // Races added meanwhile join the kangaroo choice; the race chosen there stays chosen.
    ComboBoxWfSpezialEnter();
    const ViewPageSwitches switches = ReadViewPageSwitches(m_racefile);
    for (QWidget* orc : std::initializer_list<QWidget*>{GroupBoxORC, GroupBoxORCint, CheckBoxFaktor})
        orc->setVisible(switches.orcFunctions);
    RunListHandling();
    ApplySelectedClasses();
    ComboBoxSortMeldungenEnter();
    CheckBoxTeilnahmen->setVisible(switches.teilnahmen); // unticked by the load when hidden
    for (QWidget* times : std::initializer_list<QWidget*>{CheckBoxberZeit, CheckBoxgesZeit, times_vertical,
                                                          LabelEinzelwettfahrten})
        times->setVisible(switches.raceTimes);
    {
        const QSignalBlocker blocker(ComboBoxSortMeldungen);
        const int sort = m_store.ProfileSortIndex(m_selection.listType);
        if (sort < ComboBoxSortMeldungen->count())
            ComboBoxSortMeldungen->setCurrentIndex(sort);
        ComboBoxSortMeldungenChange();
    }
    {
        m_filling = true;
        MemoTop->setPlainText(ReadMemoLines(m_racefile, QStringLiteral("memoTop")).join(u'\n'));
        MemoButton->setPlainText(ReadMemoLines(m_racefile, QStringLiteral("memoBottom")).join(u'\n'));
        m_filling = false;
    }
    SpeedButtonSendtoOeSV->setVisible(switches.federation);
    TabSheetGruppensegelnShow();
    PageControlSelect->setTabVisible(PageControlSelect->indexOf(TabSheetSpezial), switches.kangaroo);
    SetCheckBoxHeights();
}

// The rows stay as close as the list font's lines, whatever font size the window was given.
void TZRGView::SetCheckBoxHeights()
{
    const int text = fontMetrics().size(Qt::TextSingleLine, QStringLiteral("GER 499")).height();
    // Never lower than the tick box itself, so every box stays whole and clickable.
    const int height = qMax(text, style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setFixedHeight(height);
}

void TZRGView::FormDeactivate()
{
    m_store.StoreSelectedClasses(SelectedClasses());
    SaveViewSettings(CurrentProfile());
}

// The profile to read comes from the one saved last, so the list type shown is that profile's.
void TZRGView::LoadViewSettings()
{
    ComboBoxWettfahrtEnter();
    ViewOptions o = CurrentOptions();
    ViewSettingsVisibility shown;
    try {
        shown = m_store.Load(o);
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(e.message());
        return;
    }
    m_kept = o;
    m_filling = true;
    QList<QWidget*> controls = {ComboBoxWettfahrt, EditWfs, SpinEditstreicher, CheckBoxvorgezogeneWertung,
                                ComboBoxSortMeldungen, ComboBoxFilterWertung, CheckListBoxgruppen, EditWfDauer,
                                TimeStartzeitKaenguruh, EditYSTNullboot, CheckBoxStartzeitNullboot, CheckBoxMemoL,
                                SpinEditLinieAb, SpinEditNormierung};
    for (const auto& [box, field] : m_settingBoxes)
        controls.append(box);
    for (const auto& [choice, field] : m_settingChoices)
        controls.append(choice);
    for (const auto& [edit, field] : m_settingEdits)
        controls.append(edit);
    controls.append(QList<QWidget*>(EditFreiesfeld.begin(), EditFreiesfeld.end()));
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* control : controls)
        blockers.push_back(std::make_unique<QSignalBlocker>(control));

    auto setChoice = [](QComboBox* box, int index) {
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : (index < 0 ? -1 : 0));
    };
    setChoice(ComboBoxWettfahrt, o.race - 1);
    EditWfs->setText(o.raceSet);
    SpinEditstreicher->setRange(0, qMax(0, m_racefile.i_AnzWf));
    SpinEditstreicher->setValue(o.discards);

    m_selection.listType = o.listType;
    m_selection.entryMode = o.entryMode;
    CheckBoxvorgezogeneWertung->setChecked(o.vorgezogeneWertung);
    RefillKeepingChoice(ComboBoxSortMeldungen, SortChoices(ListSelectionSwitches::Read(m_racefile)), 0);
    setChoice(ComboBoxSortMeldungen, o.sortIndex);
    SortIndex = ComboBoxSortMeldungen->currentIndex();
    SortKey = ComboBoxSortMeldungen->currentText();
    ComboBoxFilterWertungEnter();
    setChoice(ComboBoxFilterWertung, o.filterIndex);
    for (int g = 0; g < CheckListBoxgruppen->count() && g < o.groupLines.size(); ++g)
        CheckListBoxgruppen->item(g)->setCheckState(o.groupLines.at(g).checked ? Qt::Checked : Qt::Unchecked);

    EditWfDauer->setText(o.wfDauer);
    TimeStartzeitKaenguruh->setText(o.startzeitKaenguruh);
    EditYSTNullboot->setText(o.ystNullboot);
    CheckBoxStartzeitNullboot->setChecked(o.startzeitNullbootBelassen);
    CheckBoxMemoL->setChecked(o.memo);
    for (const auto& [box, field] : m_settingBoxes)
        box->setChecked(o.*field);
    for (const auto& [choice, field] : m_settingChoices)
        setChoice(choice, o.*field);
    for (const auto& [edit, field] : m_settingEdits)
        edit->setText(o.*field);
    for (int i = 0; i < EditFreiesfeld.size() && i < o.freiesFeld.size(); ++i)
        EditFreiesfeld[i]->setText(o.freiesFeld.at(i));
    SpinEditLinieAb->setValue(o.linieAbWert);
    SpinEditLinieAb->setEnabled(o.liniePlatz);
    SpinEditNormierung->setValue(o.normierungWert);
    ButtonSchriftart->setText(o.schriftart);
    {
        const QSignalBlocker fleetsBlocker(SpinEditAntGruppen);
        TabSheetGruppensegelnShow();
        // A stored group that no longer exists leaves its fleet unchosen rather than naming another group.
        for (int k = 0; k < o.gsBox.size() && k < ComboBoxGruppe.size(); ++k)
            ComboBoxGruppe[k]->setCurrentIndex(o.gsBox.at(k) < ComboBoxGruppe[k]->count() ? o.gsBox.at(k) : -1);
        setChoice(RadioGroupListe, o.gsListe);
        setChoice(RadioGroupEinteilung, o.gsRichtung);
        SpinEditAntGruppen->setValue(o.gsAnz);
        SpinEditAntGruppenEnter();
        RadioGroupListeExit();
    }

    CheckBoxJahrgangL->setVisible(shown.jahrgang);
    CheckBoxVorschoterL->setVisible(shown.vorschoter);
    CheckBoxMannschaftZ1->setVisible(shown.vorschoter);
    CheckBoxHandicapORC->setVisible(shown.handicapORC);
    CheckBoxHandicapIMS->setVisible(shown.handicapIMS);
    CheckBoxHandicapYSZ->setVisible(shown.handicapYSZ);
    CheckBoxHandicapYSZOeSV->setVisible(shown.handicapYSZOeSV);
    CheckBoxHandicapTCF->setVisible(shown.handicapTCF);
    CheckBoxHandicapBAZ->setVisible(shown.handicapBAZ);
    LabelHandicap->setVisible(shown.labelHandicap);
    GPHorCDL->setVisible(shown.gphOrCdl);
    m_filling = false;
}

void TZRGView::SaveViewSettings(const QString& profile)
{
    try {
        m_store.Save(CurrentOptions(), profile);
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(e.message());
    }
}

// ---------------------------------------------------------------------------------------------------------
// List and group selection

void TZRGView::aktualisiereScollBoxLeft()
{
    UpdateListEnabling(m_selection, ListSelectionSwitches::Read(m_racefile));
    ShowSelection();
}

void TZRGView::RunListHandling()
{
    ChooseListType(m_selection, ListSelectionSwitches::Read(m_racefile));
    ShowSelection();
}

void TZRGView::CheckListBoxlistenClick(int row)
{
    PreviousListIndex() = m_selection.listType < 0 ? 0 : m_selection.listType;
    m_selection.listType = row;
    RunListHandling();
}

void TZRGView::CheckListBoxMeldungenClick(int row)
{
    m_selection.entryMode = row;
    ChooseEntryMode(m_selection, ListSelectionSwitches::Read(m_racefile));
    ShowSelection();
}

// Shows the selection state in the controls and does what the handling asked for.
void TZRGView::ShowSelection()
{
    ListSelectionState& s = m_selection;
    {
        const QSignalBlocker a(CheckListBoxlisten), b(CheckListBoxMeldungen);
        for (int i = 0; i < ListTypeCount; ++i) {
            QListWidgetItem* item = CheckListBoxlisten->item(i);
            SetItemEnabled(item, s.listEnabled[i]);
            item->setCheckState(s.listTicked[i] ? Qt::Checked : Qt::Unchecked);
        }
        if (s.listType >= 0)
            CheckListBoxlisten->setCurrentRow(s.listType);
        for (int i = 0; i < EntryModeCount; ++i) {
            QListWidgetItem* item = CheckListBoxMeldungen->item(i);
            SetItemEnabled(item, s.modeEnabled[i]);
            item->setCheckState(s.modeTicked[i] ? Qt::Checked : Qt::Unchecked);
        }
        CheckListBoxMeldungen->item(0)->setText(s.firstModeCaption);
        if (s.entryMode >= 0)
            CheckListBoxMeldungen->setCurrentRow(s.entryMode);
    }
    PanelSortierung->setVisible(s.sortPanel);
    PanelWettfahrt->setVisible(s.racePanel);
    ComboBoxWettfahrt->setVisible(s.raceChoice);
    EditWfs->setVisible(s.raceSet);
    LabelStreicher->setVisible(s.discards);
    SpinEditstreicher->setVisible(s.discards);
    CheckBoxvorgezogeneWertung->setVisible(s.vorgezogeneWertung);
    PanelUnterschriftenListe->setVisible(s.signaturePanel);
    LabelMeldungen->setVisible(s.entryModeList);
    CheckListBoxMeldungen->setVisible(s.entryModeList);
    GruppenBox->setVisible(s.groupBox);
    if (!s.caption.isEmpty())
        setWindowTitle(s.caption);
    if (s.chooseFirstSort && ComboBoxSortMeldungen->currentIndex() < 0 && ComboBoxSortMeldungen->count() > 0)
        ComboBoxSortMeldungen->setCurrentIndex(0);
    if (s.refillGroupList)
        FillGroupList();
    if (s.chooseFirstGroup && CheckListBoxgruppen->currentRow() < 0 && CheckListBoxgruppen->count() > 0)
        CheckListBoxgruppen->setCurrentRow(0);
    if (s.tickHandicapORCint && !CheckBoxHandicapIMS->isChecked())
        CheckBoxHandicapIMS->setChecked(true);
    s.refillGroupList = s.chooseFirstGroup = s.chooseFirstSort = s.tickHandicapORCint = false;
}

void TZRGView::ComboBoxFilterWertungEnter()
{
    RefillKeepingChoice(ComboBoxFilterWertung, FilterChoices(ListSelectionSwitches::Read(m_racefile)), 0);
}

void TZRGView::ComboBoxWettfahrtEnter()
{
    RefillKeepingChoice(ComboBoxWettfahrt, RaceChoiceLines(m_racefile), 0);
}

void TZRGView::ComboBoxWfSpezialEnter()
{
    RefillKeepingChoice(ComboBoxWfSpezial, RaceChoiceLines(m_racefile), 0);
}

void TZRGView::ComboBoxSortMeldungenEnter()
{
    RefillKeepingChoice(ComboBoxSortMeldungen, SortChoices(ListSelectionSwitches::Read(m_racefile)), 0);
    SortIndex = ComboBoxSortMeldungen->currentIndex();
    SortKey = ComboBoxSortMeldungen->currentText();
}

void TZRGView::ComboBoxSortMeldungenChange()
{
    SortIndex = ComboBoxSortMeldungen->currentIndex();
    SortKey = ComboBoxSortMeldungen->currentText();
}

void TZRGView::FillGroupList()
{
    if (ComboBoxFilterWertung->currentIndex() < 0)
        ComboBoxFilterWertungEnter();
    const GroupListArguments args = GroupListArgumentsFor(m_selection, ComboBoxFilterWertung->currentText(),
                                                          ComboBoxWettfahrt->currentIndex() + 1, EditWfs->text());
    Gruppenliste->GetWertungsgruppenListe(args.races, args.wildcard, false, args.sortKey, args.idx1, 0);
    const QSignalBlocker blocker(CheckListBoxgruppen);
    CheckListBoxgruppen->clear();
    for (int i = 0; i < Gruppenliste->anzahl(); ++i) {
        const QString line = GroupLineText(m_racefile, Gruppenliste->id(i));
        // The ID is carried with the line but never shown.
        auto* item = new QListWidgetItem(line.mid(line.indexOf(u';') + 1), CheckListBoxgruppen);
        item->setData(Qt::UserRole, line);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ApplySelectedClasses();
}

void TZRGView::ApplySelectedClasses()
{
    const QSignalBlocker blocker(CheckListBoxgruppen);
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i) {
        QListWidgetItem* item = CheckListBoxgruppen->item(i);
        const QString id = LineID(item->data(Qt::UserRole).toString());
        if (id.isEmpty())
            continue;
        item->setCheckState(ContainsSelectedClass(SelectedClasses(), id) ? Qt::Checked : Qt::Unchecked);
    }
}

void TZRGView::CheckListBoxgruppenClick(QListWidgetItem* item)
{
    if (!item)
        return;
    CheckListBoxgruppen->setCurrentItem(item);
    const QString id = LineID(item->data(Qt::UserRole).toString());
    if (id.isEmpty())
        return;
    SelectedClasses() = item->checkState() == Qt::Checked ? AddSelectedClass(SelectedClasses(), id)
                                                          : RemoveSelectedClass(SelectedClasses(), id);
}

void TZRGView::ButtonAlleGruppenClick()
{
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i)
        CheckListBoxgruppen->item(i)->setCheckState(Qt::Checked);
    if (CheckListBoxgruppen->count() > 0)
        CheckListBoxgruppen->setCurrentRow(0);
}

void TZRGView::ButtonkeineGruppenClick()
{
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i)
        CheckListBoxgruppen->item(i)->setCheckState(Qt::Unchecked);
    if (CheckListBoxgruppen->count() > 0)
        CheckListBoxgruppen->setCurrentRow(0);
}

void TZRGView::SpeedButtonWfsClick()
{
    try {
        QPointer<TZRGSelectWfs> form;
        TZRGSelectWfs* dialog = FindOrCreateForm(form, m_racefile);
        dialog->setParent(this, dialog->windowFlags());
        if (ShowHelpPage)
            dialog->SetShowHelpPage(ShowHelpPage);
        dialog->wf_str = EditWfs->text();
        RunSelectWfsDialog(*dialog);
        EditWfs->setText(dialog->wf_str);
        delete dialog;
    } catch (const std::exception& e) {
        m_racefile.ui().ErrorBox(QStringLiteral("Create Select Wf:") + QString::fromUtf8(e.what()));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Pages and memos

void TZRGView::PageControlViewChange()
{
    const ViewPageSwitches switches = ReadViewPageSwitches(m_racefile);
    PageControlView->setTabVisible(PageControlView->indexOf(TabSheetGruppensegeln), switches.gruppensegeln);
    SpinEditAntGruppenEnter();
    CheckBoxNormierung->setVisible(switches.normierung);
    SpinEditNormierung->setVisible(switches.normierung);
    // Hidden, the box could not be unticked, and its column would stay in the lists unseen.
    if (!switches.normierung)
        CheckBoxNormierung->setChecked(false);
    LabelSort->setText(QStringLiteral("Sort:  ") + ComboBoxSortMeldungen->currentText());
}

void TZRGView::TabSheetSpezialShow()
{
    const bool federation = ReadViewPageSwitches(m_racefile).federation;
    OeSVYS->setVisible(federation);
    if (!federation)
        FormatTimeKanguruh->setCurrentIndex(0);
}

void TZRGView::CheckBoxVorschoterLClick()
{
    if (CheckBoxVorschoterL->isChecked())
        CheckBoxMannschaftZ1->setChecked(false);
}

void TZRGView::CheckBoxMannschaftZ1Click()
{
    if (CheckBoxMannschaftZ1->isChecked())
        CheckBoxVorschoterL->setChecked(false);
}

void TZRGView::CheckBoxLiniePlatzClick()
{
    SpinEditLinieAb->setEnabled(CheckBoxLiniePlatz->isChecked());
}

void TZRGView::CheckBoxQXClick()
{
    if (!CheckBoxQX->isChecked())
        m_racefile.ui().InfoBox(QStringLiteral("Bitte unterstütz mit dem Banner unsere Arbeit.\n\nDanke Dein Ostrel Regatta Team"));
}

void TZRGView::GlobalChange(QPlainTextEdit* memo)
{
    if (m_filling)
        return;
    WriteMemoLines(m_racefile, memo == MemoTop ? QStringLiteral("memoTop") : QStringLiteral("memoBottom"),
                   MemoTextLines(memo->toPlainText()));
}

void TZRGView::SpinEditWfSpezialChange()
{
    m_store.StoreDiscards(SpinEditstreicher->value());
}

// ---------------------------------------------------------------------------------------------------------
// Generating and showing

ViewOptions TZRGView::CurrentOptions() const
{
    ViewOptions o;
    o.listType = m_selection.listType < 0 ? ListMeldeliste : m_selection.listType;
    o.entryMode = m_selection.entryMode < 0 ? ModeAlleMeldungen : m_selection.entryMode;
    o.haftung = CheckBoxHaftung->isChecked();
    o.sortIndex = SortIndex;
    o.sortKey = SortKey;
    o.race = ComboBoxWettfahrt->currentIndex() + 1;
    o.raceChoiceVisible = m_selection.raceChoice;
    o.raceSet = EditWfs->text();
    o.vorgezogeneWertung = CheckBoxvorgezogeneWertung->isChecked();
    o.discards = SpinEditstreicher->value();
    o.filterWertung = ComboBoxFilterWertung->currentText();
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i) {
        const QListWidgetItem* item = CheckListBoxgruppen->item(i);
        const QString line = item->data(Qt::UserRole).toString();
        o.groupLines.append({LineID(line), line, item->checkState() == Qt::Checked});
    }
    o.kaenguruh = Kaenguruh;
    o.pressePrint = PressePrint;
    o.wfDauer = EditWfDauer->text();
    o.kaenguruhRace = ComboBoxWfSpezial->currentIndex() + 1;
    o.startzeitKaenguruh = TimeStartzeitKaenguruh->text();
    o.ystNullboot = EditYSTNullboot->text();
    o.formatTimeKanguruh = FormatTimeKanguruh->currentIndex();
    o.startzeitNullbootBelassen = CheckBoxStartzeitNullboot->isChecked();
    o.oesvYS = OeSVYS->currentIndex();
    o.memo = CheckBoxMemoL->isChecked();
    o.memoTop = ReadMemoLines(m_racefile, QStringLiteral("memoTop"));
    o.memoBottom = ReadMemoLines(m_racefile, QStringLiteral("memoBottom"));
    o.filterIndex = ComboBoxFilterWertung->currentIndex();
    for (const auto& [box, field] : m_settingBoxes)
        o.*field = box->isChecked();
    for (const auto& [choice, field] : m_settingChoices)
        o.*field = choice->currentIndex();
    for (const auto& [edit, field] : m_settingEdits)
        o.*field = edit->text();
    for (int i = 0; i < EditFreiesfeld.size() && i < o.freiesFeld.size(); ++i)
        o.freiesFeld[i] = EditFreiesfeld.at(i)->text();
    o.linieAbWert = SpinEditLinieAb->value();
    o.normierungWert = SpinEditNormierung->value();
    o.gphOrCdl = GPHorCDL->currentIndex();
    // The caption stands for the stored font until the first load.
    o.schriftart = ButtonSchriftart->text() == u"Schrift: Default" ? m_kept.schriftart : ButtonSchriftart->text();
    for (int k = 0; k < o.gsBox.size() && k < ComboBoxGruppe.size(); ++k)
        o.gsBox[k] = ComboBoxGruppe.at(k)->currentIndex();
    o.gsListe = RadioGroupListe->currentIndex();
    o.gsRichtung = RadioGroupEinteilung->currentIndex();
    o.gsAnz = SpinEditAntGruppen->value();
    return o;
}

// Generates the list in HTML and writes its page; false when there is no page to show.
bool TZRGView::GenerateAndShow(int listType)
{
    ViewOptions options = CurrentOptions();
    options.listType = listType;
    const GeneratedList list = GenerateList(options, m_racefile, ListOutput::Html);
    if (!list.available) {
        m_racefile.ui().InfoBox(NoListWriterMessage(listType));
        return false;
    }
    // A writer that refused (and said why) leaves no page.
    if (list.pageFileName.isEmpty())
        return false;
    htmlDateiName = SaveGeneratedPage(list, m_racefile.s_programpath);
    if (!list.entryIDs.isEmpty() || listType == ListMeldeliste)
        MeldelisteIDs = list.entryIDs;
    if (list.hasSeriesResult) {
        gerg = list.gerg;
        gdata = list.gdata;
    }
    return true;
}

void TZRGView::ShowGeneratedFile()
{
    if (htmlDateiName.isEmpty())
        return;
    m_browser->Navigate(htmlDateiName);
    WaitForBrowser();
}

void TZRGView::WaitForBrowser()
{
    if (!BrowserReady())
        m_racefile.ui().ErrorBox(kMsgBrowserTimeout.arg(htmlDateiName));
}

bool TZRGView::BrowserReady()
{
    // Clicks are still handled while the page loads; the hourglass says the page is on its way.
    QWidget* view = m_browser->widget();
    view->setCursor(Qt::WaitCursor);
    const bool ready = m_browser->WaitReady(BrowserTimeoutMilliseconds);
    view->unsetCursor();
    return ready;
}

void TZRGView::ActionRefreshExecute()
{
    SaveViewSettings(CurrentProfile());
    FillGroupList();
    Kaenguruh = false;
    PressePrint = false;
    bool show = true;
    if (PageControlSelect->currentWidget() == TabSheetSpezial) {
        PageControlView->setCurrentWidget(TabSheetView);
        Kaenguruh = true;
        if (KangarooDataComplete(CurrentOptions(), ComboBoxWfSpezial->currentIndex() >= 0)) {
            try {
                show = GenerateAndShow(ListMeldeliste);
            } catch (const EZrgError& e) {
                m_racefile.ui().ErrorBox(kMsgAnsichtenFehler + u'\n' + e.message());
            }
        } else {
            m_racefile.ui().InfoBox(kMsgKanguru);
        }
    } else {
        PageControlView->setCurrentWidget(TabSheetView);
        if (m_selection.listType < 0) {
            m_selection.listType = ListMeldeliste;
            RunListHandling();
        }
        try {
            show = GenerateAndShow(m_selection.listType);
        } catch (const EZrgError& e) {
            m_racefile.ui().ErrorBox(kMsgAnsichtenFehler + u'\n' + e.message());
        }
    }
    if (show)
        ShowGeneratedFile();
    FillGroupList();
    ComboBoxSortMeldungenEnter();
}

void TZRGView::ActionDruckenExecute()
{
    if (m_selection.listType == ListScratchSheets) {
        PrintScratchSheets();
        return;
    }
    if (!htmlDateiName.isEmpty() && QFileInfo::exists(htmlDateiName))
        m_browser->PrintPreview(BrowserTimeoutMilliseconds);
}

void TZRGView::PrintScratchSheets()
{
    try {
        QFile page(htmlDateiName);
        if (htmlDateiName.isEmpty() || !page.open(QIODevice::ReadOnly))
            throw EZrgError(QStringLiteral("Die Seite \"%1\" kann nicht gelesen werden.").arg(htmlDateiName));
        const QList<QByteArray> pieces = ScratchSheetPieces(page.readAll());
        page.close();
        QStringList names;
        for (int k = 1; k <= pieces.size(); ++k) {
            const QString name = ScratchSheetPieceName(htmlDateiName, k);
            QSaveFile out(name);
            if (!out.open(QIODevice::WriteOnly) || out.write(pieces[k - 1]) != pieces[k - 1].size() || !out.commit())
                throw EFileWriteError(name, out.errorString());
            names.append(name);
        }
        m_browser->PageSetup();
        for (const QString& name : names) {
            m_browser->Navigate(name);
            if (!BrowserReady())
                throw EZrgError(kMsgBrowserTimeout.arg(name));
            m_browser->Print(BrowserTimeoutMilliseconds);
        }
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(kMsgScratchSheets + u'\n' + e.message());
    }
    ActionRefreshExecute();
}

void TZRGView::ActionhtmlExecute()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Kind::SaveAs;
    request.title = QStringLiteral("Save to");
    request.folder = m_racefile.s_programpath;
    request.filter = QStringLiteral("WEB; html (*.html)");
    request.defaultSuffix = QStringLiteral("html");
    const QString target = FileDialogs().ChooseFile(request);
    if (target.isEmpty())
        return;
    if (htmlDateiName.isEmpty()) {
        m_racefile.ui().ErrorBox(QStringLiteral("Es wurde noch keine Liste erzeugt."));
        return;
    }
    const ViewOptions options = CurrentOptions();
    LogoChoice logos;
    logos.oben = options.logoOben;
    logos.unten = options.logoUnten;
    logos.links = options.logoLinks;
    logos.rechts = options.logoRechts;
    const SaveAsHtmlResult result = SavePageAs(htmlDateiName, target, logos, m_racefile.SettingsFileName());
    if (!result.savedPage.isEmpty())
        m_racefile.ui().InfoBox(SaveAsHtmlNote(result, m_racefile.s_programpath));
    if (!result.failures.isEmpty())
        m_racefile.ui().ErrorBox(result.failures.join(u'\n'));
}

void TZRGView::ActioncsvExecute()
{
    PageControlView->setCurrentWidget(TabSheetView);
    if (PageControlSelect->currentWidget() == TabSheetSpezial) {
        m_racefile.ui().InfoBox(kMsgCsvSpecial);
        return;
    }
    if (m_selection.listType < 0 || m_selection.listType == ListTeamErgebnis) {
        m_selection.listType = ListMeldeliste;
        RunListHandling();
    }
    try {
        const GeneratedList list = GenerateList(CurrentOptions(), m_racefile, ListOutput::Csv);
        if (!list.available) {
            m_racefile.ui().InfoBox(NoListWriterMessage(m_selection.listType));
            return;
        }
        // A writer that refused has said why; there is nothing to write.
        if (list.csvLines.isEmpty())
            return;
        TFileDialogRequest request;
        request.kind = TFileDialogRequest::Kind::SaveAs;
        request.title = QStringLiteral("CSV-Export");
        // Beside the regatta's own file, where the officer looks for what belongs to it.
        request.folder = QFileInfo(m_racefile.s_filename).absolutePath();
        request.filter = QStringLiteral("CSV-Export (*.csv)");
        request.defaultSuffix = QStringLiteral("csv");
        const QString target = FileDialogs().ChooseFile(request);
        if (target.isEmpty())
            return;
        if (QFileInfo::exists(target) &&
            !m_racefile.ui().QuestionYesNo(QStringLiteral("Overwrite existing file:\n") + target))
            return;
        SaveCsvFile(list, target);
        m_racefile.ui().InfoBox(QStringLiteral("Export erfolgreich:") + u'\n' + QDir::toNativeSeparators(target));
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(kMsgCsvFehler + u'\n' + e.message());
    }
}

void TZRGView::ActionLanExecute()
{
    if (!LanguageDialog)
        return;
    const int chosen = LanguageDialog(m_store.ListLanguageIndex(), FormFontSize(this));
    try {
        m_store.StoreListLanguageIndex(chosen);
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(e.message());
    }
}

void TZRGView::ActionHilfeExecute()
{
    if (ShowHelpPage)
        ShowHelpPage(QStringLiteral("view.htm"));
}

int TZRGView::MaxCrewIndex()
{
    return ::MaxCrewIndex(m_racefile, *Meldeliste);
}
