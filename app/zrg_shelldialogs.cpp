/*
 * Builds the main window's three small dialogs in code and runs them. The Run functions create the
 * dialog on the stack, set its font size when one above 0 is given, hand it to RunModalDialog and,
 * for language and slider, read the choice from the widgets afterwards. That works because the
 * dialog object outlives its modal run. The about box has no choice to return; its icon, links and
 * buttons end in OpenUrl with an address or local file put together here.
 */
#include "app/zrg_shelldialogs.h"

#include "app/dialogrunner.h"
#include "app/mainwindowstate.h"
#include "gui/urlopener.h"
#include "gui/windowhelpers.h"
#include "core/zrgsettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------------------
// About box

TZRG_AboutBox::TZRG_AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZRG_AboutBox"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Scoring - Info"));
    auto* layout = new QVBoxLayout(this);
    ProgramIcon = new QLabel(this);
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    ProgramIcon->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the icon's events itself and picks out
    // the mouse clicks in eventFilter.
    ProgramIcon->installEventFilter(this);
    layout->addWidget(ProgramIcon, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Applikation: OstrelRegattaScoring 2024"), this));
    layout->addWidget(new QLabel(QStringLiteral("Ostrel Regatta Scoring Team, 2002 - 2024"), this));
    auto* address = new QPlainTextEdit(this);
    address->setReadOnly(true);
    address->setPlainText(QStringLiteral("Ostrel Regatta Scoring\nSeestrasse 1\n4864 Attersee\nAustria\n")
                          + AboutTexte::SupportMail);
    address->setMaximumHeight(90);
    layout->addWidget(address);
    // The href "#" is a placeholder: the label does not open it but emits linkActivated, and the
    // connected handler supplies the real target. The caption is escaped because the label reads
    // its text as HTML.
    const auto link = [this](const QString& text) {
        auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), this);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        return label;
    };
    layout->addWidget(new QLabel(QStringLiteral("Support, Help, Ideas and other things: "), this));
    LabelMail = link(AboutTexte::SupportMail);
    layout->addWidget(LabelMail);
    layout->addWidget(new QLabel(QStringLiteral("Ostrel Regatta Scoring Information: "), this));
    LabelWeb = link(AboutTexte::WebAddress);
    layout->addWidget(LabelWeb);
    ButtonLizenzDeutsch = new QPushButton(QStringLiteral("Lizenzbestimmung in Deutsch"), this);
    ButtonLicenceEnglish = new QPushButton(QStringLiteral("Licence Agreement English"), this);
    layout->addWidget(ButtonLizenzDeutsch);
    layout->addWidget(ButtonLicenceEnglish);
    connect(LabelMail, &QLabel::linkActivated, this, [this] { OpenMail(); });
    connect(LabelWeb, &QLabel::linkActivated, this, [this] { OpenWebAddress(); });
    connect(ButtonLizenzDeutsch, &QPushButton::clicked, this,
            [this] { OpenLicence(QStringLiteral("LicenceAgreementGerman.rtf")); });
    connect(ButtonLicenceEnglish, &QPushButton::clicked, this,
            [this] { OpenLicence(QStringLiteral("LicenceAgreementEnglish.rtf")); });
    RestoreFormPlacement(this);
}

// Returning true ends the handling of a click on the icon here. Events that are not such a click
// must go on to QDialog, or the icon would lose its normal handling.
bool TZRG_AboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProgramIcon
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
        OpenWebAddress();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Without a handler for the address nothing starts and nothing is shown.
void TZRG_AboutBox::OpenWebAddress()
{
    OpenUrl(QUrl(AboutTexte::WebAddress));
}

// The query class does the encoding, so the blank in the subject needs no care here. The address
// gets the subject first and then an empty Body.
void TZRG_AboutBox::OpenMail()
{
    QUrl url(QStringLiteral("mailto:") + AboutTexte::SupportMail);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), AboutTexte::MailSubject);
    query.addQueryItem(QStringLiteral("Body"), QString());
    url.setQuery(query);
    OpenUrl(url);
}

// The folder name is appended directly, so ProgramFolder must end with a separator. fromLocalFile
// turns the path into a file URL; a plain QUrl could misread a drive letter as a scheme.
void TZRG_AboutBox::OpenLicence(const QString& fileName)
{
    OpenUrl(QUrl::fromLocalFile(ProgramFolder() + QStringLiteral("documentation/") + fileName));
}

// ---------------------------------------------------------------------------------------------------------
// Language

