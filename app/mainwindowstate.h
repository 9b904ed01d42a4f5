#pragma once
// What the main window shows of the open race file: caption, the four information labels, which buttons
// are visible and which menu items enabled. Kept apart from the window so the rules are tested without it.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TData_RaceFile;

struct MainWindowState {
    QString caption;
    QString labelClub;
    QString labelRegatta;
    QString labelDatum;
    QString labelAnzTln;
    bool gruppen = false;        // button "Gruppen" visible; items "Gruppen" and both "Startzeiten" enabled
    bool portalButton = false;   // the WFNET portal button visible
    bool orcInt = false;         // button "ORCint" visible, item "ORCint" enabled
    bool orcSpez = false;        // button "ORC Spez" visible, item "ORC Spez" enabled
    bool team = false;           // item "Team" enabled
};

// `entryCount` is empty when the entry list could not be built.
MainWindowState ComputeMainWindowState(TData_RaceFile& racefile, std::optional<int> entryCount);

// The status bar's club panel: the organising club, " - ", the federation.
QString StatusBarClubText(TData_RaceFile& racefile);

// The news text "readme.txt" line by line (Windows-1252, or the Unicode form its byte-order mark names).
// A missing file gives no lines; false when the file is there but cannot be read.
bool LoadNewsLines(const QString& fileName, QStringList& lines);

// The font-size dialog's slider positions 1 to 5 stand for 7, 9, 11, 14 and 18 points. A size the slider
// does not offer shows as the middle position; an unknown position gives 11.
int ScaleSliderPosition(int fontSize);
int ScaleFontSize(int sliderPosition);
// The stored size the font-size dialog starts from: a size below 7 or above 18 counts as 11.
int ScaleStartFontSize(int storedSize);

// The width every button of the main window's bar gets beside its caption: `designExtra` where `room`
// holds all visible buttons so, less where it does not, so that all still show; at least a few pixels.
int ButtonExtraWidth(int room, const QList<int>& captionWidths, int designExtra);
