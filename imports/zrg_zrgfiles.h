#pragma once
// The installation's list of race files whose entries the race-file import offers. The list lives in
// "zrg.ini", so it serves every regatta; every change is saved at once and once more on closing.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

class CoreUi;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class TZRGzrgFiles : public QDialog {
    Q_OBJECT
public:
    // Messages go through `ui`.
    explicit TZRGzrgFiles(CoreUi& ui, QWidget* parent = nullptr);

    // "&Hilfe" with the help page; the button stays disabled while unset.
    std::function<void(const QString& page)> ShowHelpPage;

    QGroupBox* RadioGroupFiles = nullptr;
    QRadioButton* RadioZrg = nullptr;
    QListWidget* ListBoxIMS = nullptr;
    QPushButton* ButtonAddIMSFiles = nullptr;
    QPushButton* ButtonDeleteIMFiles = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnClose = nullptr;

    QStringList Paths() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void RadioGroupFilesClick();
    void ButtonAddIMSFilesClick();
    void ButtonDeleteIMFilesClick();
    void SaveFileList();

    CoreUi& m_ui;
};

extern QPointer<TZRGzrgFiles> ZRGzrgFiles;
