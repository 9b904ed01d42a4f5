#pragma once
// What the entry-list window shows and does, without the window: the sort items the regatta's switches
// offer and what each sorts by, the rows of the list with their display texts, which row stays selected
// across a refill, the group filter, and creating and deleting entries. Everything is read from and
// written to the race file at once; the window only carries the results into its controls.

#include "core/meldeliste.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TData_RaceFile;

namespace MeldelisteTexte {
// Captions of the editor's labels; the sort box offers them and is read back by exact comparison.
inline const QString LabelNat = QStringLiteral("Nation  Segelnr.");
inline const QString LabelName = QStringLiteral("Steuermann/-frau");
inline const QString LabelBootsklasse = QStringLiteral("Bootsklasse");
inline const QString LabelBootsname = QStringLiteral("Bootsname");
inline const QString LabelStartnr = QStringLiteral("Startnr");
inline const QString Team = QStringLiteral("Team");
inline const QString Yardstick = QStringLiteral("Yardstick");
inline const QString YardstickOesv = QStringLiteral("Yardstick-ÖSV");
inline const QString Tcf = QStringLiteral("TCF");
inline const QString Irc = QStringLiteral("IRC");
inline const QString OrcIntGp = QStringLiteral("ORCint GP");
inline const QString DhTod = QStringLiteral("DH ToD");
inline const QString DhTot = QStringLiteral("DH ToT");
inline const QString CatstickLw = QStringLiteral("Catstick LW");

inline const QString AlleGruppen = QStringLiteral("Alle(?)");
inline const QString AnzahlMeldungen = QStringLiteral("Anzahl Meldungen.:");
inline const QString KeinTeilnehmer = QStringLiteral("Kein Teilnehmer selektiert !");
inline const QString FrageLoeschen = QStringLiteral("Teilnehmer löschen ?");
// Said before the question for an entry with results: the race numbers, as "1, 3".
inline const QString HatErgebnisse = QStringLiteral("Der Teilnehmer hat Ergebnisse in Wettfahrt %1.");
// Shown once when the stored sort choice cannot be used; the list then sorts by the first item.
inline const QString SortierungUngueltig =
    QStringLiteral("Die gespeicherte Sortierung \"%1\" ist ungültig. Die Meldungen werden nach Nation und "
                   "Segelnummer sortiert.");
} // namespace MeldelisteTexte

// What a row of the list shows besides its ID.
enum class TRowText { NatSegelnr, Steuermann, Bootsklasse, Bootsname, StartNr, Yardstick };

// What one sort item sorts by and shows.
struct TSortChoice {
    QString sortKey;
    int idx1 = 0;
    TRowText rowText = TRowText::NatSegelnr;
};

struct TListRow {
    QString id;
    QString text;
};

// The stored sort item (settings slot 23) as the window applies it on activation.
struct TSortSlot {
    int index = 0;      // the item to select
    bool valid = true;  // false: the stored text was no whole number or no item of the box
    QString stored;     // the stored text, for the message
};

class TMeldelisteModel {
public:
    explicit TMeldelisteModel(TData_RaceFile& raceFile);

    TData_RaceFile& raceFile() const { return m_rf; }

    // The sort box's items in order as the central switches allow; the table view's box also offers
    // "ORCint GP", so the two boxes share item indices but not always texts.
    QStringList SortItems(bool tableView = false) const;
    // The sort key for the selected item's text; an unknown text (or none) sorts by nation and sail number.
    static TSortChoice SortChoiceForItem(const QString& itemText);
    QString RowText(const QString& id, TRowText rowText) const;
    // Whether a change of entry key `key` changes the order or the texts of the list under that item.
    static bool KeyAffectsList(const QString& key, const QString& itemText);

    // Reads slot 23 against a box of `itemCount` items. Empty gives 0, -1 (stored for "no selection")
    // gives 0; text that is not a whole number, or an index beyond the items, falls back to 0 as invalid.
    TSortSlot ReadSortSlot(int itemCount) const;
    // Stores the user's sort choice in slot 23, as a view choice (TViewChoiceWrites).
    void WriteSortSlot(int index);

    // Every scoring group in group order (IDs) and their names.
    void RefreshGroups();
    const QStringList& GroupIDs() const { return m_groupIDs; }
    QStringList GroupNames() const;
    // The ID of the first group named exactly `name`, empty when none is.
    QString GroupIDByName(const QString& name) const;
    // The group the filter box's item `item` stands for (item 0 is every group), empty when none.
    QString GroupIDOfFilterItem(int item) const;

    // Rebuilds the entry list: one row per entry of `groupID` (empty: all) that passes `filterText`,
    // ordered by the sort item `sortItemText`.
    QList<TListRow> BuildRows(const QString& groupID, const QString& filterText, const QString& sortItemText);
    const TData_Meldeliste& Meldeliste() const { return m_meldeliste; }

    // The row selected after a refill: the row of `shownID` when listed, else `previousRow` when it is
    // still a row, else row 0; -1 for an empty list.
    static int RowToSelect(const QList<TListRow>& rows, int previousRow, const QString& shownID);
    // The first row with `id`, -1 when there is none.
    static int RowOfID(const QList<TListRow>& rows, const QString& id);
    // After deleting row `deletedRow`: the row above it, the first remaining row when it was the first,
    // -1 when no row is left.
    static int RowAfterDelete(int deletedRow, int remainingRows);
    static QString CountCaption(int rows, int entries);

    // Hands out a new entry ID and stores the default nation (settings slot 14) and `today` as the entry
    // date, which brings the entry's section into being.
    QString NewBlankEntry(const QDate& today);
    // Deletes entry `id` after the question; an empty ID gives the message instead. True when deleted.
    // The working copy is written at once; a failed write throws EFileWriteError after the deletion.
    bool DeleteEntry(const QString& id);

    // Central switches that decide the list's layout (on = exactly "Y").
    bool GruppenOn() const;
    bool TeilnahmenShown() const;
    bool OrcOn() const; // ORCint or ORC Club
    bool OrcIntOn() const;
    bool OrcClubOn() const;
    bool RaceOfficeOn() const;
    // A settings slot: on exactly when stored "Y".
    bool SettingsSlotOn(int slot) const;
    bool BootdatenOn() const; // slot 9,1
    bool FeePanelOn() const; // slot 1,1

private:
    bool SwitchOn(const QString& key, int idx1 = 0, int idx2 = 0) const;

    TData_RaceFile& m_rf;
    TData_Meldeliste m_meldeliste;
    TData_Wertungsgruppenliste m_gruppenliste;
    QStringList m_groupIDs;
};
