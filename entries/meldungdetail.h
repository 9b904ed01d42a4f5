#pragma once
// The entry detail editor: the right-hand side of the entry list's "Meldeliste" tab. It shows one entry
// (SetMeldung) and writes every field the user changes at once, key by key, through the race file; there
// is no OK or Cancel. Filling the editor writes nothing but the helm-name split and a completed long club
// name. The rules (keys, refused texts, groups and participation) live in TMeldungDetailRules.
//
// Embedding: the entry-list window places the widget in its "Meldeliste" tab, hands it the scoring
// groups (RefreshGruppenliste on activation), calls SetMeldung on every selection, applies its layout
// switches (ApplyRegattaSystems, ApplySettingsSlots) and refills its list on listFieldWritten. While the
// editor emits listFieldWritten, IsChanging() is true and SetMeldung leaves the editor untouched, so the
// refill keeps the field the user types into.

#include "entries/entrycertificates.h"
#include "entries/entrylinks.h"
#include "entries/entrylistsplitters.h"
#include "entries/meldungdetailrules.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolButton;
class TData_RaceFile;
class TEnhancedEdit;
class TCrewRows;

class TMeldungDetailEditor : public QWidget {
    Q_OBJECT
public:
    explicit TMeldungDetailEditor(TData_RaceFile& raceFile, QWidget* parent = nullptr);
    ~TMeldungDetailEditor() override;

    // Shows the entry `ID` ("M n"); empty hides the detail panel. Does nothing while IsChanging().
    void SetMeldung(const QString& ID);
    const QString& MeldungID() const { return rechteMeldeID; }
    // Fills every field from the race file for the shown entry.
    void ShowEntry();
    bool IsChanging() const { return CHANGE; }
    bool WritesAllowed() const { return SaveChange; }

    // The scoring groups in the order of the entry list's group list; the group check list follows it.
    // Without STAMMDATEN "Zentral_Gruppen" "Y" the check list stays empty.
    void SetGruppenliste(const QStringList& groupIDs);
    // The same with every group of the race file in group order.
    void RefreshGruppenliste();
    const QStringList& Gruppenliste() const { return m_groupIDs; }

    // Shows the handicap fields of the regatta's handicap systems, the certificate tab, the groups
    // column, the birth year and the team field by the central switches of STAMMDATEN.
    void ApplyRegattaSystems();
    // Shows the fields of the entry-list settings slots; `slotOn` answers a slot number. The fee panel
    // follows `showFeePanel`.
    void ApplySettingsSlots(const std::function<bool(int slot)>& slotOn, bool showFeePanel);

    // The divider positions of the columns, the group list and the tabs below. Measure overwrites the
    // positions of the dividers that are on screen and leaves the others as they are.
    void ApplySplitterSizes(const TEntryListSplitterSizes& sizes);
    void MeasureSplitterSizes(TEntryListSplitterSizes& sizes) const;
    // The positions of a first opening, from what the columns' fields need.
    TEntryListSplitterSizes FittingSplitterSizes() const;

    // Writes the value of the control that changed; user-action signals end here.
    void GlobalChange(QObject* sender);
    // The shown entry's amount due into "fällig"; with no shown entry the detail panel is hidden.
    void EditMeldegeldChange();
    // The participation list for the entry, or for the group chosen in ComboBoxTeilnahme.
    void ComboBoxTeilnahmeChange();
    // The user ticked or unticked participation row `row`.
    void CheckListBoxTeilnahmeClickCheck(int row);
    // The user ticked or unticked group row `row`.
    void CheckListBoxGruppenZuordnungClickCheck();

    // Leaving fields (also run by the entry list on a selection).
    void EditNationExit();
    void EditSegelnrExit();
    // Leaving a sail number the user typed that another entry of the same nation has already: the user
    // is told which entry (the number stays, for two boats may share one; the user decides).
    void SailNumberTakenCheck();
    void EditClubNrEnter();
    void EditClubNrExit();
    void DateTimePickerExit();
    void EditMeldedatumClick();
    void ButtonDB_ClubsClick();
    // The club database for the helm (0) or crew member n.
    void OpenClubDatabase(int person);

    // The federation's member search for the helm: the member chosen is taken over into the helm's
    // fields, which write their keys. (The crew tab's search adds a row; see crewmembersearch.h.)
    void SpeedButtonOeSV1Click();

