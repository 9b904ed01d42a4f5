/*
 * Opens the entry, group, fee, team and federation windows and installs the callbacks through
 * which other windows reach them. An opener finds or creates its window, fills in what the caller
 * passed and then shows it. Callbacks that open an assignment, pick-up or federation window from
 * the group window or the entry list go through OpenGuarded, which flushes the race file first and
 * turns an EZrgError into a message box. Lambdas that use the race file hold it by reference, so
 * it must outlive the windows they are set on.
 */
#include "app/entrywindows.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "entries/crewrows.h"
#include "entries/entrylinks.h"
#include "entries/meldungdetail.h"
#include "entries/zrg_gruppen.h"
#include "entries/zrg_gruppenautozuord.h"
#include "entries/zrg_meldegeld_window.h"
#include "entries/zrg_meldeliste.h"
#include "entries/zrg_pickupspez.h"
#include "entries/zrg_team.h"
#include "gui/helppages.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "imports/zrg_dbimport.h"
#include "online/zrg_oesv.h"
#include "online/zrg_oesvsuchemitglied.h"
#include "view/zrg_view.h"

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

void Show(QWidget* window, QWidget* mainWindow)
{
    // Without a main window the window keeps the font size it has.
    if (mainWindow)
        SetFormFontSize(window, FormFontSize(mainWindow));
    window->show();
    window->raise();
    window->activateWindow();
}

// The scoring-group window's and entry list's own openers: flush, open, and report a failure under the
// window's label (the main window's commands do this in their command table).
void OpenGuarded(TData_RaceFile& rf, const QString& label, const std::function<void()>& open)
{
    try {
        // The flush stands inside the try: when it throws, the window is not opened and the
        // message carries the window's label.
        rf.flushfile();
        open();
    } catch (const EZrgError& e) {
        rf.ui().ErrorBox(label + u' ' + e.message());
    }
}

} // namespace

void ShowPickUpWindow(TData_RaceFile& rf, QWidget* mainWindow)
{
    TZRGPickUpSpez* w = FindOrCreateForm(ZRGPickUpSpez, rf);
    w->ShowHelpPage = [&rf](const QString& page) { ShowHelpPage(page, rf.ui()); };
    Show(w, mainWindow);
}

void ShowAutoAssignWindow(TData_RaceFile& rf, QWidget* mainWindow, const QString& groupID)
{
    TZRGGruppenAutoZuord* w = FindOrCreateForm(ZRGGruppenAutoZuord, rf);
    // An empty ID keeps the class the window already has; the entry list's assignment buttons rely
    // on this.
    if (!groupID.isEmpty())
        w->actualClassID = groupID;
    Show(w, mainWindow);
}

void ShowMeldegeldWindow(TData_RaceFile& rf, QWidget* mainWindow)
{
    TZRGMeldegeld* w = FindOrCreateForm(ZRGMeldegeld, rf);
    w->ShowHelpPage = [&rf](const QString& page) { ShowHelpPage(page, rf.ui()); };
    Show(w, mainWindow);
}

void ShowFederationCalendar(TData_RaceFile& rf, QWidget* mainWindow, const QString& search,
                            const QString& wospeichern, const QString& groupID)
{
    rf.flushfile();
    TZRGOeSV* w = FindOrCreateOeSVWindow(rf);
    // An empty search leaves the text of the last opening in the field.
    if (!search.isEmpty())
        w->EditSuchen->setText(search);
    // Both are overwritten at every opening, even with an empty group, so a group from an earlier
    // opening cannot receive the next take-over.
    w->Wospeichern = wospeichern;
    w->GrID = groupID;
    w->OnShowRegattaKalender();
    Show(w, mainWindow);
    w->ShowAgainAfterActivation();
}

void ShowFederationUpdate(TData_RaceFile& rf, QWidget* mainWindow, const TData_Meldeliste& list)
{
    rf.flushfile();
    TZRGOeSV* w = FindOrCreateOeSVWindow(rf);
    w->OnShowUpdateTeilnehmer(list);
    Show(w, mainWindow);
    w->ShowAgainAfterActivation();
}

