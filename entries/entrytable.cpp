/*
 * Translates a sort item and the switched-on boxes into a sort key, a column list and finished
 * cell texts. For a newly chosen sort item the steps build on each other: TableSortChoiceForItem
 * names key and effect, ApplyTableSortEffect sets the switch, TableColumns turns the switches into
 * columns, and Rebuild loads the rows. Rebuild looks up the sort key again from the item text but
 * does not apply the effect, so the columns handed to it must already reflect it. Between two
 * rebuilds data() answers from the stored texts.
 */
#include "entries/entrytable.h"

#include "core/racefile.h"
#include "core/zrg_datetime.h"
#include "entries/meldelistemodel.h"

#include <QFont>

namespace {

// Ties a switch slot to a tick through a member pointer, so one table serves both copy directions.
struct TTickSlot {
    int slot;
    bool THandicapTicks::*tick;
};
// A tick without a row here is neither loaded nor saved, as both functions below walk just this
// table.
constexpr TTickSlot kTickSlots[] = {
    {EntrySettingsSlot::Yardstick, &THandicapTicks::yardstick}, {EntrySettingsSlot::Tcf, &THandicapTicks::tcf},
    {EntrySettingsSlot::OrcIntGp, &THandicapTicks::orcIntGp},   {EntrySettingsSlot::OrcIntIlc, &THandicapTicks::orcIntIlc},
    {EntrySettingsSlot::OrcClubGp, &THandicapTicks::orcClubGp}, {EntrySettingsSlot::DhTod, &THandicapTicks::dhTod},
    {EntrySettingsSlot::DhTot, &THandicapTicks::dhTot},         {EntrySettingsSlot::Catstick, &THandicapTicks::catstick},
};

} // namespace

void TicksFromSettings(const TEntryDialogSettings& settings, THandicapTicks& ticks)
{
    for (const TTickSlot& t : kTickSlots)
        ticks.*t.tick = settings.on[t.slot];
}

// A tick set by ApplyTableSortEffect reaches the settings through this copy; until it runs, the
// slot keeps its old state.
void TicksIntoSettings(const THandicapTicks& ticks, TEntryDialogSettings& settings)
{
    for (const TTickSlot& t : kTickSlots)
        settings.on[t.slot] = ticks.*t.tick;
}

namespace {

// Cuts the combined caption behind its first blank. The sort lookup and the column header both use
// this function, so the two texts cannot drift apart.
QString SegelnrCaption()
{
    const QString caption = MeldelisteTexte::LabelNat;
    const qsizetype blank = caption.indexOf(u' ');
    return blank < 0 ? caption : caption.mid(blank + 1); // " Segelnr.": the caption has two blanks
}

} // namespace

// Items are recognised by their full, exact text; a text that matches nothing sorts like LabelNat
// and switches nothing on.
TTableSortChoice TableSortChoiceForItem(const QString& itemText)
{
    using namespace MeldelisteTexte;
    using E = TTableSortChoice::Effect;
    struct Row {
        const QString& item;
        const char* key;
        int idx1;
        E effect;
    };
    const QString segelnrItem = SegelnrCaption();
    // idx1 picks the element to sort by and has to match the one TableCellText shows: Catstick
    // uses 1 in both places. Steuermann sorts by element 0, while its cell also shows element 1.
    const Row rows[] = {
        {LabelNat, "Nat+Segelnr", 0, E::None},
        {LabelName, "Steuermann", 0, E::None},
        {LabelBootsklasse, "Bootsklasse", 0, E::TickBootsklasse},
        {LabelBootsname, "Bootsname", 0, E::TickBootsname},
        {LabelStartnr, "StartNr", 0, E::TickStartnr},
        {Yardstick, "Yardstick", 0, E::TickYardstick},
        {OrcIntGp, "Imsbrief_gp", 0, E::TickOrcIntGp},
        {DhTod, "Dansk-TOD", 0, E::TickDhTod},
        {DhTot, "Dansk-TOT", 0, E::TickDhTot},
        {CatstickLw, "Catstick", 1, E::TickCatstick},
        {Tcf, "TCFScoringFactor", 0, E::TickTcf},
        {Irc, "IRCbrief_TCC", 0, E::TickIrc},
    };
    if (itemText == segelnrItem)
        return {QStringLiteral("Segelnr"), 0, E::None};
    // Two key names in one string, separated by the character U+00FF; Rebuild hands it to
    // GetMeldeliste as it is.
    if (itemText == Team)
        return {QStringLiteral("Mannschaftskennung") + QChar(0x00FF) + QStringLiteral("Segelnr"), 0, E::ShowTeam};
    for (const Row& row : rows)
        if (itemText == row.item)
            return {QString::fromLatin1(row.key), row.idx1, row.effect};
    // "Yardstick-ÖSV" and no selection.
    return {QStringLiteral("Nat+Segelnr"), 0, E::None};
}

