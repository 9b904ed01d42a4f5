#pragma once
// The windows of the imports as the entry list and the master data reach them.

#include "imports/zrg_yardstick.h"

class QWidget;
class TData_RaceFile;
class TZRGMeldeliste;

// The entry list's certificate links: the search for the shown entry (apply mode) and the search that
// makes a new entry from a certificate.
void LinkEntryListCertificates(TZRGMeldeliste& window, TData_RaceFile& rf);

// The entry list's import window and SwissSailing import, and the editor's yardstick table (kept by the
// entry list for the next search, run through its `RunYardstickDialog`; `requestYardstick` is the
// table's federation download) and IRC certificate search. The entry list is found again at every
// opening: linking it again replaces what was set.
void LinkEntryListImports(TZRGMeldeliste& window, TData_RaceFile& rf, const TYardstickRequest& requestYardstick);

// The RMS file list, modal with `parent`'s font size and freed; the working copy is written afterwards.
void ShowRmsFileList(TData_RaceFile& rf, QWidget* parent);