    // The yardstick table for the boat class; the chosen row's class and number are taken over.
    void ButtonSuchenYSZClick();
    // "SetAll" / "X": ticks or unticks every race of the participation list, as clicks would.
    void SetAllParticipations(bool ticked);

    // The ORC certificate (ORCInt page). The search for the shown entry, by the certificate's identity
    // when it has one; a line chosen there is stored and the entry shown again.
    void SpeedButtonMessbriefSuchenIMSClick();
    // Runs the certificate search for the shown entry; false when nothing was stored.
    bool SearchOrcCertificate(bool byIdentity);
    // The IRC certificate search for the shown entry: the first certificate chosen there is stored into
    // the entry and the entry shown again; further chosen ones became new entries in the search.
    void SpeedButtonMessbriefSuchenIRCClick();
    // Discards the certificate after the question.
    void SpeedButtonResetIMSClick();
    void SpeedButtonViewIMSClick();
    void SpeedButtonEditIMSClick();
    void OpenCertificateEditor(bool view);
    // Shows "Discard" and "View" only while the entry holds a certificate.
    void TabSheetIMSShow();
    // The handicap fields for the page of the sub-page control that became active.
    void PageControlTlnDatenChange();

    // Set by the embedding window; the editor works without them.
    // The label of a race in the participation list; the race's group label while unset.
    TRaceLabelFunction RaceLabel;
    // The IDs of the entry list's rows and whether the duplicate sail-number check is on (settings tab).
    std::function<QStringList()> ListedMeldungIDs;
    std::function<bool()> DuplicateCheckOn;
    // The entry selected in the list, which the duplicate check compares with; the shown entry when empty.
    QString linkeMeldeID;
    // Set by the opener: the federation's member search for the helm, true when a member was chosen.
    // The search button stays disabled while unset. Tests replace it.
    std::function<bool(const TMemberSearchRequest& request, TMember& member)> MemberSearch;
    // The yardstick table, started with the boat class: gives the chosen row, empty when none was. The
    // search buttons stay disabled while unset.
    std::function<QString(const QString& klasse)> YardstickSearch;
    // The ORC certificate search: gives the certificate line chosen, empty when none was. The search
    // button stays disabled while unset.
    std::function<QString(const TOrcSearchRequest& request)> OrcCertificateSearch;
    // The IRC certificate search. The search button stays disabled while unset.
    std::function<TIrcSearchResult(const TIrcSearchRequest& request)> IrcCertificateSearch;
    // The ORC certificate dialog for entry `ID` with its caption, only viewing or editing. "View" and
    // "Edit" stay disabled while unset.
    std::function<void(const QString& ID, const QString& caption, bool view)> OrcCertificateEditor;
    // Set by the opener: the club window, modal, for club member `person` of entry `ID` (0 the helm);
    // the club buttons do nothing while unset.
    std::function<void(const QString& ID, int person)> OpenClubWindow;
    // The club buttons of the helm and of each crew member enabled while OpenClubWindow is set; the
    // opener calls it once it set it.
    void EnableClubButtons();

    // True from an edit of the helm's club number until the field is entered again.
    bool ClubNumberChanged = false;

    // Controls (named as in the form).
    QWidget* PanelTlnDaten = nullptr;
    QScrollArea* ScrollBoxSteuermann = nullptr;
    QScrollArea* ScrollBoxBoot = nullptr;
    QScrollArea* ScrollBoxGruppen = nullptr;
    QTabWidget* PageControlTlnDaten = nullptr;
    QSplitter* Splitter1 = nullptr; // helm column | the other columns
    QSplitter* Splitter2 = nullptr; // the columns above PageControlTlnDaten
    QSplitter* Splitter3 = nullptr; // group list above PanelTeilnahmen
    QSplitter* Splitter4 = nullptr; // boat column | groups column
    QWidget* TabSheetCrew = nullptr;
    QWidget* TabSheetORC = nullptr;
    QWidget* TabSheetIRC = nullptr;
    TCrewRows* CrewRows = nullptr;

