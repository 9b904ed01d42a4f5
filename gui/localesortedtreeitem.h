#pragma once
// A list row that sorts by the clicked column's text, case-insensitive by the locale. The result lists
// of the search windows use it so that a header click orders their rows as the user reads them.

#include <QString>
#include <QTreeWidgetItem>

class TLocaleSortedTreeItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::localeAwareCompare(text(column).toLower(), other.text(column).toLower()) < 0;
    }
};
