#pragma once
// Opening the work windows of entries, groups and fees: pick-up classes, automatic group assignment,
// fee rules and teams. Every opener finds the window or creates it, gives it the main window's font size
// and shows it; the scoring-group, master-data and entry-list windows get their buttons for them here.

#include "entries/crewmembersearch.h"

#include <QString>
#include <functional>

class QWidget;
class TCrewRows;
class TData_Meldeliste;
class TMeldungDetailEditor;
class TData_RaceFile;
class TZRGGruppen;
class TZRGMeldeliste;
class TZRGView;

// `mainWindow` gives the font size.
void ShowPickUpWindow(TData_RaceFile& rf, QWidget* mainWindow);
void ShowAutoAssignWindow(TData_RaceFile& rf, QWidget* mainWindow, const QString& groupID);
void ShowMeldegeldWindow(TData_RaceFile& rf, QWidget* mainWindow);
void ShowTeamWindow(TData_RaceFile& rf, QWidget* mainWindow);
// The scoring-group window on its start-time page, as the race window's "Start Gruppen" opens it; a
// `fontSize` of 0 leaves the window's own.
void ShowGroupStartTimes(TData_RaceFile& rf, int fontSize);
// The federation window on its calendar page; a take-over goes to `wospeichern` ("Stammdaten" or
// "Gruppe" with `groupID`).
void ShowFederationCalendar(TData_RaceFile& rf, QWidget* mainWindow, const QString& search,
                            const QString& wospeichern, const QString& groupID);
// The federation window on its send page with the results XML at `path`, beside the results window.
void ShowFederationSend(TData_RaceFile& rf, const QString& path, bool withoutNumber);
// The results window's "zum OeSV senden" shows the federation window.
void LinkResultsWindowFederation(TZRGView& window, TData_RaceFile& rf);
// The federation window's participant comparison for the entries of `list` (the entry list's own).
void ShowFederationUpdate(TData_RaceFile& rf, QWidget* mainWindow, const TData_Meldeliste& list);

// The scoring-group window's "PickUp Wertung" and "Auto. Gruppenzuordnung".
void LinkGroupWindow(TZRGGruppen& window, TData_RaceFile& rf, QWidget* mainWindow);
// The entry list's fee button runs `feeCommand`; its "Auto Gruppen" opens the automatic assignment,
// its "OeSV Update" the federation window's participant comparison.
void LinkEntryListWindow(TZRGMeldeliste& window, TData_RaceFile& rf, QWidget* mainWindow,
                         const std::function<void()>& feeCommand);

// The federation's member search window for the crew tab's "OeSV Segler suchen und hinzufügen", over
// the active window.
TCrewMemberSearch FederationCrewMemberSearch();
// The entry editor's windows of other areas: the helm's federation member search, the crew tab's, and
// the club window. Linking again replaces what was set.
void LinkEntryEditor(TMeldungDetailEditor& editor, TData_RaceFile& rf);
