#pragma once
// The course calculator: a course as marks (GPS positions) and legs (length and course), mark positions
// from legs and legs from positions, turning and scaling, and the total length in nautical miles. It keeps
// its last course in "gps_coursedata.csv" in the program folder and writes nothing to the race file. The
// rules live in TCourseDefinition and the course-file functions; this file holds layout and handlers.

#include <QPointer>
#include <QWidget>
#include <functional>

class CoreUi;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TCourseLegGrid;
class TData_RaceFile;

class TZRGGPSBerechnung : public QWidget {
    Q_OBJECT
public:
    explicit TZRGGPSBerechnung(TData_RaceFile& raceFile, QWidget* parent = nullptr);

    // "Hilfe" with the help page's file name; the button stays disabled without it.
    std::function<void(const QString& page)> ShowHelpPage;
    // The input box of "Drehe Kurs" and "Skaliere Kurs": true when confirmed, `text` then the answer.
    std::function<bool(const QString& caption, const QString& prompt, QString& text)> InputQuery;

    // The fixed file that keeps the last course.
    QString CourseDataFileName() const;

    QSpinBox* SpinEditSchenkelanzahl = nullptr;
    TCourseLegGrid* StringGridSchenkelDef = nullptr;
    QLineEdit* EditKurslaenge = nullptr;
    QTabWidget* PageControl = nullptr;
    QComboBox* ComboBoxKurs = nullptr;
    QLabel* ImageKurs = nullptr;
    QPushButton* ButtonBerechneGPS = nullptr;
    QPushButton* ButtonBerechneSchenkel = nullptr;
    QPushButton* ButtonDreheKurs = nullptr;
    QPushButton* ButtonSkaliereKurs = nullptr;
    QPushButton* ButtonLadeKurs = nullptr;
    QPushButton* ButtonSpeichereKurs = nullptr;
    QPushButton* ButtonHilfe = nullptr;
    QPushButton* ButtonSchliessen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void SpinEditSchenkelanzahlChange();
    void UpdateKurslaenge();
    void BerechneGPSClick();
    void BerechneSchenkelClick();
    void DreheKursClick();
    void SkaliereKursClick();
    void LadeKursClick();
    void SpeichereKursClick();
    void ComboBoxKursChange();
    void ShowCourse(int legCount);
    // Shows the course of the file; false where there is none or the file was refused (and said so).
    bool LoadFile(const QString& fileName);

    TData_RaceFile& m_rf;
    // The course the window showed when it opened, where the kept course file was there but refused:
    // closing with that course unchanged leaves the file as it is, so a broken copy can still be mended.
    QByteArray m_shownForRefusedKeptFile;
};

// The open GPS course length window, if any (FindOrCreateForm keeps it here).
extern QPointer<TZRGGPSBerechnung> ZRGGPSBerechnung;