    QLineEdit* EditNation = nullptr;
    QComboBox* EditSegelnr = nullptr;
    QLabel* ImageLand = nullptr;
    QLabel* LabelMeldedatum = nullptr;
    QLineEdit* EditMeldedatum = nullptr;
    QDateEdit* DateTimePicker = nullptr;
    QLineEdit* EditSteuermann = nullptr;
    QLineEdit* EditVorname = nullptr;
    QWidget* PanelJahrgang = nullptr;
    QLineEdit* EditJahrgang = nullptr;
    QWidget* PanelISAF = nullptr;
    QLineEdit* EditAkreditierungISAF = nullptr;
    QWidget* PanelClubLabel = nullptr;
    QWidget* PanelClubEdit = nullptr;
    QToolButton* ButtonDB_Clubs = nullptr;
    QToolButton* SpeedButtonOeSV1 = nullptr;
    QLabel* LabelClubKz = nullptr;
    QLineEdit* EditClubKz = nullptr;
    QLabel* LabelClubNr = nullptr;
    QLineEdit* EditClubNr = nullptr;
    QLabel* LabelKV = nullptr;
    QLineEdit* EditKV = nullptr;
    QWidget* PanelVereinsname = nullptr;
    QLineEdit* EditVereinsname = nullptr;
    QWidget* PanelHome = nullptr;
    QComboBox* EditHome = nullptr;
    QWidget* PanelAdresse = nullptr;
    QLineEdit* EditMail = nullptr;
    QLineEdit* EditStrasse = nullptr;
    QLineEdit* EditPlz = nullptr;
    QLineEdit* EditOrt = nullptr;
    QLineEdit* EditLand = nullptr;
    QLineEdit* EditTelefon = nullptr;
    QLineEdit* EditMobil = nullptr;
    QRadioButton* EditAdresseSteuermann = nullptr;
    QRadioButton* EditAdresseEigner = nullptr;

    QLabel* LabelTeam = nullptr;
    QLineEdit* EditTeamwertung = nullptr;
    QWidget* PanelHandicapwerte = nullptr;
    QWidget* PanelTCF = nullptr;
    QLabel* LabelTCF = nullptr;
    TEnhancedEdit* EditTCF = nullptr;
    QLabel* LabelStartnr = nullptr;
    TEnhancedEdit* Editstartnr = nullptr;
    QLabel* LabelYSZ = nullptr;
    TEnhancedEdit* EditYSZ = nullptr;
    QToolButton* ButtonSuchenYSZ = nullptr;
    QLabel* LabelYSZOeSV = nullptr;
    TEnhancedEdit* EditYSZOeSV = nullptr;
    QToolButton* ButtonSuchenYSZOeSV = nullptr;
    QLabel* LabelBAZ = nullptr;
    TEnhancedEdit* EditBAZ = nullptr;
    QWidget* PanelMeldegeld2 = nullptr;
    QLineEdit* Editkat = nullptr;
    QCheckBox* EditInstruction = nullptr;
    QCheckBox* EditNachmeldung = nullptr;
    QLineEdit* EditNotiz = nullptr;
    TEnhancedEdit* Editbezahlt = nullptr;
    TEnhancedEdit* EditMeldegeld = nullptr;
    QWidget* PanelBootsklasse = nullptr;
    QLineEdit* EditClass = nullptr;
    QWidget* PanelBootsname = nullptr;
    QLineEdit* EditBootsname = nullptr;
    QWidget* PanelEigner = nullptr;
    QLabel* LabelEigner = nullptr;
    QLineEdit* EditEigner = nullptr;
    QWidget* PanelKennzeichen = nullptr;
    QLineEdit* EditAmtlKz = nullptr;
    QWidget* PanelRangliste = nullptr;
    TEnhancedEdit* EditRangliste = nullptr;
    QWidget* PanelSchiffLabel = nullptr;
    QWidget* PanelSchiffEdit = nullptr;
    QLabel* LabelSchiffsfarbe = nullptr;
    QLineEdit* EditColor = nullptr;
    QLabel* LabelLoA = nullptr;
    QLineEdit* EditLoA = nullptr;
    QLabel* LabelUKW = nullptr;
    QLineEdit* EditUKW = nullptr;
    QLabel* LabelMMSI = nullptr;
    QLineEdit* EditMMSI = nullptr;

