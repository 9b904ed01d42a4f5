#pragma once
// The SwissSailing import window: a file, its import and the import's log. The reading and writing
// live in swisssailingimport.h; this file holds the layout and the handlers.

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TData_RaceFile;

class TZRGSwissSailing : public QDialog {
    Q_OBJECT
public:
    explicit TZRGSwissSailing(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    QLabel* LabelVersion = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* TabSheetImportXML = nullptr;
    QGroupBox* GroupBoxDateiname = nullptr;
    QLineEdit* EditFile = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* BitBtnImport = nullptr;
    QPlainTextEdit* MemoLog = nullptr;
    QPushButton* BitBtnClose = nullptr;

private:
    void SpeedButton1Click();
    void BitBtnImportClick();

    TData_RaceFile& m_rf;
};

extern QPointer<TZRGSwissSailing> ZRGSwissSailing;

// The openers' road: writes the working copy, finds or creates the window and shows it beside the
// others. A failure is reported with "Create ZRG Swiss Sailing".
void ShowSwissSailingWindow(TData_RaceFile& raceFile);
