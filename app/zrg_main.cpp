#include "app/zrg_main.h"

#include "app/entrywindows.h"
#include "app/shellwindows.h"
#include "app/zrg_shelldialogs.h"
#include "app/federationyardsticks.h"
#include "app/mainwindowstate.h"
#include "app/zrg_stammdaten_window.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_meldeliste.h"
#include "imports/zrg_dbimport.h"
#include "imports/zrg_import.h"
#include "imports/zrg_importwfnet.h"
#include "imports/zrg_messbrief07.h"
#include "imports/zrg_messbriefrefresh.h"
#include "app/importwindows.h"
#include "imports/zrg_yardstick.h"
#include "races/zrg_copydeleterace.h"
#include "races/coursespecopeners.h"
#include "races/zrg_gpsberechnung.h"
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrtdefinition.h"
#include "view/zrg_view.h"
#include "gui/filedialogs.h"
#include "gui/helppages.h"
#include "gui/translations.h"
#include "gui/urlopener.h"
#include "gui/windowhelpers.h"
#include "gui/zrgsettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

QPointer<TZRGMain> ZRGMain;
QPointer<TZRGStammdaten> ZRGStammdaten;

namespace {

const QString kLanguage = QStringLiteral("Language");
const QString kSelect = QStringLiteral("Select");
const QString kFile = QStringLiteral("File");
const QString kFontSize = QStringLiteral("FontSize");
const QString kFaktor = QStringLiteral("Faktor");
const QString kNewsFile = QStringLiteral("readme.txt");
const QString kNewsFailure = QStringLiteral("No Internet Connection or other problems (2)");
const QString kHelpIndex = QStringLiteral("index.htm");
const QString kFrageSucheCertificates =
    QStringLiteral("Sie können IMS Certifikate suchen, diese werden keinen Teilnehmer zugewiesen !");
// The button bar's captions; the portal button shows the portal's name.
const char16_t* const kButtonCaptions[13] = {u"Neu",     u"Öffnen",   u"Stammdaten", u"Gruppen", u"WFNET",
                                             u"Meldungen", u"ORCint", u"ORC Spez",  u"Wettfahrt", u"Listen",
                                             u"Info",    u"Ansicht",  u"Ende"};
constexpr int kButtonHeight = 40;
constexpr int kButtonExtraWidth = 60;
// A few pixels the bar keeps free, so rounding in the style never pushes the last button behind ».
constexpr int kButtonBarSlack = 4;
constexpr int kPortalButton = 4;

QAction* NewAction(QObject* parent, const QString& caption, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// A caption shows "&" as itself; the stored name stays the plain path.
QString MenuCaption(const QString& fileName)
{
    QString caption = fileName;
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace

TZRGMain::TZRGMain(const QString& programPath, const QStringList& arguments, CoreUi& ui, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_commands(ui, QStringLiteral(__FILE__), kFrageSucheCertificates)
{
    setObjectName(QStringLiteral("ZRGMain"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Scoring"));
    resize(1202, 664);
    CreateActions();
    CreateMenus();
    CreateButtonBar();
    CreatePanels();
    CreateStatusBar();
    CreateCommandTable();
    BindWindowOpeners();
    m_placementTimer.setSingleShot(true);
    m_placementTimer.setInterval(300);
    // A drag resizes many times a second; the placement is written once it has come to rest.
    connect(&m_placementTimer, &QTimer::timeout, this, [this] { SaveFormPlacement(this); });

    SetProgramFolder(programPath);
    const ZrgSettings settings;
    LanguageIndex = settings.ReadInteger(kLanguage, kSelect, 0);

    m_racefile = std::make_unique<TData_RaceFile>(programPath, arguments, m_ui);
    Racefile = m_racefile.get();

    StatusPanels[0]->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    StatusPanels[2]->setText(StatusBarClubText(*m_racefile));
    StatusPanels[3]->clear();

    m_recentFiles.Read(settings);
    UpdateRecentFileItems();

    m_meldeliste = std::make_unique<TData_Meldeliste>(*m_racefile);
    RefreshMainWindow();
    RestoreFormPlacement(this);
    SetFirstPlacementAnchor(ButtonBar);
    ZRGMain = this;
}

TZRGMain::~TZRGMain()
{
    m_meldeliste.reset();
    if (Racefile == m_racefile.get())
        Racefile = nullptr;
}

void TZRGMain::CreateActions()
{
    ActionNeu = NewAction(this, QStringLiteral("Neu"), QKeySequence(Qt::CTRL | Qt::Key_N));
    ActionOeffnen = NewAction(this, QStringLiteral("Öffnen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    ActionEnde = NewAction(this, QStringLiteral("Ende"));
    ActionStammdaten = NewAction(this, QStringLiteral("Stammdaten"));
    ActionGruppen = NewAction(this, QStringLiteral("Gruppen"), QKeySequence(Qt::CTRL | Qt::Key_G));
    ActionMeldungen = NewAction(this, QStringLiteral("Meldungen"));
    ActionHilfe = NewAction(this, QStringLiteral("Hilfe"));
    ActionInfo = NewAction(this, QStringLiteral("Info"));
    ActionAuswaehlen = NewAction(this, QStringLiteral("Auswählen"));
    ActionWettfahrt = NewAction(this, QStringLiteral("Wettfahrt"));
    ActionListen = NewAction(this, QStringLiteral("Listen"));
    ActionORCint = NewAction(this, QStringLiteral("ORCint"));
    ActionORCSpez = NewAction(this, QStringLiteral("ORC Spez"));
    ActionYSSpez = NewAction(this, QStringLiteral("YS Spez"));
    ActionMeldegeld = NewAction(this, QStringLiteral("Meldegeld"));
    ActionPickUp = NewAction(this, QStringLiteral("PickUp Wertung"));
    ActionTeam = NewAction(this, QStringLiteral("Team"));
    ActionAnsicht = NewAction(this, QStringLiteral("Ansicht"));
    ActionWFNET = NewAction(this, QStringLiteral("Race Office"));
    connect(ActionEnde, &QAction::triggered, this, [this] {
        if (close())
            QCoreApplication::quit();
    });
    connect(ActionNeu, &QAction::triggered, this, &TZRGMain::MenuNeuClick);
    connect(ActionOeffnen, &QAction::triggered, this, &TZRGMain::MenuOeffnenClick);
}

void TZRGMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    MenuDatei = bar->addMenu(QStringLiteral("Datei"));
    MenuDatei->addAction(ActionNeu);
    MenuDatei->addAction(ActionOeffnen);
    MenuItemSpeichern = MenuDatei->addAction(QStringLiteral("Speichern"));
    MenuItemSpeichern->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuItemSpeichernUnter = MenuDatei->addAction(QStringLiteral("Speichern unter"));
    connect(MenuItemSpeichern, &QAction::triggered, this, &TZRGMain::MenuSpeichernClick);
    connect(MenuItemSpeichernUnter, &QAction::triggered, this, &TZRGMain::MenuSpeichernUnterClick);
    MenuDatei->addSeparator();
    MenuItemDateiTeilen = MenuDatei->addAction(QStringLiteral("Datei teilen"));
    MenuDatei->addSeparator();
    for (int k = 0; k < 4; ++k) {
        File[k] = MenuDatei->addAction(QString());
        File[k]->setObjectName(QStringLiteral("File%1").arg(k + 1));
        File[k]->setData(k + 1);
        File[k]->setVisible(false);
        connect(File[k], &QAction::triggered, this, [this, k] { FileClick(k + 1); });
    }
    MenuDatei->addSeparator();
    MenuDatei->addAction(ActionEnde);

    MenuStammdaten = bar->addMenu(QStringLiteral("Stammdaten"));
    MenuItemEinstellungen = MenuStammdaten->addAction(QStringLiteral("Einstellungen"));
    // Only the entry runs the command: a window that opened while the menu was still up never got the focus,
    // and browsing the menu bar must not open windows.
    connect(MenuItemEinstellungen, &QAction::triggered, ActionStammdaten, &QAction::trigger);

    MenuGruppen = bar->addMenu(QStringLiteral("Gruppen"));
    MenuGruppen->addAction(ActionGruppen);
    MenuItemGruppenStartzeiten = MenuGruppen->addAction(QStringLiteral("Startzeiten"));
    MenuItemAutoZuordnung = MenuGruppen->addAction(QStringLiteral("Automatische Gruppen Zuordnung"));
    MenuGruppen->addSeparator();
    MenuGruppen->addAction(ActionPickUp);

    MenuMeldungen = bar->addMenu(QStringLiteral("Meldungen"));
    MenuMeldungen->addAction(ActionMeldungen);
    MenuMeldungen->addAction(ActionMeldegeld);
    MenuMeldungen->addSeparator();
    MenuMeldungen->addAction(ActionTeam);
    MenuMeldungen->addSeparator();
    MenuItemImport = MenuMeldungen->addAction(QStringLiteral("Import"));
    MenuItemRefreshCertificates = MenuMeldungen->addAction(QStringLiteral("Refresh Certificates"));
    MenuMeldungen->addSeparator();
    MenuItemSucheCertificates = MenuMeldungen->addAction(QStringLiteral("Suche Certificates"));
    MenuItemSucheClub = MenuMeldungen->addAction(QStringLiteral("Suche Club"));
    MenuItemSucheYardstick = MenuMeldungen->addAction(QStringLiteral("Suche Yardstick"));

    MenuWettfahrt = bar->addMenu(QStringLiteral("Wettfahrt"));
    MenuWettfahrt->addAction(ActionWettfahrt);
    MenuItemWettfahrtDefinition = MenuWettfahrt->addAction(QStringLiteral("Wettfahrt Defintion"));
    MenuItemWettfahrtStartzeiten = MenuWettfahrt->addAction(QStringLiteral("Startzeiten"));
    MenuWettfahrt->addSeparator();
    MenuItemWettfahrtKopieren = MenuWettfahrt->addAction(QStringLiteral("Wettfahrt kopieren / löschen"));
    MenuWettfahrt->addSeparator();
    MenuItemGPSBerechnung = MenuWettfahrt->addAction(QStringLiteral("GPS Berechnung"));
    MenuWettfahrt->addSeparator();
    MenuWettfahrt->addAction(ActionORCint);
    MenuWettfahrt->addAction(ActionORCSpez);
    MenuWettfahrt->addAction(ActionYSSpez);

    MenuListen = bar->addAction(QStringLiteral("Listen"));
    connect(MenuListen, &QAction::triggered, ActionListen, &QAction::trigger);

    MenuSprache = bar->addMenu(QStringLiteral("Sprache"));
    MenuSprache->addAction(ActionAuswaehlen);
    connect(MenuSprache, &QMenu::aboutToShow, ActionAuswaehlen, &QAction::trigger);

    MenuHilfe = bar->addMenu(QStringLiteral("Hilfe"));
    MenuHilfe->addAction(ActionHilfe);
    MenuHilfe->addAction(ActionAnsicht);
    MenuHilfe->addSeparator();
    MenuItemImpressum = MenuHilfe->addAction(QStringLiteral("Impressum"));
    connect(MenuItemImpressum, &QAction::triggered, ActionInfo, &QAction::trigger);
}

void TZRGMain::CreateButtonBar()
{
    ButtonBar = addToolBar(QStringLiteral("Buttons"));
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->setMovable(false);
    ButtonBar->setFloatable(false);
    ButtonBar->setContentsMargins(1, 1, 1, 1);
    const std::array<QAction*, 13> actions = {ActionNeu,      ActionOeffnen, ActionStammdaten, ActionGruppen,
                                              ActionWFNET,    ActionMeldungen, ActionORCint,   ActionORCSpez,
                                              ActionWettfahrt, ActionListen, ActionInfo,       ActionAnsicht,
                                              ActionEnde};
    std::array<QAction*, 13> entries{};
    for (int i = 0; i < 13; ++i) {
        auto* button = new QToolButton(ButtonBar);
        button->setDefaultAction(actions[i]);
        button->setText(QString::fromUtf16(kButtonCaptions[i]));
        button->setAutoRaise(true); // flat
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        Buttons[i] = button;
        entries[i] = ButtonBar->addWidget(button);
    }
    m_buttonEntries = entries;
    ButtonGruppen = entries[3];
    ButtonWFNET = entries[kPortalButton];
    ButtonORCint = entries[6];
    ButtonORCSpez = entries[7];
}

void TZRGMain::CreatePanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    PanelInfo = new QFrame(central);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setAutoFillBackground(true);
    QPalette sky = PanelInfo->palette();
    sky.setColor(QPalette::Window, QColor(166, 202, 240));
    PanelInfo->setPalette(sky);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    PanelInfo->setFont(tahoma);
    auto* infoLayout = new QVBoxLayout(PanelInfo);
    LabelClub = new QLabel(PanelInfo);
    LabelRegatta = new QLabel(PanelInfo);
    LabelDatum = new QLabel(PanelInfo);
    LabelAnzTln = new QLabel(PanelInfo);
    LabelDatum->setMinimumHeight(24);
    LabelAnzTln->setMinimumHeight(24);
    for (QLabel* label : {LabelClub, LabelRegatta, LabelDatum, LabelAnzTln})
        infoLayout->addWidget(label);
    layout->addWidget(PanelInfo);

    auto* lower = new QHBoxLayout;
    lower->addStretch(1);
    auto* news = new QWidget(central);
    news->setFixedWidth(393);
    auto* newsLayout = new QVBoxLayout(news);
    newsLayout->setContentsMargins(0, 0, 0, 0);
    ImageNews = new QLabel(news);
    ImageNews->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ImageNews->setCursor(Qt::PointingHandCursor);
    ImageNews->installEventFilter(this);
    MemoUpdate = new QPlainTextEdit(news);
    MemoUpdate->setObjectName(QStringLiteral("MemoUpdate"));
    MemoUpdate->setReadOnly(true);
    MemoUpdate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = MemoUpdate->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    MemoUpdate->setPalette(grey);
    MemoUpdate->setVisible(false);
    newsLayout->addWidget(ImageNews);
    newsLayout->addWidget(MemoUpdate, 1);
    lower->addWidget(news);
    layout->addLayout(lower, 1);
    setCentralWidget(central);
}

void TZRGMain::CreateStatusBar()
{
    const int widths[4] = {80, 200, 500, 50};
    const QString texts[4] = {QStringLiteral("Datum"), QStringLiteral("Version:    ") + ProgramVersion(), QString(),
                              QStringLiteral("Language")};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(texts[i], statusBar());
        // The date is never squeezed below its text (a long date, a large font), also in a narrow window;
        // the other panels keep at least their designed widths and grow with their texts.
        if (i == 0)
            panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        else
            panel->setMinimumWidth(widths[i]);
        if (i == 3)
            panel->setAlignment(Qt::AlignCenter);
        StatusPanels[i] = panel;
        statusBar()->addWidget(panel);
    }
}

QString TZRGMain::RecentFile(int k) const
{
    return m_recentFiles.Item(k);
}

void TZRGMain::SetRecentFile(int k, const QString& fileName)
{
    m_recentFiles.SetItem(k, fileName);
    UpdateRecentFileItems();
}

void TZRGMain::UpdateRecentFileItems()
{
    for (int k = 1; k <= TRecentFiles::Count; ++k) {
        const QString fileName = m_recentFiles.Item(k);
        File[k - 1]->setText(MenuCaption(fileName));
        File[k - 1]->setVisible(!fileName.isEmpty());
    }
}

void TZRGMain::RefreshMainWindow()
{
    if (!m_racefile)
        return;
    MenuGruppen->menuAction()->setEnabled(true);

    std::optional<int> entries;
    try {
        m_meldeliste->GetMeldeliste(QString(), QString(), QString(), QString(), false, QStringLiteral("Segelnr"),
                                    0, 0);
        entries = m_meldeliste->anzahl();
    } catch (const std::exception&) {
        // The label says so; the rest of the refresh goes on.
    }
    const MainWindowState state = ComputeMainWindowState(*m_racefile, entries);

    ButtonGruppen->setVisible(state.gruppen);
    setWindowTitle(state.caption);
    UpdateRecentFileItems();
    ButtonWFNET->setVisible(state.portalButton);
    ButtonORCint->setVisible(state.orcInt);
    ButtonORCSpez->setVisible(state.orcSpez);
    // "Gruppen", both "Startzeiten", "ORCint", "ORC Spez" and "Team" follow their switches; "Suche
    // Yardstick" and the rest are on, each as soon as its window exists.
    m_gruppenOn = state.gruppen;
    m_orcIntOn = state.orcInt;
    m_orcSpezOn = state.orcSpez;
    m_teamOn = state.team;
    UpdateCommandStates();
    LabelClub->setText(state.labelClub);
    LabelRegatta->setText(state.labelRegatta);
    LabelDatum->setText(state.labelDatum);
    LabelAnzTln->setText(state.labelAnzTln);

    const int fontSize = ZrgSettings().ReadInteger(kFontSize, kFaktor, 10);
    SetFormFontSize(this, fontSize);
    for (QLabel* label : {LabelClub, LabelRegatta, LabelDatum, LabelAnzTln})
        SetFormFontSize(label, FormFontSize(this));
    UpdateButtonWidths();
}

void TZRGMain::UpdateButtonWidths()
{
    const QFontMetrics metrics(font());
    QList<int> captions;
    for (int i = 0; i < int(Buttons.size()); ++i) {
        Buttons[i]->setFont(font());
        if (m_buttonEntries[i]->isVisible())
            captions.push_back(metrics.horizontalAdvance(Buttons[i]->text()));
    }
    // What the bar has for its buttons: the window less the bar's frame, margins and the gaps between them.
    const QStyle* style = ButtonBar->style();
    const int frame = style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, ButtonBar) +
                      style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, ButtonBar);
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, ButtonBar);
    const QMargins margins = ButtonBar->contentsMargins();
    const int room = width() - 2 * frame - margins.left() - margins.right() -
                     spacing * std::max<int>(int(captions.size()) - 1, 0) - kButtonBarSlack;
    const int extra = ButtonExtraWidth(room, captions, kButtonExtraWidth);
    for (QToolButton* button : Buttons)
        button->setFixedSize(metrics.horizontalAdvance(button->text()) + extra, kButtonHeight);
}

void TZRGMain::CloseOtherForms()
{
    ::CloseOtherForms(this);
}

bool TZRGMain::FormCloseQuery()
{
    SaveFormPlacement(this);
    if (!m_racefile)
        return true;
    if (m_racefile->b_filechanged) {
        const QString question = QStringLiteral("Ostrel wird geschlossen") + u'\r'
                                 + QStringLiteral("Möchten Sie die Änderungen speichern ? ") + u'\r'
                                 + m_racefile->s_filename;
        switch (m_ui.QuestionYesNoCancel(question)) {
        case CoreUi::Answer::Cancel:
            return false;
        case CoreUi::Answer::Yes:
            try {
                if (!m_racefile->savefile())
                    return false;
            } catch (const EZrgError& e) {
                m_ui.ErrorBox(e.message());
                return false;
            }
            break;
        case CoreUi::Answer::No:
            break;
        }
    }
    CloseOtherForms();
    m_meldeliste.reset();
    Racefile = nullptr;
    m_racefile.reset(); // deletes the working copy: changes answered with No are dropped
    return true;
}

void TZRGMain::closeEvent(QCloseEvent* event)
{
    m_placementTimer.stop();
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TZRGMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        UpdateButtonWidths();
    m_placementTimer.start();
}

void TZRGMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_newsLoaded) {
        m_newsLoaded = true;
        LoadNews();
    }
}

