#pragma once
// The refresh of all entries' ORC certificates from the listed RMS files, with its log. The work lives
// in certificaterefresh.h; this file holds the layout and the handlers.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TData_RaceFile;

class TZRGMessbriefRefresh : public QDialog {
    Q_OBJECT
public:
    explicit TZRGMessbriefRefresh(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    QLabel* LabelIMSFiles = nullptr;
    QListWidget* ListBoxIMS = nullptr;
    QPushButton* ButtonAddIMSFiles = nullptr;
    QCheckBox* CheckBoxUpdateall = nullptr;
    QPushButton* BitBtnRefresh = nullptr;
    QPlainTextEdit* RichEdit = nullptr;
    QPushButton* BitBtnOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BitBtnRefreshClick();
    void ButtonAddIMSFilesClick();

    TData_RaceFile& m_rf;
};

extern QPointer<TZRGMessbriefRefresh> ZRGMessbriefRefresh;

// The openers' road: writes the working copy, shows the window modally (ExecModal), frees it and writes
// the working copy again; a failure is reported with "Create Messbrief Refresh:".
void OpenCertificateRefresh(TData_RaceFile& raceFile, int fontSize);
