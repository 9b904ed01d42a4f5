/*
 * Runs the program's main window around one race file and the entry list built on it. The
 * constructor creates the actions and widgets, opens the file and ends with a refresh;
 * RefreshMainWindow then turns the file into captions, labels, visible buttons and enabled
 * commands, again at each activation. Commands from menus and buttons pass through RunCommand into
 * the command table, which does the work before and after the opener. FormCloseQuery ends the
 * cycle: it commits typed input, offers to save, closes the other windows and only then frees the
 * file.
 */
#include "app/zrg_main.h"

#include "app/entrywindows.h"
#include "app/zrg_shelldialogs.h"
#include "app/federationyardsticks.h"
#include "app/mainwindowstate.h"
#include "app/zrg_stammdaten_window.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/meldeliste.h"
#include "core/programclock.h"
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
#include "gui/activationwatch.h"
#include "gui/commitacrosswindows.h"
#include "gui/filedialogs.h"
#include "gui/helppages.h"
#include "gui/translations.h"
#include "gui/urlopener.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"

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

// A QPointer becomes null by itself when its window is destroyed, so a test for null tells whether
// the window still exists.
QPointer<TZRGMain> ZRGMain;
QPointer<TZRGStammdaten> ZRGStammdaten;

namespace {

const QString kLanguage = QStringLiteral("Language");
const QString kSelect = QStringLiteral("Select");
const QString kFontSize = QStringLiteral("FontSize");
const QString kFaktor = QStringLiteral("Faktor");
const QString kNewsFile = QStringLiteral("readme.txt");
const QString kNewsFailure = QStringLiteral("No Internet Connection or other problems (2)");
const QString kHelpIndex = QStringLiteral("index.htm");
const QString kFrageSucheCertificates =
    QStringLiteral("Sie können IMS Certifikate suchen, diese werden keinen Teilnehmer zugewiesen !");

} // namespace

