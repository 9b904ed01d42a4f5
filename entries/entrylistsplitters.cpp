/*
 * Moves the entry list's divider positions between the settings and a plain struct, and computes
 * sizes for a window that has none stored yet. Bounds are applied while reading, not while
 * writing, so whatever was stored is corrected on its way to the window. A height of -1 is a
 * marker that enters through the defaults; TabsHeight works out a real height from the space the
 * columns leave.
 */
#include "entries/entrylistsplitters.h"

#include "core/zrgsettings.h"

#include <QString>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("DefaultMeldeliste");
const QString kSplitter1 = QStringLiteral("Splitter1");
const QString kSplitter2 = QStringLiteral("Splitter2");
const QString kSplitter3 = QStringLiteral("Splitter3");
const QString kSplitter4 = QStringLiteral("Splitter4");
const QString kSplitter5 = QStringLiteral("Splitter5");
const QString kSplitter6 = QStringLiteral("Splitter6");

constexpr int kWidestColumn = 1000;
constexpr int kColumnAfterTooWide = 400;
constexpr int kLowestCrewTabs = 10;

int ReadSize(const ZrgSettings& settings, const QString& key, int def)
{
    // A missing key returns the default untouched, so a marker of -1 survives; only a stored value
    // is raised to 0.
    if (!settings.ValueExists(kSection, key))
        return def;
    return std::max(0, settings.ReadInteger(kSection, key, def));
}

int ColumnWidth(int width)
{
    // Too wide a column is not cut to the limit: 1000 stays 1000, but 1001 becomes 400.
    return width > kWidestColumn ? kColumnAfterTooWide : width;
}

} // namespace

TEntryListSplitterSizes TEntryListSplitters::Read(const ZrgSettings& settings, bool crewOn,
                                                  const TEntryListSplitterSizes& defaults)
{
    TEntryListSplitterSizes sizes;
    sizes.pageControlHeight = ReadSize(settings, kSplitter2, defaults.pageControlHeight);
    // The marker must be excluded here, or the minimum of 10 would replace it and the tabs would
    // no longer get the remaining space.
    if (crewOn && sizes.pageControlHeight < kLowestCrewTabs && sizes.pageControlHeight != TabsTakeTheRest)
        sizes.pageControlHeight = kLowestCrewTabs;
    sizes.groupListHeight = ReadSize(settings, kSplitter3, defaults.groupListHeight);
    sizes.participationHeight = ReadSize(settings, kSplitter5, defaults.participationHeight);
    sizes.helmWidth = ColumnWidth(ReadSize(settings, kSplitter1, defaults.helmWidth));
    sizes.boatWidth = ColumnWidth(ReadSize(settings, kSplitter4, defaults.boatWidth));
    sizes.listWidth = ReadSize(settings, kSplitter6, defaults.listWidth);
    return sizes;
}

void TEntryListSplitters::Write(ZrgSettings& settings, const TEntryListSplitterSizes& sizes)
{
    // Values go out unbounded. A stored -1 would be read back as 0, or as 10 with a crew, so pass
    // a real height here.
    settings.WriteInteger(kSection, kSplitter2, sizes.pageControlHeight);
    settings.WriteInteger(kSection, kSplitter3, sizes.groupListHeight);
    settings.WriteInteger(kSection, kSplitter5, sizes.participationHeight);
    settings.WriteInteger(kSection, kSplitter1, sizes.helmWidth);
    settings.WriteInteger(kSection, kSplitter4, sizes.boatWidth);
    settings.WriteInteger(kSection, kSplitter6, sizes.listWidth);
}

int TEntryListSplitters::DraggedHelmWidth(int width)
{
    return std::max(MinimumHelmWidth, width);
}

bool TEntryListSplitters::AllStored(const ZrgSettings& settings)
{
    for (const QString& key : {kSplitter1, kSplitter2, kSplitter3, kSplitter4, kSplitter5, kSplitter6})
        if (!settings.ValueExists(kSection, key))
            return false;
    return true;
}

TEntryListSplitterSizes TEntryListSplitters::FittingDefaults(int helmFieldsWidth, int boatFieldsWidth)
{
    TEntryListSplitterSizes sizes;
    sizes.pageControlHeight = TabsTakeTheRest;
    // The upper limit equals the one in ColumnWidth, so a wide default passes Read unchanged
    // instead of dropping to 400; 1500 becomes 1000 and 30 becomes 50.
    sizes.helmWidth = std::clamp(helmFieldsWidth, MinimumHelmWidth, kWidestColumn);
    sizes.boatWidth = std::clamp(boatFieldsWidth, MinimumHelmWidth, kWidestColumn);
    return sizes;
}

int TEntryListSplitters::TabsHeight(int splitterHeight, int columnsHeight, int tabsNeed)
{
    // With a divider 600 high and tabs needing 120, columns of 450 leave 150 and the tabs get
    // that; columns of 550 leave 50, so the tabs get 120. Columns higher than the divider give a
    // negative rest, which never wins.
    return std::max({kLowestCrewTabs, tabsNeed, splitterHeight - columnsHeight});
}
