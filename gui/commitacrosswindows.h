#pragma once
// The commit rule across windows: the value the officer typed and has not stored yet (the focus field's
// TFieldCommit, the open editor of a grid) is committed the moment another window of the program is
// activated, before that window reads the file; a refused value stays in its field, untouched by any
// refresh, and is refused with its message when the officer comes back. What each window holds typed is
// its TActivationWatch's (gui/activationwatch.h); here the program's windows are looked at together.

// Sees every window's activation before the window itself does, from the first TActivationWatch on.
void InstallCommitAcrossWindows();

// For the main window's "Speichern", "Speichern unter", "Neu", "Öffnen", "Ende" and its close: commits the
// typed value of every open window. On the first refusal that window comes to the front with its
// message and the field in focus, and false is returned: the command stops.
bool CommitTypedInEveryWindow();
