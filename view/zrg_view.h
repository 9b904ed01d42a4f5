#pragma once
// The results window: on the left the list type, entry mode, races and groups; on the right the page of
// the chosen list in the browser, the settings pages and the memos. "Aktualisieren" asks the list
// generator for the page, and the page is then printed, saved with its logos or exported as CSV. The
// selection rules live in listselection.h, the settings and the regatta switches that show or hide
// controls in viewsettings.h, the file work in zrg_viewfiles.h; this file holds the layout
// and the handlers. Each request of the main window opens a new results window.

#include "core/meldeliste.h"
#include "scoring/resultrecords.h"
#include "view/browsercontrol.h"
#include "view/listselection.h"
#include "view/viewoptions.h"
#include "view/viewsettings.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class TData_RaceFile;
class TActivationWatch;
class TZRGSelectWfs;
class CHttpUploader;
struct TRaceOfficeChoice;
struct GeneratedList;

class TZRGView : public QWidget {
    Q_OBJECT
public:
    // Without `browser` the window shows its pages in the web engine.
    explicit TZRGView(TData_RaceFile& racefile, std::unique_ptr<BrowserControl> browser = {},
                      QWidget* parent = nullptr);
    ~TZRGView() override;

    // Set by the opener; a command whose opener is not set stays disabled.
    std::function<void(const QString& page)> ShowHelpPage;
    // The language dialog: the preset index (0 German, 1 English) and the font size; the chosen index.
    std::function<int(int index, int fontSize)> LanguageDialog;
    // The printout logo dialog.
    std::function<void()> LogosDialog;
    // The font dialog: starts with the named font; true and the chosen font's name when confirmed.
    std::function<bool(QString& fontName)> FontDialog;
    // "zum OeSV senden" after the results XML is written: the federation window on its send page with
    // the file at `path` (`withoutNumber`: the regatta has no federation number). Unset, the command stays disabled;
    // the opener calls UpdateCommandStates once it set it.
    std::function<void(const QString& path, bool withoutNumber)> OpenFederationSend;
    // Runs a modal dialog of this window; tests put a scripted run here.
    std::function<int(TZRGSelectWfs& dialog)> RunSelectWfsDialog;
    void UpdateCommandStates();

    // Working fields of the writers and of the later outputs. `htmlDateiName` is the file the page was
    // written to and shown from; every results window writes the same file, so what this window
    // prints, saves, cuts and uploads is its own page as it generated it, `pageBytes`.
    QString htmlDateiName;
    QByteArray pageBytes;
    QString xmlDateiName;
    std::unique_ptr<TData_Meldeliste> Meldeliste;
    std::unique_ptr<TData_Wertungsgruppenliste> Gruppenliste;
    QStringList MeldelisteIDs; // the entries of the entry list generated last, in its order
    bool Kaenguruh = false;
    bool PressePrint = false;
    gErgType gerg;
    gDataType gdata;
    int SortIndex = 0;
    QString SortKey;
    // The groups ticked in this window, each as its ID followed by ";". Each results window keeps its
    // own; a new one starts from those the race file keeps, which the window left last wrote there.
    QString SelectedClasses;
    QString meldungID;
    bool vorgezogenenAuswertung = false;
    int gewaehlteListe = 0;
    QString base64str;

    ListSelectionState& Selection() { return m_selection; }
    BrowserControl& Browser() { return *m_browser; }
    // The controls' choices as the writers read them.
    ViewOptions CurrentOptions() const;

    // Operations of the window.
    void ShowGeneratedFile();
    void aktualisiereScollBoxLeft();
    int MaxCrewIndex();
    void LoadViewSettings();
    void SaveViewSettings(const QString& profile);
    void FillGroupList();
    void ApplySelectedClasses();

    // Handlers, public so that tests can run them as the user would.
    void FormActivate();
    void FormDeactivate();
    void ActionRefreshExecute();
    void ActionDruckenExecute();
    void ActionhtmlExecute();
    void ActioncsvExecute();
    void ActionLanExecute();
    void ActionHilfeExecute();
    void CheckListBoxlistenClick(int row);
    void CheckListBoxMeldungenClick(int row);
    void ComboBoxFilterWertungEnter();
    void ComboBoxWettfahrtEnter();
    void ComboBoxSortMeldungenEnter();
    void ComboBoxWfSpezialEnter();
    void CheckListBoxgruppenClick(QListWidgetItem* item);
    void ButtonAlleGruppenClick();
    void ButtonkeineGruppenClick();
    void SpeedButtonWfsClick();
    void TabSheetSpezialShow();
    void PageControlViewChange();
    void CheckBoxVorschoterLClick();
    void CheckBoxMannschaftZ1Click();
    void CheckBoxLiniePlatzClick();
    void CheckBoxQXClick();
    // The RaceOffice panel.
    void ActionSenttoROExecute();
    // The federation results XML, written apart from the page (`xmlDateiName`), then sent from the
    // federation window.
    void ActionSendtoOeSVExecute();
    void GroupBoxSichtROEnter();
    void BitBtnSendClick();
    int CountSelectedGroups() const;
    bool RaceOfficeUploadRunning() const;
    // Group sailing and the kangaroo zero boat.
    void TabSheetGruppensegelnShow();
    void RadioGroupListeExit();
    void SpinEditAntGruppenEnter();
    void ButtonMeldungClick();
    void OeSVYSClick();
    void HighestYardstick(QString& text);