void ShowFederationSend(TData_RaceFile& rf, const QString& path, bool withoutNumber)
{
    TZRGOeSV* w = FindOrCreateOeSVWindow(rf);
    // The file and the flag are handed over before the send page is brought up. No main window is
    // passed here, so the font size stays as it is.
    w->SetSendFile(path, withoutNumber);
    w->OnShowSendenErgebnis();
    w->show();
}

void LinkResultsWindowFederation(TZRGView& window, TData_RaceFile& rf)
{
    window.OpenFederationSend = [&rf](const QString& path, bool withoutNumber) {
        ShowFederationSend(rf, path, withoutNumber);
    };
    // Runs after the opener is set, so the command states are worked out with it in place.
    window.UpdateCommandStates();
}

void ShowTeamWindow(TData_RaceFile& rf, QWidget* mainWindow)
{
    Show(FindOrCreateForm(zrgTeam, rf), mainWindow);
}

void ShowGroupStartTimes(TData_RaceFile& rf, int fontSize)
{
    TZRGGruppen* window = FindOrCreateForm(ZRGGruppen, rf);
    window->PageControlGruppen->setCurrentWidget(window->TabSheetStartzeit);
    if (fontSize > 0)
        SetFormFontSize(window, fontSize);
    window->show();
}

void LinkGroupWindow(TZRGGruppen& window, TData_RaceFile& rf, QWidget* mainWindow)
{
    // The guarded pointer becomes null when the main window is destroyed; Show then skips the font
    // size instead of reading a dead widget.
    QPointer<QWidget> main(mainWindow);
    window.OpenPickUpWindow = [&rf, main] {
        // The inner lambda may capture by reference because OpenGuarded runs it before it returns.
        OpenGuarded(rf, QStringLiteral("Create PickUp:"), [&] { ShowPickUpWindow(rf, main); });
    };
    window.OpenAutoAssignWindow = [&rf, main](const QString& groupID) {
        OpenGuarded(rf, QStringLiteral("Create ZRGGruppenAutoZuord:"),
                    [&] { ShowAutoAssignWindow(rf, main, groupID); });
    };
    // The regatta number becomes the calendar's search text. The race file is flushed twice on
    // this path, by OpenGuarded and by ShowFederationCalendar itself.
    window.OpenFederationWindow = [&rf, main](const QString& groupID, const QString& regattaNumber) {
        OpenGuarded(rf, QStringLiteral("Create OeSV Info:"), [&] {
            ShowFederationCalendar(rf, main, regattaNumber, QStringLiteral("Gruppe"), groupID);
        });
    };
    // Takes effect at the assignment window's next activation.
    window.SelectedGroupChanged = [](const QString& groupID) {
        // The global pointer is null while no assignment window exists, and the selection is then
        // not kept: the group arrives with the next OpenAutoAssignWindow call. Unlike in
        // ShowAutoAssignWindow, an empty ID is stored too.
        if (ZRGGruppenAutoZuord)
            ZRGGruppenAutoZuord->actualClassID = groupID;
    };
}

