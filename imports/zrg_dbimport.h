#pragma once
// The club database window: searches the club lists, takes a club over for the helm or a crew member of
// an entry, and edits the individual club list. The list reading and writing live in core/clublists.h; this
// file holds the layout and the handlers. The opener sets AssignToPerson, then AssignToID, may fill
// EditNr and EditKz, shows the window modally and frees it; the window writes the chosen club itself.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TActivationWatch;
class TData_RaceFile;

class TZRGDBImport : public QDialog {
    Q_OBJECT
public:
    explicit TZRGDBImport(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // The entry section that receives the chosen club; empty: look-up only.
    const QString& AssignToID() const { return s_AssignToID; }
    void proc_AssignToID(const QString& ID) { s_AssignToID = ID; }
    // 0 the helm, n crew member n.
    int AssignToPerson() const { return i_AssignToPerson; }
    void proc_AssignToPerson(int person) { i_AssignToPerson = person; }

    // "&Hilfe" with the help page; the button stays disabled while unset.
    std::function<void(const QString& page)> ShowHelpPage;

    // Activation: runs when the window becomes active for the first time and when the race file changed
    // since, never on the return from its own boxes; public so that openers and tests can run it.
    void FormActivate();
    // "Aktualisieren": the list anew from the chosen club lists and the three search texts.
    void BitBtnAktualisierenClubClick();
    // The user chose another list in the list choice.
    void ComboBoxClubDatabaseChange();
    // "Übernehmen": writes the selected club into the entry, then closes the window.
    void BitBtnUebernehmenClubClick();
    // A header click sorts the rows by that column.
    void ListViewClubColumnClick(int column);
    // The tab "Club Liste bearbeiten" was shown: the grid anew from the individual list.
    void TabSheetEditClubShow();
    void SpeedButtonADDClick();
    void BitBtnSaveClick();

    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetClub = nullptr;
    QWidget* TabSheetEditClub = nullptr;
    QComboBox* ComboBoxClubDatabase = nullptr;
    QLineEdit* EditNr = nullptr;
    QLineEdit* EditKz = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* BitBtnAktualisierenClub = nullptr;
    QTreeWidget* ListViewClub = nullptr;
    QPushButton* BitBtnUebernehmenClub = nullptr;
    // The yardstick take-over belongs to the yardstick table; it stays disabled here.
    QPushButton* BitBtnUebernehmenYardstick = nullptr;
    QTableWidget* StringGridClub = nullptr;
    QToolButton* SpeedButtonADD = nullptr;
    QPushButton* BitBtnSave = nullptr;
    QPlainTextEdit* OstrelMemo = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QPushButton* BitBtnHelp = nullptr;

    int clubColumnToSort = -1;

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing (buttons, Escape, the frame) ends here.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FillListChoice();
    void FlushFile();

    TData_RaceFile& m_rf;
    QString s_AssignToID;
    int i_AssignToPerson = 0;
    QString s_AssignToIDOld;
    int i_AssignToPersonOld = 0;
    TActivationWatch* m_activation = nullptr;
};

// The open club database window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGDBImport> ZRGDBImport;
