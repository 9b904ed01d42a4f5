#pragma once
// The yardstick and B.A.Z. course specification: per group and race whether the race is scored
// time-on-time or time-on-distance, and for time-on-distance the course length and the sea-mile time
// factor. Layout and handlers; the group and race lists come from coursespecgroups.

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TData_RaceFile;
class TEnhancedEdit;
class TActivationWatch;

class Tzrg_Spez_DHYST : public QWidget {
    Q_OBJECT
public:
    explicit Tzrg_Spez_DHYST(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // The groups scored by yardstick or B.A.Z. ("Yardstick", "Yardstick ÖSV", "B.A.Z.").
    static QStringList ScoringTypes();
    // The number of groups in the window's list (filled on creation and on every activation).
    int AnzTlnInGruppe() const { return int(m_groupIDs.size()); }
    // Reloads everything; writing is allowed again afterwards when there is a group.
    void FormActivate();

    std::function<void(const QString& page)> ShowHelpPage;

    QWidget* PanelGruppen = nullptr;
    QWidget* PanelWerte = nullptr;
    QListWidget* ListBoxGruppen = nullptr;
    QListWidget* ListBoxWf = nullptr;
    QComboBox* ComboBoxArt = nullptr;
    QLabel* LabelSeeMeilenfaktor = nullptr;
    TEnhancedEdit* EditSeeMeilenfaktor = nullptr;
    QLabel* LabelKurs = nullptr;
    TEnhancedEdit* EditKurs = nullptr;
    QPlainTextEdit* MemoSeeMeilenInfo = nullptr;
    QPushButton* ButtonHilfe = nullptr;
    QPushButton* ButtonSchliessen = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGroupList();
    // The races released for the selected group; `keepRace` stays selected when the group sails it,
    // else the first race is.
    void FillRaceList(int keepRace);
    void LoadSelection();
    void VisibilityUpdate();
    void GlobalChange(QWidget* control);
    QString GroupID() const;
    int Race() const;

    TData_RaceFile& m_rf;
    QStringList m_groupIDs;
    bool m_writeAllowed = false;
    TActivationWatch* m_activation = nullptr;
};

extern QPointer<Tzrg_Spez_DHYST> zrg_Spez_DHYST;
