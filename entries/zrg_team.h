#pragma once
// The team window: the regatta's teams on the left, all entries on the right. Choosing a team ticks its
// entries; ticking or unticking an entry puts it into the chosen team or takes it out, written at once.
// The rules live in teamrules.h; this file holds the layout and the handlers.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TActivationWatch;
class TData_Meldeliste;
class TData_RaceFile;

class TzrgTeam : public QWidget {
    Q_OBJECT
public:
    explicit TzrgTeam(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TzrgTeam() override;

    // The name box of "Neu": caption, prompt and the text to start with; false when cancelled.
    std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;

    // Fills both lists and the spin field from the race file. The activation runs it, keeping the
    // chosen team, the current entry and the focus, only when another window changed the race file.
    void FormActivate();
    // The selected team's name, empty when none is selected.
    QString SelectedTeam() const;

    std::unique_ptr<TData_Meldeliste> Meldeliste;
    QString meldungID; // the entry last ticked or unticked

    QPushButton* ButtonNeu = nullptr;
    QSpinBox* SpinEditTeam = nullptr;
    QComboBox* ComboBoxSort = nullptr;
    QListWidget* ListBoxTeams = nullptr;
    QTreeWidget* CheckListBoxMeldungen = nullptr;
    QPushButton* BitBtnClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillLists();
    void ChooseTeam();
    void EntryTicked(QTreeWidgetItem* item);
    void ButtonNeuClick();
    // The line of the team list that is `team` as the team results tell teams apart, or none.
    QListWidgetItem* ListedTeam(const QString& team) const;

    TData_RaceFile& m_rf;
    TActivationWatch* m_activation = nullptr;
    bool m_filling = false;
    // Teams made with "Neu": a team exists in the race file only once an entry is ticked for it, so
    // the window keeps them listed itself until it closes.
    QStringList m_newTeams;
};

// The open team window, if any (FindOrCreateForm keeps it here).
extern QPointer<TzrgTeam> zrgTeam;
