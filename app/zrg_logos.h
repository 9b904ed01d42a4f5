#pragma once
// The printout logos: for each of the four places the JPEG file, the size and zoom at which it is
// printed, a preview and the file size. Everything is kept in "zrg.ini" section "Logos", written when
// the dialog closes, however it is closed.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TEnhancedEdit;

class TzrgLogos : public QDialog {
    Q_OBJECT
public:
    explicit TzrgLogos(QWidget* parent = nullptr);

    struct PlaceControls {
        QLineEdit* path = nullptr;
        QToolButton* choose = nullptr;
        QToolButton* remove = nullptr; // "Pfad löschen"
        TEnhancedEdit* width = nullptr;
        TEnhancedEdit* height = nullptr;
        QSpinBox* zoom = nullptr;
        QLineEdit* kilobytes = nullptr;
        QLabel* preview = nullptr;
    };
    // Place i in tab order ("Top", "Top (Links)", "Top (Rechts)", "Unten").
    const PlaceControls& Place(int i) const { return m_places[i]; }
    QTabWidget* PageControl = nullptr;
    QPushButton* BitBtnClose = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPicture(int place, bool takeSize);
    void ChoosePicture(int place);
    void RemovePicture(int place);
    QString ChooseLogoFile();

    QList<PlaceControls> m_places;
    bool m_written = false;
};