    // Top bar and export menu.
    QAction* ActionRefresh = nullptr;
    QAction* ActionDrucken = nullptr;
    QAction* ActionSenttoRO = nullptr;
    QAction* ActionSendtoOeSV = nullptr;
    QAction* ActionExport = nullptr;
    QAction* ActionLan = nullptr;
    QAction* ActionHilfe = nullptr;
    QAction* ActionSchliessen = nullptr;
    QAction* Actionhtml = nullptr;
    QAction* Actioncsv = nullptr;
    QMenu* ExportMenu = nullptr;
    QToolButton* SpeedButtonExport = nullptr;
    QToolButton* SpeedButtonSenttoRO = nullptr;   // shown only with the RaceOffice switch
    QToolButton* SpeedButtonSendtoOeSV = nullptr; // shown only with the federation data; the menu keeps its entry

    QSplitter* Splitter1 = nullptr;
    QScrollArea* ScrollBoxLeft = nullptr; // the list panel, holding PageControlSelect
    QTabWidget* PageControlSelect = nullptr;
    QWidget* TabSheetStandard = nullptr;
    QWidget* TabSheetSpezial = nullptr;
    QTabWidget* PageControlView = nullptr;
    QWidget* TabSheetView = nullptr;
    QWidget* TabSheetEinstellungen = nullptr;
    QTabWidget* PageControlEinstellungen = nullptr; // "Datenfelder", "Kopf && Fußzeile"
    QWidget* TabSheetMemo = nullptr;
    QWidget* TabSheetGruppensegeln = nullptr;
    QGroupBox* GroupBoxSichtRO = nullptr;
    QCheckBox* CheckBoxLogos = nullptr;
    QLineEdit* EditLogin = nullptr;
    QLineEdit* EditPW = nullptr;
    QCheckBox* CheckBoxLoginMerken = nullptr;
    QPlainTextEdit* MemoSend = nullptr;
    QPushButton* BitBtnSend = nullptr;
    QProgressBar* ProgressBarSend = nullptr;
    QPushButton* BitBtnSendAbbrechen = nullptr; // ends a running upload
    QLabel* LabelListentyp = nullptr;
    QComboBox* ComboBoxListentyp = nullptr;
    QPlainTextEdit* MemoErgebnis = nullptr;

    // Page "Listen".
    QListWidget* CheckListBoxlisten = nullptr;
    QLabel* LabelMeldungen = nullptr;
    QListWidget* CheckListBoxMeldungen = nullptr;
    QWidget* PanelUnterschriftenListe = nullptr;
    QCheckBox* CheckBoxHaftung = nullptr;
    QWidget* PanelSortierung = nullptr;
    QComboBox* ComboBoxSortMeldungen = nullptr;
    QWidget* PanelWettfahrt = nullptr;
    QComboBox* ComboBoxWettfahrt = nullptr;
    QLineEdit* EditWfs = nullptr;
    QCheckBox* CheckBoxvorgezogeneWertung = nullptr;
    QLabel* LabelStreicher = nullptr;
    QSpinBox* SpinEditstreicher = nullptr;
    QGroupBox* GruppenBox = nullptr;
    QComboBox* ComboBoxFilterWertung = nullptr;
    QToolButton* ButtonAlleGruppen = nullptr;
    QToolButton* ButtonkeineGruppen = nullptr;
    QListWidget* CheckListBoxgruppen = nullptr;

    // Page "Spezial".
    QLineEdit* EditWfDauer = nullptr;
    QComboBox* ComboBoxWfSpezial = nullptr;
    QLineEdit* TimeStartzeitKaenguruh = nullptr;
    QLineEdit* EditYSTNullboot = nullptr;
    QComboBox* FormatTimeKanguruh = nullptr;
    QCheckBox* CheckBoxStartzeitNullboot = nullptr;
    QComboBox* OeSVYS = nullptr;

