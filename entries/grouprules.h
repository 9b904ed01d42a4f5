#pragma once
// The rules of the scoring-group window, without a screen: creating, renaming, deleting and ordering
// scoring groups, their scoring type ("Wertungsart") with its display name, the races a group is
// released for, the groups it includes (always by ID), its place offset and ranking factor, and the
// texts of the window's lists. Every change is written to the race file at once.

#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace GruppenTexte {
inline const QString UndefinierteGruppe = QStringLiteral("Undefinierte Gruppe !");
inline const QString FehlerNeueID = QStringLiteral("Fehler ID_G: Existiert nicht !");
inline const QString FehlerAendernID = QStringLiteral("Fehler ID: Gruppe kann nicht geändert werden!");
inline const QString FehlerLoeschenID = QStringLiteral("Gruppe kann nicht gelöscht werden; ID-Fehler");
inline const QString FrageLoeschen = QStringLiteral("Soll die Gruppe gelöscht werden ?");
// Kept word for word as the program has always asked it.
inline const QString FrageOhneWertungsart = QStringLiteral("ACHTUNG mindestens eine Gruppe hat keine  ?");
inline const QString UnerwarteterSender =
    QStringLiteral("Internal error: Unexpected sender. Data could not be saved!");
inline const QString CaptionNeu = QStringLiteral("OstrelNG ng Gruppe Neu");
inline const QString CaptionAendern = QStringLiteral("OstrelNG ng Gruppe ändern");
} // namespace GruppenTexte

namespace GruppenKeys {
inline const QString PlatzOffset = QStringLiteral("GruppenPlatzOffset");
inline const QString Ranglistenpkte = QStringLiteral("GruppenRanglistenpkte");
} // namespace GruppenKeys

// One item of the type box: the text shown and the text stored in "Wertungsart".
struct TWertungsartItem {
    QString shown;
    QString stored;
    bool operator==(const TWertungsartItem&) const = default;
};

// The scoring types this regatta offers, in the order of the type box: "Class" and "PickUp" always, the
// handicap systems when the regatta is not class-only and their central switch is on.
QList<TWertungsartItem> OfferedWertungsarten(TData_RaceFile& raceFile);
// The display name of a stored type ("ORC" is shown "ORC-Club", "IMS" "ORCint"; others as stored).
QString WertungsartDisplayName(const QString& stored);
// The stored form of a shown type, compared without regard to case.
QString WertungsartStoredForm(const QString& shown);

class TGruppenRules {
public:
    explicit TGruppenRules(TData_RaceFile& raceFile) : m_rf(raceFile) {}

    // All scoring groups in group order.
    QStringList GroupIDs() const;
    QString GroupName(const QString& groupID) const;
    // The group list's row: the name, and "[OeSV-ID:" number "]" for a group linked to a calendar regatta.
    QString GroupRowText(const QString& groupID) const;
    // The info panel's text for a linked group, empty when the group is not linked.
    QString FederationInfoText(const QString& groupID) const;

    // A new group named `answer` (trimmed). Empty message and the new ID on success.
    QString CreateGroup(const QString& answer, QString& newID);
    // Renames the group; the message on failure, empty on success.
    QString RenameGroup(const QString& groupID, const QString& answer);
    // Deletes the group and every reference to it; false for a row without ID.
    bool DeleteGroup(const QString& groupID);
    // One step up or down in the group order; false when the group is already first (last) or unknown.
    bool MoveGroup(const QString& groupID, bool up);

    // Races and what a group is released for.
    int RaceCount() const;
    QString ReleasedRaceRowText(int race) const;
    bool IsReleased(const QString& groupID, int race) const;
    void SetReleased(const QString& groupID, int race, bool released);

    // The IDs of the groups included by `groupID`, as many as its count says.
    QStringList LinkedGroupIDs(const QString& groupID) const;
    // Writes the count and the IDs in the given order; the group's own ID is never written. Elements
    // behind the new count stay as they are: readers go by the count.
    void WriteLinks(const QString& groupID, const QStringList& linkedIDs);

    QString Wertungsart(const QString& groupID) const;
    void SetWertungsart(const QString& groupID, const QString& shown);
    // The last group (in group order) without a scoring type, empty when every group has one.
    QString LastGroupWithoutWertungsart() const;

    int PlatzOffset(const QString& groupID) const;
    // A value below 0 is stored as 0.
    void SetPlatzOffset(const QString& groupID, int offset);
    QString Ranglistenpkte(const QString& groupID) const;
    void SetRanglistenpkte(const QString& groupID, const QString& text);

    // Rows of the member list: the entry ID and the text shown, sorted by sail number, with the entries
    // of the included groups.
    struct MemberRow {
        QString entryID;
        QString text;
    };
    QList<MemberRow> MemberRows(const QString& groupID) const;
    // The text of member `index` (from 0): running number right-aligned in three characters, ") ", sail
    // number, helm, class and the handicap value of the group's type.
    QString MemberRowText(int index, const QString& entryID, const QString& wertungsart) const;

    // Switches of the regatta that the window follows.
    bool FederationLoginSet() const;
    bool GroupSailingOn() const;
    bool ReleasedRacesShown() const;

private:
    TData_RaceFile& m_rf;
};
