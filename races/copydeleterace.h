#pragma once
// Copying one race's results onto another race, and deleting a race's results, with the questions and
// refusals of the copy/delete dialog. The race file does the work (CopyWettfahrtErgebnisse,
// DeleteWettfahrtErgebnisse); every message and question goes through the race file's CoreUi.

#include <QString>
#include <QStringList>

class TData_RaceFile;

// One item per race 1..AnzWf: number, ":" and name, then " (" short name ")" when there is one.
QStringList CopyDeleteRaceItems(TData_RaceFile& rf);

class TCopyDeleteRace {
public:
    explicit TCopyDeleteRace(TData_RaceFile& rf) : m_rf(rf) {}
    // Races are numbers from 1; 0 (or less) for no choice. True when the results were changed.
    bool Loeschen(int race);
    bool Kopieren(int source, int target);

private:
    TData_RaceFile& m_rf;
};