    // Page "Gruppensegeln".
    QComboBox* RadioGroupListe = nullptr;
    QSpinBox* SpinEditAntGruppen = nullptr;
    QLabel* LabelTeilnehmer = nullptr;
    QSpinBox* SpinEditTeilnehmer = nullptr;
    QList<QLabel*> LabelGruppe;     // "Gruppe 1:" to "Gruppe 6:"
    QList<QComboBox*> ComboBoxGruppe; // ComboBox1 to ComboBox6
    QComboBox* RadioGroupEinteilung = nullptr;
    QLabel* LabelEinteilung = nullptr;
    QLabel* LabelSort = nullptr;
    QPushButton* ButtonMeldung = nullptr;
    QPlainTextEdit* MemoInfo = nullptr;

    // Page "Memo".
    QPlainTextEdit* MemoTop = nullptr;
    QPlainTextEdit* MemoButton = nullptr;
    QCheckBox* CheckBoxMemoL = nullptr;

    // Page "Datenfelder".
    QCheckBox* CheckBoxStartnrL = nullptr;
    QCheckBox* CheckBoxSteuermannL = nullptr;
    QCheckBox* CheckBoxMeldedatumL = nullptr;
    QCheckBox* CheckBoxJahrgangL = nullptr;
    QCheckBox* CheckBoxClubNrL = nullptr;
    QCheckBox* CheckBoxClubKzL = nullptr;
    QCheckBox* CheckBoxClubnameL = nullptr;
    QCheckBox* CheckBoxLfdnr = nullptr;
    QCheckBox* CheckBoxRumpffarbe = nullptr;
    QCheckBox* CheckBoxBootsklasseL = nullptr;
    QCheckBox* CheckBoxLoa = nullptr;
    QCheckBox* CheckBoxUKW = nullptr;
    QCheckBox* CheckBoxBootsnameL = nullptr;
    QGroupBox* GroupBoxORC = nullptr;    // "ORC "
    QCheckBox* CheckBoxORCREfNo = nullptr;
    QCheckBox* CheckBoxIMSRacer = nullptr;
    QCheckBox* CheckBoxEignerL = nullptr;
    QCheckBox* CheckBoxOverwriteSteuermann = nullptr;
    QCheckBox* CheckBoxHeimatL = nullptr;
    QCheckBox* CheckBoxGruppenzuordnung = nullptr;
    QCheckBox* CheckBoxRNGPlatz = nullptr;
    QList<QLineEdit*> EditFreiesfeld; // "Zusatzfelder (1-6)"
    QCheckBox* CheckBoxMail = nullptr;
    QCheckBox* CheckBoxTelL = nullptr;
    QCheckBox* CheckBoxVorschoterL = nullptr;
    QCheckBox* CheckBoxMannschaftZ1 = nullptr;
    QCheckBox* CheckBoxAdresseL = nullptr;
    QLabel* LabelHandicap = nullptr;
    QCheckBox* CheckBoxHandicapORC = nullptr;
    QCheckBox* CheckBoxHandicapIMS = nullptr;
    QCheckBox* CheckBoxHandicapYSZ = nullptr;
    QCheckBox* CheckBoxHandicapYSZOeSV = nullptr;
    QCheckBox* CheckBoxHandicapTCF = nullptr;
    QCheckBox* CheckBoxHandicapBAZ = nullptr;
    QCheckBox* CheckBoxPunkte = nullptr;
    QCheckBox* CheckBoxPlatz = nullptr;
    QCheckBox* CheckBoxFaktor = nullptr;
    QCheckBox* CheckBoxgesZeit = nullptr;
    QCheckBox* CheckBoxberZeit = nullptr;
    QGroupBox* GroupBoxORCint = nullptr; // "ORCint-Wettfahrten:"
    QComboBox* GPHorCDL = nullptr;
    QLabel* LabelEinzelwettfahrten = nullptr;
    QCheckBox* CheckBoxImpwind = nullptr;
    QCheckBox* CheckBoxRacerCruiser = nullptr;
    QCheckBox* CheckBoxnurSegelnr = nullptr;
    QCheckBox* CheckBoxNormierung = nullptr;
    QSpinBox* SpinEditNormierung = nullptr;
    QCheckBox* times_vertical = nullptr;
    QCheckBox* PlPkt_vertical = nullptr;
    QCheckBox* CheckBoxamtlkz = nullptr;
    QCheckBox* CheckBoxTeamzuordnung = nullptr;
    QCheckBox* CheckBoxMeldegeldfaellig = nullptr;
    QCheckBox* CheckBoxMeldegeldbezahlt = nullptr;
    QCheckBox* CheckQXRechnung = nullptr;
    QCheckBox* CheckBoxSegelanw = nullptr;
    QCheckBox* CheckBoxKategorie = nullptr;
    QCheckBox* CheckBoxNachmeldung = nullptr;
    QCheckBox* CheckBoxMeldegeldSumme = nullptr;
    QCheckBox* CheckBoxTeilnahmen = nullptr;

