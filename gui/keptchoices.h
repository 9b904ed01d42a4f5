#pragma once
// What a refresh keeps: the focus widget, each tab widget's page and each list's current item and
// selection (by the first column's text, or its kIdRole data where it has one), where they still
// exist afterwards. Taken at construction, put back at destruction with the signals of the pages and
// selections blocked, so putting back starts no handler. Combo boxes keep their choice through
// RefillKeepingChoice (gui/choicerefill.h); those that show a stored value show the file's.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

// The item data role under which a list keeps the id (of an entry or a group) a row stands for: the
// kept choices find a row again by it.
inline constexpr int kIdRole = Qt::UserRole;

class QAbstractItemView;
class QTabWidget;
class QWidget;

class TKeptChoices {
public:
    explicit TKeptChoices(QWidget* window);
    ~TKeptChoices();
    TKeptChoices(const TKeptChoices&) = delete;
    TKeptChoices& operator=(const TKeptChoices&) = delete;

private:
    struct View {
        QPointer<QAbstractItemView> view;
        QString current;
        int currentColumn = 0;
        QStringList selected;
        bool hadCurrent = false;
    };
    struct Pages {
        QPointer<QTabWidget> pages;
        QPointer<QWidget> page;
    };
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    std::vector<View> m_views;
    std::vector<Pages> m_pages;
};