// Switches on and never off, so a column shown for an earlier sort item stays when another is
// chosen.
void ApplyTableSortEffect(TTableSortChoice::Effect effect, TEntryDialogSettings& settings, THandicapTicks& ticks,
                          bool& showTeam)
{
    using E = TTableSortChoice::Effect;
    switch (effect) {
    case E::None: break;
    case E::TickBootsklasse: settings.on[EntrySettingsSlot::Bootsklasse] = true; break;
    case E::TickBootsname: settings.on[EntrySettingsSlot::Bootsname] = true; break;
    case E::TickStartnr: settings.on[EntrySettingsSlot::Startnr] = true; break;
    case E::ShowTeam: showTeam = true; break;
    case E::TickYardstick: ticks.yardstick = true; break;
    case E::TickOrcIntGp: ticks.orcIntGp = true; break;
    case E::TickDhTod: ticks.dhTod = true; break;
    case E::TickDhTot: ticks.dhTot = true; break;
    case E::TickCatstick: ticks.catstick = true; break;
    case E::TickTcf: ticks.tcf = true; break;
    // irc has no row in kTickSlots, so unlike the ticks above it is not carried into the settings.
    case E::TickIrc: ticks.irc = true; break;
    }
}

// Positions shift with the switches: Nation is column 1 without the start number and column 2 with
// it. Look a column up with ColumnOf instead of using a fixed number.
std::vector<TTableColumnSpec> TableColumns(const TEntryDialogSettings& settings, const THandicapTicks& ticks,
                                           bool showTeam)
{
    using namespace MeldelisteTexte;
    using C = TTableColumn;
    namespace S = EntrySettingsSlot;
    std::vector<TTableColumnSpec> columns;
    // A column that is off is left out of the list altogether, so Rebuild reads none of its
    // values.
    auto add = [&columns](bool shown, C column, const QString& header) {
        if (shown)
            columns.push_back({column, header});
    };
    add(true, C::ID, QStringLiteral("ID"));
    add(settings.on[S::Startnr], C::StartNr, LabelStartnr);
    add(true, C::Nation, LabelNat);
    add(true, C::Segelnr, SegelnrCaption());
    add(settings.on[S::Bootsname], C::Bootsname, LabelBootsname);
    add(true, C::Steuermann, LabelName);
    add(settings.on[S::Bootsklasse], C::Bootsklasse, LabelBootsklasse);
    add(showTeam, C::Team, Team);
    add(ticks.yardstick, C::Yardstick, QStringLiteral("YSZ"));
    add(ticks.tcf, C::Tcf, QStringLiteral("TCF"));
    add(ticks.irc, C::Irc, QStringLiteral("IRC"));
    add(ticks.dhTot, C::DhTot, QStringLiteral("DH ToT"));
    add(ticks.dhTod, C::DhTod, QStringLiteral("DH ToD"));
    add(ticks.orcIntGp, C::OrcIntGp, QStringLiteral("ORCint GP"));
    add(ticks.orcIntIlc, C::OrcIntIlc, QStringLiteral("ORCInt ILC"));
    add(ticks.orcIntTriNum, C::TriNum, QStringLiteral("ORCint TriNum"));
    add(ticks.catstick, C::Catstick, QStringLiteral("CS"));
    add(settings.on[S::ClubKz], C::ClubKz, QStringLiteral("Club"));
    add(settings.on[S::ClubNr], C::Club, QStringLiteral("Club-Nr."));
    add(settings.on[S::ClubLang], C::ClubLangname, QStringLiteral("Clubname (lang)"));
    add(settings.on[S::Meldedatum], C::Meldedatum, QStringLiteral("Meldedatum"));
    return columns;
}

