#pragma once
// The pick-up window: choose a pick-up group, then tick for every race the groups it picks its yachts
// from. Each tick stores the race's whole list at once. The lists are rebuilt from the race file at every
// change of the chosen group, and at an activation after another window changed the file. The rules
// live in TPickUpRules.

#include "entries/pickuprules.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class TActivationWatch;
class TData_RaceFile;

class TZRGPickUpSpez : public QWidget {
    Q_OBJECT
public:
    explicit TZRGPickUpSpez(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // "&Hilfe" with the help page's file name.
    std::function<void(const QString& page)> ShowHelpPage;

    // Refills the group box (keeping the chosen pick-up group) and rebuilds the race lists. The
    // activation runs it, keeping each list's current group and the focus, only when another window
    // changed the race file.
    void FormActivate();
    // The chosen pick-up group's ID, empty when none is chosen.
    QString SelectedPickUpID() const;

    QComboBox* ComboBoxGruppe = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    // One list per race, index r - 1; the first item of each is the race's label.
    QList<QListWidget*> CheckListBoxes;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RefreshKeepingChoices();
    void BuildPickUpRaceLists();
    void CheckListBoxClickCheck(int race);
    void FlushFile();

    TData_RaceFile& m_rf;
    TPickUpRules m_rules;
    TActivationWatch* m_activation = nullptr;
    QWidget* m_lists = nullptr;
    QHBoxLayout* m_listsLayout = nullptr;
    int NumRaces = 0;
};

// The open pick-up window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGPickUpSpez> ZRGPickUpSpez;
