#pragma once
// The small modal dialogs of the main window: the about box with its links, the language choice and the
// font-size choice. None of them stores anything itself; their openers take the choice.

#include <QDialog>

class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;

namespace AboutTexte {
inline const QString WebAddress = QStringLiteral("https://www.ostrel-regatta.example/");
inline const QString SupportMail = QStringLiteral("support@ostrel-regatta.example");
inline const QString MailSubject = QStringLiteral("Support OstrelNG");
} // namespace AboutTexte

class TZRG_AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TZRG_AboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon = nullptr;
    QLabel* LabelMail = nullptr;
    QLabel* LabelWeb = nullptr;
    QPushButton* ButtonLizenzDeutsch = nullptr;
    QPushButton* ButtonLicenceEnglish = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenWebAddress();
    void OpenMail();
    void OpenLicence(const QString& fileName);
};

class TzrgFormSprachen : public QDialog {
    Q_OBJECT
public:
    explicit TzrgFormSprachen(QWidget* parent = nullptr);

    // 0 German, 1 English.
    int ItemIndex() const;
    void SetItemIndex(int index);

    QButtonGroup* RadioGroupSprache = nullptr;
    QPushButton* ButtonOK = nullptr;
};

class TZRGScale : public QDialog {
    Q_OBJECT
public:
    explicit TZRGScale(QWidget* parent = nullptr);

    QLabel* LabelSchrift = nullptr;
    QSlider* TrackBar = nullptr;
    QPushButton* ButtonSchliessen = nullptr;
};

// The language message OK shows before the dialog closes.
QString TranslationMessage();
// The openers the main window and the results view take: each runs its dialog modally and gives the
// choice (the language index, the slider position), however the dialog was closed.
int RunLanguageDialog(int languageIndex, int fontSize);
int RunScaleDialog(int sliderPosition, int fontSize);
void RunAboutBox(int fontSize);
