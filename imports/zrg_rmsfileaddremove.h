#pragma once
// The installation's list of RMS certificate files that the certificate search and refresh read. The
// list lives in "zrg.ini" and is written when the window closes, in every way.

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

class CoreUi;
class QListWidget;
class QPushButton;

class TZRGrmsFileAddRemove : public QDialog {
    Q_OBJECT
public:
    // Messages go through `ui`.
    explicit TZRGrmsFileAddRemove(CoreUi& ui, QWidget* parent = nullptr);

    // "&Hilfe" with the help page; the button stays disabled while unset.
    std::function<void(const QString& page)> ShowHelpPage;

    QListWidget* ListBoxIMS = nullptr;
    QPushButton* ButtonAddIMSFiles = nullptr;
    QPushButton* ButtonDeleteIMFiles = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnHelp = nullptr;

    QStringList Paths() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void ButtonAddIMSFilesClick();
    void ButtonDeleteIMFilesClick();

    CoreUi& m_ui;
};

extern QPointer<TZRGrmsFileAddRemove> ZRGrmsFileAddRemove;

// Runs the one list window modally, at the font size of `fontFrom` when given, and frees it afterwards.
void RunRmsFileAddRemove(CoreUi& ui, const QWidget* fontFrom);
