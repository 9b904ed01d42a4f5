#pragma once
// The certificate windows of the imports as the entry list and the master data reach them.

class QWidget;
class TData_RaceFile;
class TZRGMeldeliste;

// The entry list's certificate links: the search for the shown entry (apply mode) and the search that
// makes a new entry from a certificate.
void LinkEntryListCertificates(TZRGMeldeliste& window, TData_RaceFile& rf);

// The RMS file list, modal with `parent`'s font size and freed; the working copy is written afterwards.
void ShowRmsFileList(TData_RaceFile& rf, QWidget* parent);