    // Page "Kopf & Fußzeile".
    QCheckBox* CheckBoxClubadresse = nullptr;
    QCheckBox* CheckBoxSchiedsgericht = nullptr; // kept with the settings, never shown
    QComboBox* ComboBoxListenname = nullptr;
    QCheckBox* CheckBoxLogooben = nullptr;
    QCheckBox* CheckBoxLogorechts = nullptr;
    QCheckBox* CheckBoxLogoLinks = nullptr;
    QCheckBox* CheckBoxlogounten = nullptr;
    QCheckBox* CheckBoxQX = nullptr;
    QPushButton* ButtonLogos = nullptr;
    QCheckBox* CheckBoxGitter = nullptr;
    QCheckBox* CheckBoxLiniePlatz = nullptr;
    QSpinBox* SpinEditLinieAb = nullptr;
    QCheckBox* CheckBoxFlaggen = nullptr;
    QCheckBox* CheckBoxAkkreditierung = nullptr;
    QComboBox* ComboBoxGross = nullptr;
    QComboBox* ComboBoxNormal = nullptr;
    QComboBox* ComboBoxKlein = nullptr;
    QPushButton* ButtonSchriftart = nullptr; // caption: the list font's name
    QComboBox* ColorBox1 = nullptr;
    QComboBox* ColorBox2 = nullptr;
    QLineEdit* Editcharset = nullptr;
    QCheckBox* CheckBoxStartzeit = nullptr;
    QCheckBox* CheckBoxErster = nullptr;
    QCheckBox* CheckBoxLetzter = nullptr;
    QCheckBox* CheckBoxBahnlaenge = nullptr;
    QCheckBox* CheckBoxWindrichtung = nullptr;
    QCheckBox* CheckBoxWetter = nullptr;
    QCheckBox* CheckBoxStaerke = nullptr;
    QComboBox* RadioGroupSonderzeichen = nullptr;
    QComboBox* RadioGroupSeitenumbruch = nullptr;
    QComboBox* RadioGroupAusrichtung = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateLayout();
    void CreateRaceOfficePanel();
    void EditLoginChange(QLineEdit* edit);
    void CheckBoxLoginMerkenClick();
    QString RaceOfficeSelectionRefusal() const;
    TRaceOfficeChoice CurrentRaceOfficeChoice() const;
    void FinishRaceOfficeUpload(bool ok);
    QWidget* CreateListenPage();
    QWidget* CreateSpezialPage();
    QWidget* CreateMemoPage();
    QWidget* CreateGruppensegelnPage();
    QWidget* CreateDatenfelderPage();
    QWidget* CreateKopfFusszeilePage();
    void SettingsChange();
    QString CurrentProfile() const;
    void ShowSelection();
    void RunListHandling();
    void GlobalChange(QPlainTextEdit* memo);
    void SpinEditWfSpezialChange();
    void ComboBoxSortMeldungenChange();
    bool GenerateAndShow(int listType);
    // Generates `listType` for the current choice into `list` and makes it the window's page (its file
    // and bytes); false when there is no page.
    bool MakePage(int listType, GeneratedList& list);
    void WaitForBrowser();
    bool BrowserReady();
    void PrintScratchSheets();
    QString RaceFileValue(const QString& key, int idx1 = 0, int idx2 = 0) const;

    void ShowPageSwitches();
    void FitListPanelWidth();
    void SetCheckBoxHeights();

    TData_RaceFile& m_racefile;
    ViewSettingsStore m_store;
    CHttpUploader* m_uploader = nullptr;
    std::unique_ptr<BrowserControl> m_browser;
    ListSelectionState m_selection;
    bool m_filling = false;
    TActivationWatch* m_activationWatch = nullptr;
    // Every results window saves its choices into the same stores; the window that saved them last.
    static QPointer<TZRGView>& LastViewSettingsSaver();
    void OffsetFromPreviousResultsWindow();
    bool m_ownSettingsSaved = false; // this window has choices of its own (saved once at least)
    bool m_groupsTaken = false;      // SelectedClasses holds this window's choice (taken at its first activation)
    // The choice of the entry list made last, which the fleets are dealt from.
    ViewOptions m_entryListOptions;
    bool m_entryListMade = false;
    // The settings page controls, each with its option, for filling and reading them in one loop.
    QList<std::pair<QCheckBox*, bool ViewOptions::*>> m_settingBoxes;
    QList<std::pair<QComboBox*, int ViewOptions::*>> m_settingChoices;
    QList<std::pair<QLineEdit*, QString ViewOptions::*>> m_settingEdits;
    // The settings as loaded last, for those whose control shows a stand-in (the list font): loaded
    // values go back unchanged, so a save never replaces them with defaults.
    ViewOptions m_kept;
    bool m_printerOrientationSet = false; // the printer took "Ausrichtung Drucker" at the first load
};

// The newest results window.
extern QPointer<TZRGView> ZRGView;
