// Which window each command of the main window opens, and how it is linked to the others.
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
#include "gui/webenginesetup.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"

#include <QApplication>
#include <QPushButton>

namespace {

// A look-up window over the main window: it keeps the user there until closed, and frees itself then.
void ShowModalTool(QWidget* w, int fontSize)
{
    // All settings come before show(): a change of modality has no effect on a window that is
    // already visible. show() returns at once, unlike exec(), so callers must finish setting up
    // the window before they call this, and code after the call runs while the window is still
    // open.
    SetFormFontSize(w, fontSize);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

// The windows that exist so far. A later window gives its command here the code that opens it.
void TZRGMain::BindWindowOpeners()
{
    // The actions and menu items used as keys must exist, so CreateActions and CreateMenus come
    // first. The lambdas read m_racefile and the font size when a command runs, not now; binding
    // therefore needs no race file, but the openers that dereference it do.
    SetOpener(ActionStammdaten, [this] { OpenStammdaten(); });
    SetOpener(ActionGruppen, [this] { OpenGruppen(false); });
    SetOpener(MenuItemGruppenStartzeiten, [this] { OpenGruppen(true); });
    SetOpener(MenuItemWettfahrtStartzeiten, [this] { OpenGruppen(true); });
    SetOpener(ActionMeldungen, [this] {
        // The links and the font size are assigned on each run of the command, before the window
        // is shown, so a window that is found again gets the current values as well.
        TZRGMeldeliste* w = FindOrCreateForm(ZRGMeldeliste, *m_racefile);
        // The entry list keeps this callback and may call it late. The QPointer turns null when
        // the main window is destroyed, and the call then does nothing.
        w->RefreshMainWindow = [main = QPointer<TZRGMain>(this)] {
            if (main)
                main->RefreshMainWindow();
        };
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        LinkEntryListWindow(*w, *m_racefile, this, [this] { ActionMeldegeldExecute(); });
        LinkEntryListCertificates(*w, *m_racefile);
        LinkEntryListImports(*w, *m_racefile, RequestFederationYardsticks);
        LinkEntryEditor(*w->DetailEditor(), *m_racefile);
        SetFormFontSize(w, FormFontSize(this));
        w->Neustart = false;
        w->show();
        w->raise();
        w->activateWindow();
    });
    SetOpener(ActionWettfahrt, [this] {
        TZRGWettfahrt* w = FindOrCreateForm(ZRGWettfahrt, *m_racefile);
        // The links are built inside each callback, so a course window opened from here gets the
        // font size of that moment and not the one from when the race window was opened.
        w->OpenIMSCourseSpez = [this] { OpenIMSCourseSpezWindow(*m_racefile, CourseSpecLinks()); };
        w->OpenORCCourseSpez = [this] { OpenORCCourseSpezWindow(*m_racefile, CourseSpecLinks()); };
        w->OpenYSCourseSpez = [this] { OpenYSCourseSpezWindow(*m_racefile, CourseSpecLinks()); };
        w->OpenGroupStartTimes = [this] { ShowGroupStartTimes(*m_racefile, FormFontSize(this)); };
        // Returns 0 once the main window is gone, so 0 means that there is no size to take over.
        w->MainFontSize = [main = QPointer<TZRGMain>(this)] { return main ? FormFontSize(main) : 0; };
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        SetFormFontSize(w, FormFontSize(this));
        w->show();
        w->raise();
        w->activateWindow();
    });
    // The same call as in the race window's callbacks above; a change to how these course windows
    // are opened has to be made in both places.
    SetOpener(ActionORCint, [this] { OpenIMSCourseSpezWindow(*m_racefile, CourseSpecLinks()); });
    SetOpener(ActionORCSpez, [this] { OpenORCCourseSpezWindow(*m_racefile, CourseSpecLinks()); });
    // Looking up and keeping the yardstick table; nothing comes back to the main window.
    SetOpener(MenuItemSucheYardstick, [this] {
        TZRGYardstick* w = FindOrCreateForm(ZRGYardstick, *m_racefile);
        w->RequestYardstick = RequestFederationYardsticks;
        ShowModalTool(w, FormFontSize(this));
    });
    SetOpener(MenuItemWettfahrtDefinition, [this] { OpenWettfahrtDef(); });
    SetOpener(MenuItemWettfahrtKopieren, [this] {
        // The dialog lives on the stack: exec() holds this command until the user closes it, and
        // the object is destroyed on return.
        TZRGcopydeleteRace dialog(*m_racefile);
        SetFormFontSize(&dialog, FormFontSize(this));
        dialog.exec();
    });
    // A look-up only: no entry receives the club, and the yardstick take-over belongs to the yardstick table.
    SetOpener(MenuItemSucheClub, [this] {
        TZRGDBImport* w = FindOrCreateForm(ZRGDBImport, *m_racefile);
        // Person and ID are reset on each run, before the window shows, so no target set by an
        // earlier use can remain in a window that is found again.
        w->proc_AssignToPerson(0);
        w->proc_AssignToID(QString());
        w->BitBtnUebernehmenYardstick->setVisible(false);
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        ShowModalTool(w, FormFontSize(this));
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
        // A browser engine that cannot start would end the program with all unsaved work.
        if (const QString problem = WebEngineStartProblem(); !problem.isEmpty()) {
            // An empty text means that the engine can start. Otherwise the text is the message,
            // and returning before the window is created leaves ZRGView pointing to the previous
            // one.
            m_ui.ErrorBox(problem);
            return;
        }
        auto* w = new TZRGView(*m_racefile);
        // ZRGView holds only the newest results window. With two open, it points to the second,
        // and the first goes on without being reachable through this pointer.
        ZRGView = w;
        w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
        // Read when a results window opens, so the SetLanguageDialog call further down, which
        // comes after this binding, is still in time.
        w->LanguageDialog = m_languageDialog;
        LinkResultsWindow(*w);
        LinkResultsWindowFederation(*w, *m_racefile);
        // Comes after the links are set and before the window is shown, so the command states are
        // worked out on a fully linked window.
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
    SetOpener(MenuItemDateiTeilen, [this] {
        // The same guard as for the entry list: the callback refreshes the main window only while
        // it still exists.
        ShowFileSplitWindow(*m_racefile, this, [main = QPointer<TZRGMain>(this)] {
            if (main)
                main->RefreshMainWindow();
        });
    });
    // The two dialog functions are handed over here, not called.
    SetLanguageDialog(RunLanguageDialog);
    SetScaleDialog(RunScaleDialog);
}

// Returns a new value on each call. The font size in it is a plain number copied now, so call this
// when a course window opens rather than keeping the result.
TCourseSpecLinks TZRGMain::CourseSpecLinks()
{
    TCourseSpecLinks links;
    links.ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    links.fontSize = FormFontSize(this);
    return links;
}

// Reached from the Stammdaten action, which the button and the menu entry share. The window gets
// its ways to other windows as one bundle of callbacks and need not know the main window's
// methods.
void TZRGMain::OpenStammdaten()
{
    TZRGStammdaten* w = FindOrCreateForm(ZRGStammdaten, *m_racefile);
    TStammdatenLinks links;
    links.ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    links.Meldegeld = [this] { ShowMeldegeldWindow(*m_racefile, this); };
    links.WettfahrtDefinition = [this] { OpenWettfahrtDef(); };
    // ZRGStammdaten is read when the callback runs, not when the links are built.
    links.RmsFiles = [this] { ShowRmsFileList(*m_racefile, ZRGStammdaten); };
    links.Club = [this](const QString& club) { RunClubAddressDialog(club, FormFontSize(this)); };
    // An empty result means that the search gave no member; the caller must keep its own values
    // then.
    links.MemberSearch = [this](const QString& user, const QString& password) {
        return FederationMemberSearch(m_racefile->ui(), user, password);
    };
    links.OeSV = [this](const QString& regattaId) {
        ShowFederationCalendar(*m_racefile, this, regattaId, QStringLiteral("Stammdaten"), QString());
    };
    // The bundle is moved into the window and must not be used afterwards, so each link has to be
    // filled in above this line.
    w->SetLinks(std::move(links));
    SetFormFontSize(w, FormFontSize(this));
    // This method can meet the same window again. Without UniqueConnection each further call would
    // add a connection, and after three calls one change would refresh the main window three
    // times. The check works only for member functions, so a lambda cannot take the slot's place.
    connect(w, &TZRGStammdaten::masterDataChanged, this, &TZRGMain::RefreshMainWindow, Qt::UniqueConnection);
    w->show();
    w->raise();
    w->activateWindow();
}

// Shared by the menu entry and the link in the master-data window, so both open the definition
// window with the same setup.
void TZRGMain::OpenWettfahrtDef()
{
    TZRGWettfahrtDef* w = FindOrCreateForm(ZRGWettfahrtDef, *m_racefile);
    w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    SetFormFontSize(w, FormFontSize(this));
    w->show();
    w->raise();
    w->activateWindow();
}

// Serves three commands with one window; the flag only chooses the page that is in front.
void TZRGMain::OpenGruppen(bool startzeiten)
{
    TZRGGruppen* w = FindOrCreateForm(ZRGGruppen, *m_racefile);
    w->ShowHelpPage = [this](const QString& page) { ShowHelpPage(page, m_ui); };
    LinkGroupWindow(*w, *m_racefile, this);
    // Set on each call, so asking for the start times while the groups page is showing switches
    // the page of the same window.
    w->PageControlGruppen->setCurrentWidget(startzeiten ? w->TabSheetStartzeit : w->TabSheetGruppen);
    SetFormFontSize(w, FormFontSize(this));
    w->show();
    w->raise();
    w->activateWindow();
}