QString TranslationMessage()
{
    // Both languages stand in one text, so the notice does not depend on the language just chosen.
    return QStringLiteral("DE: Übersetzungfehler bitte per ScreenShot an uns schicken. Danke!\r"
                          "EN: Please send translation errors to us via screenshot. Thanks.");
}

// CustomizeWindowHint with just the title hint gives a title bar without a close button. Escape
// still closes the dialog, as in any QDialog.
TzrgFormSprachen::TzrgFormSprachen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("zrgFormSprachen"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Scoring"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Sprache"), this);
    auto* boxLayout = new QVBoxLayout(box);
    RadioGroupSprache = new QButtonGroup(box);
    // The button ids count up in list order and are the language index that ItemIndex returns, so
    // reordering the list would change what a stored index means.
    int id = 0;
    for (const QString& item : {QStringLiteral("German (DE)"), QStringLiteral("English (EN)")}) {
        auto* button = new QRadioButton(item, box);
        RadioGroupSprache->addButton(button, id++);
        boxLayout->addWidget(button);
    }
    RadioGroupSprache->button(0)->setChecked(true);
    layout->addWidget(box);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(ButtonOK);
    // The notice is shown while the dialog is still open; accept follows once InfoBox has
    // returned.
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        DialogUi().InfoBox(TranslationMessage());
        accept();
    });
}

// checkedId is -1 when no button is checked; qMax turns that into 0, German.
int TzrgFormSprachen::ItemIndex() const
{
    return qMax(RadioGroupSprache->checkedId(), 0);
}

// An index out of range is pulled to the nearest button: -1 checks German, 5 checks English. The
// exclusive group unchecks the other one.
void TzrgFormSprachen::SetItemIndex(int index)
{
    if (QAbstractButton* button = RadioGroupSprache->button(qBound(0, index, 1)))
        button->setChecked(true);
}

int RunLanguageDialog(int languageIndex, int fontSize)
{
    TzrgFormSprachen dialog;
    dialog.SetItemIndex(languageIndex);
    if (fontSize > 0)
        SetFormFontSize(&dialog, fontSize);
    // The result of the modal run is not looked at: choosing English and pressing Escape still
    // returns 1.
    RunModalDialog(dialog);
    return dialog.ItemIndex();
}

// ---------------------------------------------------------------------------------------------------------
// Font size

TZRGScale::TZRGScale(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZRGScale"));
    setWindowTitle(QStringLiteral("ZRG Schriftgröße"));
    auto* layout = new QVBoxLayout(this);
    LabelSchrift = new QLabel(QStringLiteral("Schriftgröße"), this);
    LabelSchrift->setAlignment(Qt::AlignCenter);
    layout->addWidget(LabelSchrift);
    TrackBar = new QSlider(Qt::Horizontal, this);
    // The slider clamps to this range, so a position of 9 handed to RunScaleDialog becomes 5 and
    // is returned as 5.
    TrackBar->setRange(1, 5);
    TrackBar->setPageStep(1);
    TrackBar->setTickPosition(QSlider::TicksBothSides);
    TrackBar->setTickInterval(1);
    TrackBar->setValue(3);
    layout->addWidget(TrackBar);
    ButtonSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    ButtonSchliessen->setDefault(true);
    layout->addWidget(ButtonSchliessen);
    connect(ButtonSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    // Live preview: the caption label takes the size that belongs to the slider position. Nothing
    // is applied outside the dialog; the opener gets just the position.
    connect(TrackBar, &QSlider::valueChanged, this, [this](int position) {
        QFont font = LabelSchrift->font();
        font.setPointSize(ScaleFontSize(position));
        LabelSchrift->setFont(font);
    });
    // The fixed size keeps the window from growing or shrinking while the sample text changes its
    // size.
    setFixedSize(260, 130);
}

int RunScaleDialog(int sliderPosition, int fontSize)
{
    TZRGScale dialog;
    if (fontSize > 0)
        SetFormFontSize(&dialog, fontSize);
    // Set after the form's font size, because a move of the slider gives the sample label a font
    // of its own, which a later form-wide change could overwrite.
    dialog.TrackBar->setValue(sliderPosition);
    RunModalDialog(dialog);
    return dialog.TrackBar->value();
}

void RunAboutBox(int fontSize)
{
    TZRG_AboutBox dialog;
    if (fontSize > 0)
        SetFormFontSize(&dialog, fontSize);
    RunModalDialog(dialog);
}