void LinkEntryListWindow(TZRGMeldeliste& window, TData_RaceFile& rf, QWidget* mainWindow,
                         const std::function<void()>& feeCommand)
{
    QPointer<QWidget> main(mainWindow);
    // The window is found again at every opening: connect once.
    // Both tabs have a fee and an assignment button.
    for (QToolButton* fee : {window.ToolButtonMeldegeld, window.ToolButtonMeldegeld2}) {
        // The null slot removes every clicked connection that has this window as receiver. Without
        // it, linking the same window a second time would make one click run the command twice.
        QObject::disconnect(fee, &QToolButton::clicked, &window, nullptr);
        QObject::connect(fee, &QToolButton::clicked, &window, feeCommand);
        fee->setEnabled(true);
    }
    for (QToolButton* assign : {window.ToolButtonautoGr2, window.ToolButtonautoGr}) {
        QObject::disconnect(assign, &QToolButton::clicked, &window, nullptr);
        QObject::connect(assign, &QToolButton::clicked, &window, [&rf, main] {
            OpenGuarded(rf, QStringLiteral("Create ZRGGruppenAutoZuord:"), [&] { ShowAutoAssignWindow(rf, main, QString()); });
        });
        assign->setEnabled(true);
    }
    QObject::disconnect(window.ToolButtonOeSVUpdate, &QToolButton::clicked, &window, nullptr);
    // The raw list pointer is valid whenever this runs: the window is also the context object, so
    // its destruction ends the connection. The entries are read at the click, not at linking.
    QObject::connect(window.ToolButtonOeSVUpdate, &QToolButton::clicked, &window, [&rf, main, list = &window] {
        OpenGuarded(rf, QStringLiteral("Create OeSV Info:"),
                    [&] { ShowFederationUpdate(rf, main, list->Model().Meldeliste()); });
    });
    window.ToolButtonOeSVUpdate->setEnabled(true);
}

TCrewMemberSearch FederationCrewMemberSearch()
{
    return [](CoreUi& ui, const QString& user, const QString& password) {
        // The parent is looked up when the search runs, so it is the window active then, not the
        // one active when this function was called.
        return RunOeSVMemberSearch(ui, QApplication::activeWindow(), user, password);
    };
}

void LinkEntryEditor(TMeldungDetailEditor& editor, TData_RaceFile& rf)
{
    QPointer<TMeldungDetailEditor> shown(&editor);
    // The request's own credentials and search fields go to the federation search, with the editor
    // as parent. When nothing is chosen, `member` stays untouched and the result is false.
    editor.MemberSearch = [&rf, shown](const TMemberSearchRequest& request, TMember& member) {
        const std::optional<TOeSVMember> found = RunOeSVMemberSearch(
            rf.ui(), shown, request.user, request.password,
            {request.kv, request.steuermann, request.suchVorname, request.suchName});
        if (!found)
            return false;
        member = {found->Vorname, found->Name, found->KV, found->Jahrgang, found->ClubKz};
        return true;
    };
    AttachCrewMemberSearch(*editor.CrewRows, rf, FederationCrewMemberSearch());
    editor.OpenClubWindow = [&rf, shown](const QString& ID, int person) {
        // This pointer is local and starts out null at each call, and the window is deleted at the
        // end, so nothing typed for one person is left for the next.
        QPointer<TZRGDBImport> window;
        FindOrCreateForm(window, rf);
        window->proc_AssignToPerson(person);
        // Person 0 reads the entry's own club keys; other numbers read the "VorschoterClub" keys
        // with the number as index. Person 2, for example, reads "VorschoterClub" and
        // "VorschoterClubKz" at 2, 0.
        if (person == 0) {
            window->EditNr->setText(rf.Getkey(ID, QStringLiteral("Club"), 0, 0));
            window->EditKz->setText(rf.Getkey(ID, QStringLiteral("ClubKz"), 0, 0));
        } else {
            window->EditNr->setText(rf.Getkey(ID, QStringLiteral("VorschoterClub"), person, 0));
            window->EditKz->setText(rf.Getkey(ID, QStringLiteral("VorschoterClubKz"), person, 0));
        }
        window->proc_AssignToID(ID);
        // The same window can take over clubs or yardsticks; here just the club button may show.
        window->BitBtnUebernehmenClub->setVisible(true);
        window->BitBtnUebernehmenYardstick->setVisible(false);
        if (shown)
            SetFormFontSize(window, FormFontSize(shown));
        ExecModal(*window);
        // If the window was destroyed during the modal run, the pointer is null and the delete
        // does nothing.
        delete window;
    };
    editor.EnableClubButtons();
}