bool TZRGMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        RefreshMainWindow();
    return QMainWindow::event(event);
}

void TZRGMain::LoadNews()
{
    MemoUpdate->setVisible(false);
    MemoUpdate->clear();
    const QString programPath = m_racefile ? m_racefile->s_programpath : ProgramFolder();
    QStringList lines;
    if (!LoadNewsLines(programPath + kNewsFile, lines)) {
        MemoUpdate->appendPlainText(kNewsFailure);
        MemoUpdate->setVisible(true);
        return;
    }
    MemoUpdate->setPlainText(lines.join(u'\n'));
    MemoUpdate->setVisible(!lines.isEmpty());
}

bool TZRGMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImageNews
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        OpenNewsLink();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TZRGMain::OpenNewsLink()
{
    if (!NewsLink.isEmpty())
        OpenUrl(QUrl(NewsLink));
}

// ---------------------------------------------------------------------------------------------------------
// Race-file commands

void TZRGMain::RunFileCommand(bool (TFileCommands::*command)())
{
    if (!m_racefile)
        return;
    bool refresh = true;
    try {
        TFileCommands commands(*m_racefile, m_recentFiles, m_ui, FileDialogs(), [this] { CloseOtherForms(); });
        refresh = (commands.*command)();
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
    UpdateRecentFileItems();
    if (refresh)
        RefreshMainWindow();
}

void TZRGMain::MenuNeuClick()
{
    RunFileCommand(&TFileCommands::Neu);
}

void TZRGMain::MenuOeffnenClick()
{
    RunFileCommand(&TFileCommands::Oeffnen);
}

void TZRGMain::MenuSpeichernUnterClick()
{
    RunFileCommand(&TFileCommands::SpeichernUnter);
}

void TZRGMain::MenuSpeichernClick()
{
    if (!m_racefile)
        return;
    // Saving changes nothing the main window shows.
    TFileCommands(*m_racefile, m_recentFiles, m_ui, FileDialogs(), [] {}).Speichern();
}

void TZRGMain::FileClick(int k)
{
    if (!m_racefile)
        return;
    bool refresh = true;
    try {
        TFileCommands commands(*m_racefile, m_recentFiles, m_ui, FileDialogs(), [this] { CloseOtherForms(); });
        refresh = commands.OpenRecentFile(k);
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
    UpdateRecentFileItems();
    if (refresh)
        RefreshMainWindow();
}

// ---------------------------------------------------------------------------------------------------------
// The command table of menus and buttons

void TZRGMain::CreateCommandTable()
{
    using B = TCommandBefore;
    using A = TCommandAfter;
    using G = TCommandGate;
    m_commands.SetRows({
        {ActionStammdaten, B::Flush, A::Refresh, QStringLiteral("Create ZRGStammdaten:"), __LINE__, {}},
        {ActionGruppen, B::Flush, A::Refresh, QStringLiteral("Create Gruppen:"), __LINE__, {}, G::Gruppen},
        {MenuItemGruppenStartzeiten, B::Flush, A::Refresh, QStringLiteral("Create Gruppen:"), __LINE__, {}, G::Gruppen},
        {MenuItemWettfahrtStartzeiten, B::Flush, A::Refresh, QStringLiteral("Create Gruppen:"), __LINE__, {}, G::Gruppen},
        {MenuItemAutoZuordnung, B::Flush, A::Nothing, QStringLiteral("Create ZRGGruppenAutoZuord:"), __LINE__, {}},
        {ActionPickUp, B::Flush, A::Nothing, QStringLiteral("Create ZRGPickUpSpez"), __LINE__, {}},
        {ActionMeldungen, B::Flush, A::Refresh, QStringLiteral("Create Meldung:"), __LINE__, {}},
        {ActionMeldegeld, B::Flush, A::Nothing, QStringLiteral("Create Meldegeld"), __LINE__, {}},
        {ActionTeam, B::Flush, A::Nothing, QStringLiteral("Create ZRGTeam:"), __LINE__, {}, G::Team},
        {MenuItemImport, B::Flush, A::Flush, QStringLiteral("Create Import:"), __LINE__, {}},
        // Runs the entry list's own command, which reports its own failures.
        {MenuItemRefreshCertificates, B::Nothing, A::Nothing, QString(), __LINE__, {}},
        {MenuItemSucheCertificates, B::AskCertificateSearch, A::Flush, QStringLiteral("Create Messbrief:"), __LINE__,
         {}},
        {MenuItemSucheClub, B::Nothing, A::Nothing, QStringLiteral("Create DB Clubs(Main):"), __LINE__, {}},
        {MenuItemSucheYardstick, B::Flush, A::Refresh, QStringLiteral("Create Yardstick:"), __LINE__, {}},
        {ActionWettfahrt, B::Flush, A::Refresh, QStringLiteral("Create Wettfahrt:"), __LINE__, {}},
        {MenuItemWettfahrtDefinition, B::Flush, A::Nothing, QStringLiteral("Create Wettfahrt Def:"), __LINE__, {}},
        {MenuItemWettfahrtKopieren, B::Flush, A::Flush, QStringLiteral("Create copy delete race"), __LINE__, {}},
        {MenuItemGPSBerechnung, B::Flush, A::Refresh, QStringLiteral("Create ZRGGPSberechnung:"), __LINE__, {}},
        {ActionORCint, B::Flush, A::Refresh, QStringLiteral("Create IMS Spec:"), __LINE__, {}, G::ORCint},
        {ActionORCSpez, B::Flush, A::Refresh, QStringLiteral("Create ORC Spec:"), __LINE__, {}, G::ORCSpez},
        // The yardstick course specification is set per group in the scoring-group window; this does nothing.
        {ActionYSSpez, B::Nothing, A::Nothing, QString(), __LINE__, [] {}},
        {ActionListen, B::Flush, A::Nothing, QStringLiteral("Create ZRGView:"), __LINE__, {}},
        {ActionWFNET, B::Flush, A::Flush, QStringLiteral("Create Import:"), __LINE__, {}},
        {MenuItemDateiTeilen, B::Flush, A::Nothing, QStringLiteral("Create File Split Def:"), __LINE__, {}},
        {ActionAuswaehlen, B::Nothing, A::Refresh, QStringLiteral("Create Form Sprachen:"), __LINE__, {}},
        {ActionAnsicht, B::Flush, A::Refresh, QStringLiteral("Create Scale"), __LINE__, {}},
        {ActionHilfe, B::Nothing, A::Nothing, QString(), __LINE__, [this] { ShowHelpPage(kHelpIndex, m_ui); }},
        {ActionInfo, B::Nothing, A::Nothing, QStringLiteral("Create About:"), __LINE__, {}},
    });
    for (const TMainCommand& row : m_commands.Rows()) {
        auto* action = static_cast<QAction*>(row.command);
        connect(action, &QAction::triggered, this, [this, action] { RunCommand(action); });
    }
    // Menu entries that stand for an action follow its state.
    for (auto [action, entry] : {std::pair{ActionStammdaten, MenuItemEinstellungen},
                                 std::pair{ActionInfo, MenuItemImpressum}, std::pair{ActionListen, MenuListen}})
        connect(action, &QAction::enabledChanged, entry, &QAction::setEnabled);
    UpdateCommandStates();
}

// The windows that exist so far. A later window gives its command here the code that opens it.
void TZRGMain::BindWindowOpeners()
{
    SetOpener(ActionStammdaten, [this] { OpenStammdaten(); });
    SetOpener(ActionGruppen, [this] { OpenGruppen(false); });
    SetOpener(MenuItemGruppenStartzeiten, [this] { OpenGruppen(true); });
    SetOpener(MenuItemWettfahrtStartzeiten, [this] { OpenGruppen(true); });
    SetOpener(ActionMeldungen, [this] {
        TZRGMeldeliste* w = FindOrCreateForm(ZRGMeldeliste, *m_racefile);
        w->RefreshMainWindow = [main = QPointer<TZRGMain>(this)] {
            if (main)
                main->RefreshMainWindow();
        };
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        LinkEntryListWindow(*w, *m_racefile, this, [this] { ActionMeldegeldExecute(); });
        LinkEntryListCertificates(*w, *m_racefile);
        w->RequestYardstick = RequestFederationYardsticks;
        SetFormFontSize(w, FormFontSize(this));
        w->Neustart = false;
        w->show();
        w->raise();
        w->activateWindow();
    });
    SetOpener(ActionWettfahrt, [this] {
        TZRGWettfahrt* w = FindOrCreateForm(ZRGWettfahrt, *m_racefile);
        w->OpenIMSCourseSpez = [this] { OpenIMSCourseSpezWindow(*m_racefile, CourseSpecLinks()); };
        w->OpenORCCourseSpez = [this] { OpenORCCourseSpezWindow(*m_racefile, CourseSpecLinks()); };
        w->OpenYSCourseSpez = [this] { OpenYSCourseSpezWindow(*m_racefile, CourseSpecLinks()); };
        w->MainFontSize = [main = QPointer<TZRGMain>(this)] { return main ? FormFontSize(main) : 0; };
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        SetFormFontSize(w, FormFontSize(this));
        w->show();
        w->raise();
        w->activateWindow();
    });
    SetOpener(ActionORCint, [this] { OpenIMSCourseSpezWindow(*m_racefile, CourseSpecLinks()); });
    SetOpener(ActionORCSpez, [this] { OpenORCCourseSpezWindow(*m_racefile, CourseSpecLinks()); });
    // Looking up and keeping the yardstick table; nothing comes back to the main window.
    SetOpener(MenuItemSucheYardstick, [this] {
        TZRGYardstick* w = FindOrCreateForm(ZRGYardstick, *m_racefile);
        w->RequestYardstick = RequestFederationYardsticks;
        SetFormFontSize(w, FormFontSize(this));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        w->raise();
        w->activateWindow();
    });
    SetOpener(MenuItemWettfahrtDefinition, [this] { OpenWettfahrtDef(); });
    SetOpener(MenuItemWettfahrtKopieren, [this] {
        TZRGcopydeleteRace dialog(*m_racefile);
        SetFormFontSize(&dialog, FormFontSize(this));
        dialog.exec();
    });
    // A look-up only: no entry receives the club, and the yardstick take-over belongs to the yardstick table.
    SetOpener(MenuItemSucheClub, [this] {
        TZRGDBImport* w = FindOrCreateForm(ZRGDBImport, *m_racefile);
        w->proc_AssignToPerson(0);
        w->proc_AssignToID(QString());
        w->BitBtnUebernehmenYardstick->setVisible(false);
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        SetFormFontSize(w, FormFontSize(this));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        w->raise();
        w->activateWindow();
    });
    SetOpener(MenuItemGPSBerechnung, [this] {
        TZRGGPSBerechnung* w = FindOrCreateForm(ZRGGPSBerechnung, *m_racefile);
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        SetFormFontSize(w, FormFontSize(this));
        w->show();
        w->raise();
        w->activateWindow();
    });
    // Every request opens a new results window; earlier ones stay open.
    SetOpener(ActionListen, [this] {
        auto* w = new TZRGView(*m_racefile);
        ZRGView = w;
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        w->LanguageDialog = m_languageDialog;
        LinkResultsWindow(*w);
        w->UpdateCommandStates();
        SetFormFontSize(w, FormFontSize(this));
        w->show();
        w->raise();
        w->activateWindow();
    });
    SetOpener(MenuItemRefreshCertificates, [this] { OpenCertificateRefresh(*m_racefile, FormFontSize(this)); });
    // Search only: no entry receives a certificate.
    SetOpener(MenuItemSucheCertificates, [this] { OpenOrcCertificateSearch(*m_racefile, TRmsSearch{}, false, 0); });
    SetOpener(MenuItemImport, [this] {
        OpenImportWindow(*m_racefile, TImportPage::Text, FormFontSize(this),
                         [this](const QString& page) { ShowHelpPage(page, m_ui); });
    });
    SetOpener(ActionWFNET, [this] { OpenImportWFNETWindow(*m_racefile, FormFontSize(this)); });
    SetOpener(ActionPickUp, [this] { ShowPickUpWindow(*m_racefile, this); });
    SetOpener(MenuItemAutoZuordnung, [this] { ShowAutoAssignWindow(*m_racefile, nullptr, QString()); });
    SetOpener(ActionMeldegeld, [this] { ShowMeldegeldWindow(*m_racefile, nullptr); });
    SetOpener(ActionTeam, [this] { ShowTeamWindow(*m_racefile, nullptr); });
    SetOpener(ActionInfo, [this] { RunAboutBox(FormFontSize(this)); });
    SetOpener(MenuItemDateiTeilen, [this] { ShowFileSplitWindow(*m_racefile, this); });
    SetLanguageDialog(RunLanguageDialog);
    SetScaleDialog(RunScaleDialog);
}

TCourseSpecLinks TZRGMain::CourseSpecLinks()
{
    TCourseSpecLinks links;
    links.ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    links.fontSize = FormFontSize(this);
    return links;
}

void TZRGMain::OpenStammdaten()
{
    TZRGStammdaten* w = FindOrCreateForm(ZRGStammdaten, *m_racefile);
    TStammdatenLinks links;
    links.ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    links.Meldegeld = [this] { ShowMeldegeldWindow(*m_racefile, this); };
    links.WettfahrtDefinition = [this] { OpenWettfahrtDef(); };
    links.RmsFiles = [this] { ShowRmsFileList(*m_racefile, ZRGStammdaten); };
    links.Club = [this](const QString& club) { RunClubAddressDialog(club, FormFontSize(this)); };
    links.MemberSearch = [this](const QString& user, const QString& password) {
        return FederationMemberSearch(m_racefile->ui(), user, password);
    };
    links.OeSV = [this](const QString& regattaId) {
        ShowFederationCalendar(*m_racefile, this, regattaId, QStringLiteral("Stammdaten"), QString());
    };
    w->SetLinks(std::move(links));
    SetFormFontSize(w, FormFontSize(this));
    connect(w, &TZRGStammdaten::masterDataChanged, this, &TZRGMain::RefreshMainWindow, Qt::UniqueConnection);
    w->show();
    w->raise();
    w->activateWindow();
}

void TZRGMain::OpenWettfahrtDef()
{
    TZRGWettfahrtDef* w = FindOrCreateForm(ZRGWettfahrtDef, *m_racefile);
    w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    SetFormFontSize(w, FormFontSize(this));
    w->show();
    w->raise();
    w->activateWindow();
}

void TZRGMain::OpenGruppen(bool startzeiten)
{
    TZRGGruppen* w = FindOrCreateForm(ZRGGruppen, *m_racefile);
    w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    LinkGroupWindow(*w, *m_racefile, this);
    w->PageControlGruppen->setCurrentWidget(startzeiten ? w->TabSheetStartzeit : w->TabSheetGruppen);
    SetFormFontSize(w, FormFontSize(this));
    w->show();
    w->raise();
    w->activateWindow();
}

void TZRGMain::SetLanguageDialog(std::function<int(int, int)> dialog)
{
    m_languageDialog = std::move(dialog);
    SetOpener(ActionAuswaehlen, m_languageDialog ? std::function<void()>([this] { LanguageCommand(); })
                                                 : std::function<void()>());
}

void TZRGMain::SetScaleDialog(std::function<int(int, int)> dialog)
{
    m_scaleDialog = std::move(dialog);
    SetOpener(ActionAnsicht,
              m_scaleDialog ? std::function<void()>([this] { ScaleCommand(); }) : std::function<void()>());
}

void TZRGMain::LanguageCommand()
{
    // However the dialog was closed, its choice is taken.
    LanguageIndex = m_languageDialog(LanguageIndex, FormFontSize(this));
    ZrgSettings settings;
    settings.WriteInteger(kLanguage, kSelect, LanguageIndex);
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
}

void TZRGMain::ScaleCommand()
{
    ZrgSettings settings;
    SetFormFontSize(this, ScaleStartFontSize(settings.ReadInteger(kFontSize, kFaktor, 11)));
    const int position = m_scaleDialog(ScaleSliderPosition(FormFontSize(this)), FormFontSize(this));
    const int fontSize = ScaleFontSize(position);
    SetFormFontSize(this, fontSize);
    settings.WriteInteger(kFontSize, kFaktor, fontSize);
    try {
        settings.UpdateFile();
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
    ButtonBar->update();
}

void TZRGMain::SetOpener(QAction* command, std::function<void()> open)
{
    if (m_commands.SetOpener(command, std::move(open)))
        UpdateCommandStates();
}

bool TZRGMain::HasOpener(QAction* command) const
{
    return m_commands.HasOpener(command);
}

void TZRGMain::UpdateCommandStates()
{
    const TCommandGates gates{m_gruppenOn, m_orcIntOn, m_orcSpezOn, m_teamOn};
    for (const TMainCommand& row : m_commands.Rows())
        static_cast<QAction*>(row.command)->setEnabled(TMainCommandTable::Enabled(row, gates));
}

void TZRGMain::RunCommand(QAction* command)
{
    if (!command->isEnabled())
        return;
    m_commands.Run(command, [this] { return m_racefile.get(); }, [this] { RefreshMainWindow(); });
}
