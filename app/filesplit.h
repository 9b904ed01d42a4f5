#pragma once
// Splitting a regatta by scoring group, without a screen: the regatta is saved under a new name, and
// from that copy every entry is deleted that belongs neither to the chosen group nor to a group it
// includes. Masters, races and all scoring groups stay.

#include <QString>

class TData_RaceFile;

namespace FileSplitTexte {
inline const QString Caption = QStringLiteral("Ostrel Regatta Scoring - File Splitt");
inline const QString KeineGruppe = QStringLiteral("No group selected");
inline QString Existiert(const QString& path)
{
    return QStringLiteral("Datei existiert bereits!\r") + path;
}
// Asked before a split of a file with unsaved changes: Yes saves them first, No splits without them
// (the source opens again as last saved), Cancel leaves everything.
inline QString FrageSpeichern(const QString& path)
{
    return QStringLiteral("Möchten Sie die Änderungen speichern?\r") + path;
}
} // namespace FileSplitTexte

// The file the split writes: `folder` + `newName` with the extension ".zrg", as saving under another
// name makes it. Both the test run and the split check this path.
QString SplitTargetPath(const QString& folder, const QString& newName);
// The entries of the regatta, and those of `groupID` with the groups it includes.
int RegattaEntryCount(TData_RaceFile& rf);
int GroupEntryCount(TData_RaceFile& rf, const QString& groupID);

// Saves the regatta as `target`, keeps there only the entries of `groupID` (all of them when it is
// empty), saves it and opens `target` (with `openTarget`) or `source` again. Gives the message of the
// split. Throws EFileWriteError when a file cannot be written.
QString SplitRaceFile(TData_RaceFile& rf, const QString& source, const QString& target, const QString& groupID,
                      bool openTarget);
