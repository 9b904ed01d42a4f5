#include "app/zrg_main.h"

#include "app/mainwindowstate.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "gui/zrgsettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

QPointer<TZRGMain> ZRGMain;

namespace {

const QString kLanguage = QStringLiteral("Language");
const QString kSelect = QStringLiteral("Select");
const QString kFile = QStringLiteral("File");
const QString kFontSize = QStringLiteral("FontSize");
const QString kFaktor = QStringLiteral("Faktor");
const QString kNewsFile = QStringLiteral("readme.txt");
const QString kNewsFailure = QStringLiteral("No Internet Connection or other problems (2)");
// The button bar's captions; the portal button shows the portal's name.
const char16_t* const kButtonCaptions[13] = {u"Neu",     u"Öffnen",   u"Stammdaten", u"Gruppen", u"WFNET",
                                             u"Meldungen", u"ORCint", u"ORC Spez",  u"Wettfahrt", u"Listen",
                                             u"Info",    u"Ansicht",  u"Ende"};
constexpr int kButtonHeight = 40;
constexpr int kButtonExtraWidth = 60;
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
    : QMainWindow(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("ZRGMain"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Scoring"));
    resize(1202, 664);
    CreateActions();
    CreateMenus();
    CreateButtonBar();
    CreatePanels();
    CreateStatusBar();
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

    for (int k = 1; k <= 4; ++k)
        SetRecentFile(k, settings.ReadString(kFile, QString::number(k)));

    m_meldeliste = std::make_unique<TData_Meldeliste>(*m_racefile);
    RefreshMainWindow();
    RestoreFormPlacement(this);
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
    MenuDatei->addSeparator();
    MenuItemDateiTeilen = MenuDatei->addAction(QStringLiteral("Datei teilen"));
    MenuDatei->addSeparator();
    for (int k = 0; k < 4; ++k) {
        File[k] = MenuDatei->addAction(QString());
        File[k]->setObjectName(QStringLiteral("File%1").arg(k + 1));
        File[k]->setData(k + 1);
        File[k]->setVisible(false);
    }
    MenuDatei->addSeparator();
    MenuDatei->addAction(ActionEnde);

    MenuStammdaten = bar->addMenu(QStringLiteral("Stammdaten"));
    MenuItemEinstellungen = MenuStammdaten->addAction(QStringLiteral("Einstellungen"));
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
    const char16_t* texts[4] = {u"Datum", u"Version:    ", u"", u"Language"};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(QString::fromUtf16(texts[i]), statusBar());
        panel->setFixedWidth(widths[i]);
        if (i == 3)
            panel->setAlignment(Qt::AlignCenter);
        StatusPanels[i] = panel;
        statusBar()->addWidget(panel);
    }
}

QString TZRGMain::RecentFile(int k) const
{
    return k >= 1 && k <= 4 ? m_recentFiles[k - 1] : QString();
}

void TZRGMain::SetRecentFile(int k, const QString& fileName)
{
    if (k < 1 || k > 4)
        return;
    m_recentFiles[k - 1] = fileName;
    File[k - 1]->setText(MenuCaption(fileName));
    File[k - 1]->setVisible(!fileName.isEmpty());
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
    for (int k = 0; k < 4; ++k)
        File[k]->setVisible(!m_recentFiles[k].isEmpty());
    ButtonWFNET->setVisible(state.portalButton);
    ButtonORCint->setVisible(state.orcInt);
    ActionORCint->setEnabled(state.orcInt);
    ButtonORCSpez->setVisible(state.orcSpez);
    ActionORCSpez->setEnabled(state.orcSpez);
    ActionGruppen->setEnabled(state.gruppen);
    MenuItemGruppenStartzeiten->setEnabled(state.gruppen);
    MenuItemWettfahrtStartzeiten->setEnabled(state.gruppen);
    MenuItemSucheYardstick->setEnabled(true);
    ActionTeam->setEnabled(state.team);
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
    for (QToolButton* button : Buttons) {
        button->setFont(font());
        button->setFixedSize(metrics.horizontalAdvance(button->text()) + kButtonExtraWidth, kButtonHeight);
    }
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
        QDesktopServices::openUrl(QUrl(NewsLink));
}