TZRGMain::TZRGMain(const QString& programPath, const QStringList& arguments, CoreUi& ui, QWidget* parent)
    : QMainWindow(parent), m_ui(ui), m_commands(ui, QStringLiteral(__FILE__), kFrageSucheCertificates)
{
    setObjectName(QStringLiteral("ZRGMain"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Scoring"));
    resize(1202, 664);
    // The order matters: the command table copies the action pointers into its rows, so the
    // actions and menu entries must exist by then, and SetOpener can only find a command once the
    // rows are set.
    CreateActions();
    CreateMenus();
    CreateButtonBar();
    CreatePanels();
    CreateStatusBar();
    CreateCommandTable();
    BindWindowOpeners();
    // Each resizeEvent starts this single-shot timer again, which discards the time already run:
    // with resizes at 0 ms and 200 ms the placement is written once, at 500 ms.
    m_placementTimer.setSingleShot(true);
    m_placementTimer.setInterval(300);
    // A drag resizes many times a second; the placement is written once it has come to rest.
    connect(&m_placementTimer, &QTimer::timeout, this, [this] { SaveFormPlacement(this, m_ui); });

    SetProgramFolder(programPath);
    const ZrgSettings settings;
    LanguageIndex = settings.ReadInteger(kLanguage, kSelect, 0);

    // The global pointer is set only after the file object has been constructed. If its
    // constructor throws, Racefile is left as it was and this window does not come into being.
    m_racefile = std::make_unique<TData_RaceFile>(programPath, arguments, m_ui);
    Racefile = m_racefile.get();

    StatusPanels[0]->setText(GermanShortDate(ProgramToday()));
    StatusPanels[2]->setText(StatusBarClubText(*m_racefile));
    StatusPanels[3]->clear();

    m_recentFiles.Read(settings);
    UpdateRecentFileItems();

    // The entry list is built on the race file, so it is created after it, and before the first
    // refresh, which counts the entries through it.
    m_meldeliste = std::make_unique<TData_Meldeliste>(*m_racefile);
    RefreshMainWindow();
    // The buttons and labels follow the file, "zrg.ini" (font size, recent files) and what the window's
    // own dialogs set: they are made again at every activation, back from a dialog of its own as well.
    auto* activation = new TActivationWatch(this);
    const auto refresh = [this] { RefreshMainWindow(); };
    activation->OnActivation(refresh, TActivationWatch::RefreshWhen::OtherWindowActive,
                             TActivationWatch::Keep::Nothing, refresh);
    RestoreFormPlacement(this);
    SetFirstPlacementAnchor(ButtonBar);
    ZRGMain = this;
}

// The entry list goes before the race file it was built on; the file itself is deleted with the
// members, after this body. The global pointer is cleared first, and only if it still points to
// this window's file. After FormCloseQuery both are already null and nothing changes.
TZRGMain::~TZRGMain()
{
    m_meldeliste.reset();
    if (Racefile == m_racefile.get())
        Racefile = nullptr;
}

void TZRGMain::CreatePanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    PanelInfo = new QFrame(central);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    // Without this the frame would not paint its own background, and the colour set in the palette
    // below would not show.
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
    // The stretch takes the free width, which keeps the news column of 393 pixels at the right
    // edge.
    lower->addStretch(1);
    auto* news = new QWidget(central);
    news->setFixedWidth(393);
    auto* newsLayout = new QVBoxLayout(news);
    newsLayout->setContentsMargins(0, 0, 0, 0);
    ImageNews = new QLabel(news);
    ImageNews->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ImageNews->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so mouse events on the picture are caught in eventFilter.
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

// The panels are, from left to right, date, version, club text and language. The constructor then
// sets the date and the club text and clears the language panel, so it must run after this.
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

// Brings the whole window in line with the race file. It runs at activation and after commands, so
// it must be repeatable, and it returns at once when FormCloseQuery has already freed the file.
void TZRGMain::RefreshMainWindow()
{
    if (!m_racefile)
        return;
    MenuGruppen->menuAction()->setEnabled(true);

    // Stays empty when the entry list cannot be read, so that a missing count is not taken for a
    // count of 0.
    std::optional<int> entries;
    try {
        m_meldeliste->GetMeldeliste(QString(), QString(), QString(), QString(), false, QStringLiteral("Segelnr"),
                                    0, 0);
        entries = m_meldeliste->anzahl();
    } catch (const EZrgError& error) {
        // The label says the count is missing; the rest of the refresh goes on.
        m_ui.ErrorBox(error.message());
    }
    const MainWindowState state = ComputeMainWindowState(*m_racefile, entries);

    ButtonGruppen->setVisible(state.gruppen);
    setWindowTitle(state.caption);
    UpdateRecentFileItems();
    ButtonWFNET->setVisible(state.portalButton);
    MenuItemPortal->setVisible(state.portalButton);
    ButtonORCint->setVisible(state.orcInt);
    ButtonORCSpez->setVisible(state.orcSpez);
    // "Gruppen", both "Startzeiten", "ORCint", "ORC Spez" and "Team" follow their switches; "Suche
    // Yardstick" and the rest are on, each as soon as its window exists.
    m_gruppenOn = state.gruppen;
    m_orcIntOn = state.orcInt;
    m_orcSpezOn = state.orcSpez;
    m_teamOn = state.team;
    // The four switches above must be set first, because the enabled states are computed from
    // them.
    UpdateCommandStates();
    LabelClub->setText(state.labelClub);
    LabelRegatta->setText(state.labelRegatta);
    LabelDatum->setText(state.labelDatum);
    LabelAnzTln->setText(state.labelAnzTln);

    // The settings are opened afresh, so a size just stored by ScaleCommand is picked up here; 10
    // applies when none is stored.
    const int fontSize = ZrgSettings().ReadInteger(kFontSize, kFaktor, 10);
    SetFormFontSize(this, fontSize);
    // The information panel has a font size of its own, which its labels inherit in place of the
    // window's, so each label is given the size directly.
    for (QLabel* label : {LabelClub, LabelRegatta, LabelDatum, LabelAnzTln})
        SetFormFontSize(label, FormFontSize(this));
    // Comes last because the room for the buttons depends on which of them the lines above have
    // shown or hidden.
    UpdateButtonWidths();
}

void TZRGMain::CloseOtherForms()
{
    ::CloseOtherForms(this);
}

// Each return of false leaves the race file open and the program running. The steps that cannot be
// undone, closing windows and freeing the file, come after the last point at which the closing can
// still be refused.
bool TZRGMain::FormCloseQuery()
{
    // Written directly, because closeEvent has stopped the timer: a resize in the last 300 ms
    // would otherwise be lost.
    SaveFormPlacement(this, m_ui);
    // The file is gone after a successful first pass, so a second close request is allowed without
    // asking again.
    if (!m_racefile)
        return true;
    // What is still typed in a window belongs in the file before the question is asked and the file saved.
    if (!CommitTypedInEveryWindow())
        return false;
    if (m_racefile->IsChanged()) {
        const QString question = QStringLiteral("Ostrel wird geschlossen") + u'\r'
                                 + QStringLiteral("Möchten Sie die Änderungen speichern ? ") + u'\r'
                                 + m_racefile->filename();
        switch (m_ui.QuestionYesNoCancel(question)) {
        case CoreUi::Answer::Cancel:
            return false;
        case CoreUi::Answer::Yes:
            try {
                // A save that returns false or throws keeps the program open, so the changes are
                // not lost with the working copy.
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
    // The other windows are closed while the race file still exists, then the entry list goes,
    // then the global pointer, and the file itself last, so that nothing is left pointing to a
    // deleted file.
    CloseOtherForms();
    m_meldeliste.reset();
    Racefile = nullptr;
    m_racefile.reset(); // deletes the working copy: changes answered with No are dropped
    return true;
}

// The pending placement save is stopped because FormCloseQuery writes the placement itself. If
// closing is refused, the next resize starts the timer again.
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
    // A change of height alone does not alter the room for the buttons, so their widths are
    // recomputed only when the width differs.
    if (event->size().width() != event->oldSize().width())
        UpdateButtonWidths();
    m_placementTimer.start();
}

void TZRGMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once, for example after being minimised, but the news is
    // loaded at the first showing only.
    if (!m_newsLoaded) {
        m_newsLoaded = true;
        LoadNews();
    }
}

void TZRGMain::LoadNews()
{
    MemoUpdate->setVisible(false);
    MemoUpdate->clear();
    // The race file may already have been freed; the program folder then stands in for its path.
    const QString programPath = m_racefile ? m_racefile->ProgramPath() : ProgramFolder();
    QStringList lines;
    // A failed load shows the failure text in the memo, while a file that loads without lines
    // leaves the memo hidden.
    if (!LoadNewsLines(ShippedFilePath(programPath, kNewsFile), lines)) {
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
        // Returning true ends the handling of this event here; events of other kinds or for other
        // objects go on to the base class.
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
// The command table of menus and buttons

void TZRGMain::CreateCommandTable()
{
    using B = TCommandBefore;
    using A = TCommandAfter;
    using G = TCommandGate;
    // Each row names the command, the work before and after it, the failure label, the source
    // line, the opener and, where given, the gate that can switch it off. An opener of {} means
    // that the window is supplied later through SetOpener, and the command stays disabled until
    // then. A new command needs a row here, since the connections and enabled states below are
    // made from the rows.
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
    // The handler captures the action pointer by value and not the row, so it does not depend on
    // the loop's reference. Menu and button clicks thereby take the same path as direct calls of
    // RunCommand.
    for (const TMainCommand& row : m_commands.Rows()) {
        auto* action = static_cast<QAction*>(row.command);
        connect(action, &QAction::triggered, this, [this, action] { RunCommand(action); });
    }
    // Menu entries that stand for an action follow its state.
    for (auto [action, entry] : {std::pair{ActionStammdaten, MenuItemEinstellungen},
                                 std::pair{ActionInfo, MenuItemImpressum}, std::pair{ActionListen, MenuListen},
                                 std::pair{ActionWFNET, MenuItemPortal}})
        connect(action, &QAction::enabledChanged, entry, &QAction::setEnabled);
    // Must follow the connections above: enabledChanged is sent only when a state changes. If
    // ActionInfo is switched off here for want of an opener, MenuItemImpressum goes off with it;
    // connected later, it would miss that change.
    UpdateCommandStates();
}

void TZRGMain::SetLanguageDialog(std::function<int(int, int)> dialog)
{
    m_languageDialog = std::move(dialog);
    // The lambda is wrapped only when there is a dialog. A std::function holding a lambda is never
    // empty, so passing it in every case would make the command look as if it had a window. An
    // empty dialog therefore takes the opener away again.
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
    // The constructor reads this key at the next start. If the write fails, the choice still holds
    // for the current run through LanguageIndex.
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
    // The window takes the adjusted start size before the dialog opens, so the slider position and
    // the font size passed to it are derived from the same value.
    SetFormFontSize(this, ScaleStartFontSize(settings.ReadInteger(kFontSize, kFaktor, 11)));
    const int position = m_scaleDialog(ScaleSliderPosition(FormFontSize(this)), FormFontSize(this));
    const int fontSize = ScaleFontSize(position);
    SetFormFontSize(this, fontSize);
    // Stored before the command ends, because the table's row for this command asks for a refresh
    // afterwards, and RefreshMainWindow sets the window's size from this key.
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
    // The states are recomputed only when the table reports true for the change.
    if (m_commands.SetOpener(command, std::move(open)))
        UpdateCommandStates();
}

bool TZRGMain::HasOpener(QAction* command) const
{
    return m_commands.HasOpener(command);
}

void TZRGMain::UpdateCommandStates()
{
    // The gates are filled by position. All four are bool, so a swapped pair would compile and let
    // one switch govern another's command.
    const TCommandGates gates{m_gruppenOn, m_orcIntOn, m_orcSpezOn, m_teamOn};
    for (const TMainCommand& row : m_commands.Rows())
        static_cast<QAction*>(row.command)->setEnabled(TMainCommandTable::Enabled(row, gates));
}

void TZRGMain::RunCommand(QAction* command)
{
    // A disabled action sends no triggered signal, but code can call this directly, as
    // ActionMeldegeldExecute does, so the state is tested here as well.
    if (!command->isEnabled())
        return;
    // The race file is passed as a function and not as a pointer, so each call gives the current
    // one, and null once FormCloseQuery has freed it.
    m_commands.Run(command, [this] { return m_racefile.get(); }, [this] { RefreshMainWindow(); });
}