QString TableCellText(TData_RaceFile& rf, const QString& ID, TTableColumn column)
{
    // The last index is fixed at 0 here; TriNum needs 1 to 3 there and therefore calls Getkey
    // itself.
    auto get = [&](const char* key, int idx1 = 0) { return rf.Getkey(ID, QString::fromLatin1(key), idx1, 0); };
    using C = TTableColumn;
    switch (column) {
    case C::ID: return ID;
    case C::StartNr: return get("StartNr");
    case C::Nation: return get("Nation");
    case C::Segelnr: return get("Segelnr");
    case C::Bootsname: return get("Bootsname");
    // The comma is added in any case, so an entry with both parts empty shows just ", ".
    case C::Steuermann: return get("Steuermann") + QStringLiteral(", ") + get("Steuermann", 1);
    case C::Bootsklasse: return get("Bootsklasse");
    case C::Team: return get("Mannschaftskennung");
    case C::Yardstick: return get("Yardstick");
    case C::Tcf: return get("TCFScoringFactor");
    case C::Irc: return get("IRCbrief_TCC");
    case C::DhTot: return get("Dansk-TOT");
    case C::DhTod: return get("Dansk-TOD");
    case C::OrcIntGp: return get("Imsbrief_gp");
    case C::OrcIntIlc: return get("Imsbrief_ilcga");
    // Off values 1, 2, 3 and in values 4, 5, 6 give "1/2/3  4/5/6". Empty values keep their
    // slashes: "//  //".
    case C::TriNum: {
        QStringList off, in;
        for (int i = 1; i <= 3; ++i) {
            off.append(rf.Getkey(ID, QStringLiteral("Imsbrief_TriNumOff"), 0, i));
            in.append(rf.Getkey(ID, QStringLiteral("Imsbrief_TriNumIn"), 0, i));
        }
        return off.join(u'/') + QStringLiteral("  ") + in.join(u'/');
    }
    case C::Catstick: return get("Catstick", 1);
    case C::ClubKz: return get("ClubKz");
    case C::Club: return get("Club");
    case C::ClubLangname: return get("ClubLangname");
    // Converted here, so the model holds the date in the regatta's display format and not as
    // stored.
    case C::Meldedatum: return DateTextToDisplay(get("Meldedatum"), RegattaDateFormat(rf));
    }
    // Every enumerator returns above; this line is for a value outside the enumeration.
    return QString();
}

// The race file is kept by reference and read again in each Rebuild, so it must outlive the model.
TEntryTableModel::TEntryTableModel(TData_RaceFile& raceFile, QObject* parent)
    : QAbstractTableModel(parent), m_rf(raceFile), m_list(raceFile)
{
}

void TEntryTableModel::Rebuild(const QString& groupID, const QString& filterText, const QString& sortItemText,
                               const std::vector<TTableColumnSpec>& columns)
{
    // List, columns and cells all change between begin and end of the reset. Qt needs this bracket
    // because both counts may change and indexes held by views become invalid.
    beginResetModel();
    const TTableSortChoice choice = TableSortChoiceForItem(sortItemText);
    m_list.GetMeldeliste(groupID, QString(), QString(), filterText, false, choice.sortKey, choice.idx1, 0);
    m_columns = columns;
    m_cells.clear();
    m_cells.reserve(m_list.anzahl());
    // Row i of m_cells belongs to entry i of m_list. IDOfRow and RowOfID rely on this shared
    // order, so neither may be sorted or thinned out alone.
    for (int i = 0; i < m_list.anzahl(); ++i) {
        const QString id = m_list.id(i);
        QStringList row;
        row.reserve(qsizetype(m_columns.size()));
        for (const TTableColumnSpec& column : m_columns)
            row.append(TableCellText(m_rf, id, column.column));
        m_cells.push_back(std::move(row));
    }
    endResetModel();
}

// Asks the list and not the ID cell, so it does not depend on the columns passed to Rebuild.
QString TEntryTableModel::IDOfRow(int row) const
{
    return m_list.id(row);
}

// Searches from the top; -1 means the entry is not among the current rows, for instance because
// the filter left it out.
int TEntryTableModel::RowOfID(const QString& ID) const
{
    for (int i = 0; i < m_list.anzahl(); ++i)
        if (m_list.id(i) == ID)
            return i;
    return -1;
}

// Gives -1 for a column that is switched off, so check the result before using it as an index.
int TEntryTableModel::ColumnOf(TTableColumn column) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].column == column)
            return int(i);
    return -1;
}

int TEntryTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so Qt expects 0 below a valid parent.
    return parent.isValid() ? 0 : int(m_cells.size());
}

int TEntryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TEntryTableModel::data(const QModelIndex& index, int role) const
{
    // A valid index is never negative, which leaves the upper bounds to check.
    if (!index.isValid() || index.row() >= int(m_cells.size()) || index.column() >= int(m_columns.size()))
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_cells[size_t(index.row())][index.column()];
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return QVariant();
}

QVariant TEntryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles go to the base class, which for display numbers the sections
    // from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[size_t(section)].header;
}
