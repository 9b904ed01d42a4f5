/*
 * Builds the start window in code and fills its text when it is shown or activated. The
 * constructor creates the widgets, fixes their sizes and centres the window, but leaves the memo
 * empty and sets no picture. FillMemo writes the text, called from showEvent and again on
 * activation, so it has to give the same result however often it runs.
 */
#include "app/splashscreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

TSplashScreen::TSplashScreen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Scoring"));
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(15);
    setFont(f);
    setFixedSize(443, 328);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Image = new QLabel(this);
    Image->setFixedSize(443, 172);
    Image->setAlignment(Qt::AlignCenter);
    Memo = new QPlainTextEdit(this);
    Memo->setFixedSize(443, 117);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont bold = Memo->font();
    bold.setBold(true);
    Memo->setFont(bold);
    // With no margins or spacing, picture and memo take 172 + 117 = 289 of the 328 pixels, which
    // leaves 39 for this panel.
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    ProgressBar = new QProgressBar(panel);
    ProgressBar->setTextVisible(false);
    LabelLoading = new QLabel(QStringLiteral("Wird geladen"), panel);
    LabelLoading->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(ProgressBar);
    panelLayout->addWidget(LabelLoading);
    layout->addWidget(Image);
    layout->addWidget(Memo);
    layout->addWidget(panel);

    // On a 1920 x 1080 screen at the origin the window goes to (959 - 221, 539 - 163) = (738,
    // 376). Without a screen it is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashScreen::FillMemo()
{
    // Clearing first keeps a repeated fill from adding the lines twice.
    Memo->clear();
    for (const QString& line : {QString(), QStringLiteral("Ostrel Regatta Scoring"), QString(),
                                QString::fromUtf8("Regattaauswertung für Wettfahrtleiter, mit Dank an jeden Verein, "
                                                 "der sie auf dem Wasser erprobt hat")}) {
        Memo->appendPlainText(line);
    }
    // Centred lines, as the memo shows them.
    QTextCursor cursor(Memo->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
}

void TSplashScreen::showEvent(QShowEvent* event)
{
    FillMemo();
    QWidget::showEvent(event);
}

bool TSplashScreen::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FillMemo();
    return QWidget::event(event);
}
