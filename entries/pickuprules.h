#pragma once
// The rules of the pick-up window, without a screen: which groups are pick-up groups, which groups a
// pick-up group can pick from in a race, and the stored list of the picked ones
// ("PickUp_Spez_GroupsToPick" of the pick-up group, element r for race r: each ID followed by ";").

#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace PickUpTexte {
inline const QString SelectClass = QStringLiteral("<select class>");
inline const QString Caption = QStringLiteral("Ostrel Regatta Spezifikation PickUp Wertungen");
} // namespace PickUpTexte

// A group as the pick-up window lists it: its ID and the text "ID; Name".
struct TPickUpGroupItem {
    QString id;
    QString text;
    bool operator==(const TPickUpGroupItem&) const = default;
};

class TPickUpRules {
public:
    explicit TPickUpRules(TData_RaceFile& raceFile) : m_rf(raceFile) {}

    // The groups of scoring type "PickUp", in group order.
    QList<TPickUpGroupItem> PickUpGroups() const;
    // The groups released for `race` ("freigabe" "Y"), in group order, without the pick-up group itself.
    QList<TPickUpGroupItem> PickableGroups(const QString& pickUpID, int race) const;
    // STAMMDATEN "anzahl_wettfahrten", 0 when it is no whole number.
    int NumRaces() const;
    // Whether the pick-up group picks `groupID` in `race`.
    bool IsPicked(const QString& pickUpID, int race, const QString& groupID) const;
    // Stores the groups picked in `race`, in the order given (the order of the race's list).
    void SetPickedGroups(const QString& pickUpID, int race, const QStringList& groupIDs);

private:
    TPickUpGroupItem Item(const QString& groupID) const;
    TData_RaceFile& m_rf;
};
