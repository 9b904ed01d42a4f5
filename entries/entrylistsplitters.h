#pragma once
// The entry list's divider positions, kept per installation in "zrg.ini" section "DefaultMeldeliste":
// what each stored number means, its default and the bounds a stored or dragged value is held to.

class ZrgSettings;

// Pixels. Heights and widths of the parts the dividers separate.
struct TEntryListSplitterSizes {
    int pageControlHeight = 400;   // "Splitter2": the crew and certificate tabs below the columns
    int groupListHeight = 200;     // "Splitter3": the group check list
    int participationHeight = 200; // "Splitter5": the race participation below the group list
    int helmWidth = 200;           // "Splitter1": the helm and address column
    int boatWidth = 200;           // "Splitter4": the boat column
    int listWidth = 200;           // "Splitter6": the entry list left of the editor

    bool operator==(const TEntryListSplitterSizes&) const = default;
};

class TEntryListSplitters {
public:
    // The stored positions as the window applies them. A column wider than 1000 pixels (a setting from
    // a larger screen) gets 400; with a crew the tabs stay at least 10 high, so they can be dragged open
    // again; a negative value counts as 0.
    // A position "zrg.ini" does not hold comes from `defaults`.
    static TEntryListSplitterSizes Read(const ZrgSettings& settings, bool crewOn,
                                        const TEntryListSplitterSizes& defaults = {});
    // Stores all six positions; the caller writes the file.
    static void Write(ZrgSettings& settings, const TEntryListSplitterSizes& sizes);
    // A helm column dragged narrower than this is put back to it: its fields must stay reachable.
    static constexpr int MinimumHelmWidth = 50;
    static int DraggedHelmWidth(int width);

    // True when "zrg.ini" holds all six positions.
    static bool AllStored(const ZrgSettings& settings);
    // The tabs' height that stands for "what the columns leave".
    static constexpr int TabsTakeTheRest = -1;
    // The defaults of a first opening: the helm and boat columns as wide as their fields need, the tabs
    // below them with what the columns leave, the rest as `TEntryListSplitterSizes` says.
    static TEntryListSplitterSizes FittingDefaults(int helmFieldsWidth, int boatFieldsWidth);
    // The tabs' height when the columns above them need `columnsHeight` of a divider `splitterHeight` high.
    // The tabs keep at least `tabsNeed` (their bar and the crew's heading with its buttons): squeezed
    // flat, those buttons would still take the focus, unseen.
    static int TabsHeight(int splitterHeight, int columnsHeight, int tabsNeed);
};