    QLineEdit* EditVersionIMS = nullptr;
    QLineEdit* EditDateIMS = nullptr;
    QLineEdit* EditTimeIMS = nullptr;
    QLineEdit* EditRefenceNo = nullptr;
    QLineEdit* EditIMSNat = nullptr;
    QLineEdit* EditIMSFileID = nullptr;
    QLineEdit* EditIMSCertno = nullptr;
    QLineEdit* EditGPH = nullptr;
    QLineEdit* EditCDL = nullptr;
    QLineEdit* EditNOSPINWtod = nullptr;
    QLineEdit* EditNOSPINWtot = nullptr;
    QComboBox* ComboBoxRaceTyp = nullptr;
    QLabel* LabelCerticate = nullptr;
    QWidget* PanelLeftORC = nullptr;
    QToolButton* SpeedButtonResetIMS = nullptr;
    QToolButton* SpeedButtonViewIMS = nullptr;
    QToolButton* SpeedButtonEditIMS = nullptr;
    QToolButton* SpeedButtonMessbriefSuchenIMS = nullptr;

    // IRC page: the certificate's values (display only) and its search.
    QToolButton* SpeedButtonMessbriefSuchenIRC = nullptr;
    QLineEdit* EditIRCCertNo = nullptr;
    QLineEdit* EditIRCBoatName = nullptr;
    QLineEdit* EditIRCSailNo = nullptr;
    QLineEdit* EditIRCValidDate = nullptr;
    QLineEdit* EditIRCTCC = nullptr;
    QLineEdit* EditIRCTCCNonspi = nullptr;
    QLineEdit* EditIRCShortHanded = nullptr;

    QListWidget* CheckListBoxGruppenZuordnung = nullptr;
    QWidget* PanelTeilnahmen = nullptr;
    QComboBox* ComboBoxTeilnahme = nullptr;
    QListWidget* CheckListBoxTeilnahme = nullptr;
    QToolButton* ToolButtonSetAll = nullptr;
    QToolButton* ToolButtonDelete = nullptr;

Q_SIGNALS:
    // After every write of the editor into the race file.
    void meldungWritten();
    // After a write of a value the entry list shows or sorts by ("Nation", "Segelnr", "Steuermann",
    // "Bootsklasse", "Bootsname", "StartNr"); the list refill it causes leaves the editor alone.
    void listFieldWritten(const QString& key);
    // After a certificate was taken over: the entry may have new list values, so the list is refilled
    // with the entry kept selected.
    void entryReplaced();
    // A divider was dragged.
    void splitterMoved();
    // After a search that may have made new entries of its own.
    void entriesCreated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyHandicapFields(const THandicapFieldsShown& shown);
    void CreateControls();
    QSplitter* NewSplitter(Qt::Orientation orientation, const QString& name);
    QWidget* CreateHelmColumn();
    QWidget* CreateBoatColumn();
    QWidget* CreateGroupsColumn();
    QWidget* CreateOrcPage();
    QWidget* CreateIrcPage();
    void ShowCertificates(const QString& ID);
    void ApplyCrewColumns();
    void Bind(QLineEdit* edit);
    void Bind(QComboBox* box);
    void Bind(TEnhancedEdit* edit);
    void Bind(QCheckBox* box);
    QString ControlText(QObject* control) const;
    void SetControlText(QObject* control, const QString& text);
    void MarkRefused(QObject* control, bool refused);
    static void ShowMarks(QWidget* widget);
    void WriteBoundControl(QObject* control);
    // A number or date field left with a refused text: said once, and the field keeps the focus.
    void BoundControlLeft(QObject* control, Qt::FocusReason reason);
    void FillGroupsAndParticipation();
    QString SelectedParticipationGroup(bool& unknownGroup) const;
    void WriteAddress(bool owner);
    void FlushFile();

    TData_RaceFile& m_rf;
    TMeldungDetailRules m_rules;
    QHash<QObject*, const TMeldungField*> m_bindings;
    // Per number or date field being edited, the key's value before the edit began.
    QHash<QObject*, QString> m_valueBeforeEdit;
    // What a text field showed (and the file held) when the officer went into it: Esc puts it back.
    QHash<QObject*, QString> m_textAtEntry;
    QStringList m_groupIDs;
    QString rechteMeldeID;
    bool SaveChange = false;
    bool CHANGE = false;
    bool m_pickerDateChosen = false;
    bool m_sailNumberTyped = false; // since the sail number field was last checked
    // One club look-up per showing: an unreadable list is reported once.
    TEntryCertificates m_certificates;
    bool m_crewBirthYear = true;
    std::function<bool(int slot)> m_slotOn;
    TEntryListSplitterSizes m_splitterSizes;
    bool m_splitterSizesPending = false; // given while the panel was hidden
    QHash<QString, QObject*> m_controlsByName; // the bound controls by object name
    TClubCompletion m_clubCompletion;
};
