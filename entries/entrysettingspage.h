#pragma once
// The entry list's "Einstellungen" tab: the boxes of the per-regatta settings slots, the four central
// switches of the regatta, the duplicate sail-number check, the nation of new entries and the crew
// minimum. The boxes hold the settings between loading and saving (TEntryDialogSettings); only the
// central switches are written at once.

#include "entries/entrysettings.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class TData_RaceFile;

class TEntrySettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TEntrySettingsPage(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // Fills the boxes (no signal); "Bootdaten" then enables or disables its eight boxes.
    void SetSettings(const TEntryDialogSettings& settings);
    // The boxes' state; the sort index is the window's to fill in.
    TEntryDialogSettings Settings() const;
    // Ticks the central switch boxes by STAMMDATEN.
    void ShowCentralSwitches();
    bool DuplicateCheckOn() const;

    QCheckBox* SlotBox(int slot) const { return m_boxes.value(slot); }
    QCheckBox* CheckBoxdoppelteSegelnr = nullptr;
    QLineEdit* EditVorBelNation = nullptr;
    QSpinBox* EditVorschoterMinimun = nullptr;
    QCheckBox* CheckBoxMeldegeld = nullptr;
    QCheckBox* CheckBoxBootdatenAll = nullptr;
    QCheckBox* CheckBoxGruppen = nullptr;
    QCheckBox* CheckBoxCrew = nullptr;
    QCheckBox* CheckBoxJahrgang = nullptr;
    QCheckBox* CheckBoxTeam = nullptr;
    // Where the receipt and waiver settings go.
    QVBoxLayout* RightColumn = nullptr;

Q_SIGNALS:
    // A central switch was written to the race file.
    void centralSwitchChanged();
    // "Meldegeld" or "Bootdaten" was clicked: the editor's layout follows at once.
    void layoutSettingChanged();

private:
    QCheckBox* AddBox(QVBoxLayout* column, int slot, const char* name, const QString& caption);
    QCheckBox* AddSwitch(QVBoxLayout* column, const char* name, const QString& caption, const char* key);
    void CheckBoxBootdatenAllClick();
    void EnableBootdatenBoxes(bool enabled);

    TData_RaceFile& m_rf;
    QHash<int, QCheckBox*> m_boxes;
};
