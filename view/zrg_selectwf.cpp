/*
 * Lets the user tick races in a dialog and turns the ticks into a race set text and back. Three
 * free functions do the conversion without touching a widget: one builds the lines from the race
 * file, one turns the text into ticks, one turns ticks into text. The opener sets wf_str before
 * showing; the show event fills the list from it, and closing writes the ticked races back into
 * it. Row i stands for race i + 1 throughout, so the list must stay unsorted and complete.
 */
#include "view/zrg_selectwf.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "core/racelist.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
}

QStringList SelectWfsLines(TData_RaceFile& racefile)
{
    QStringList lines;
    // A missing or non-numeric count becomes 0 through toInt, which gives an empty list.
    const int count = racefile.Getkey(kStammdaten, QStringLiteral("anzahl_wettfahrten"), 0, 0).toInt();
    for (int n = 1; n <= count; ++n) {
        QString line = QStringLiteral("(%1) ").arg(n) + racefile.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), n, 0);
        const QString code = racefile.Getkey(kStammdaten, QStringLiteral("wettfahrtgruppenkennzeichen"), n, 0);
        if (!code.isEmpty())
            line += QStringLiteral(" [") + code + u']';
        lines.append(line);
    }
    return lines;
}

QList<bool> SelectWfsTicks(const QString& wf_str, int raceCount)
{
    const Twettfahrtenliste races = ParseRaceList(wf_str);
    // The size is held at 0 or above because a QList cannot have a negative one.
    QList<bool> ticks(qMax(0, raceCount), races.isEmpty());
    qsizetype next = 0;
    for (int n = 1; n <= raceCount && !races.isEmpty() && next < races.size(); ++n) {
        if (races[next] == n) {
            ticks[n - 1] = true;
            ++next;
        }
    }
    return ticks;
}

// Ticks on the first and third of three lines give "1,3"; with all three ticked the result is
// "1,2,3", not the empty text.
QString SelectWfsText(const QList<bool>& ticks)
{
    QStringList numbers;
    for (qsizetype i = 0; i < ticks.size(); ++i)
        if (ticks[i])
            numbers.append(QString::number(i + 1));
    return numbers.join(u',');
}

TZRGSelectWfs::TZRGSelectWfs(TData_RaceFile& racefile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_racefile(racefile)
{
    Q_UNUSED(AnzWf);
    setObjectName(QStringLiteral("ZRGSelectWfs"));
    setWindowTitle(QStringLiteral("Ostrel Regatta Scoring  Wettfahrten auswählen"));
    resize(303, 284);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Wettfahrten auswählen:"), this));
    CheckListBoxWf = new QListWidget(this);
    CheckListBoxWf->setObjectName(QStringLiteral("CheckListBoxWf"));
    layout->addWidget(CheckListBoxWf, 1);
    auto* buttons = new QHBoxLayout;
    BitBtnHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    BitBtnHelp->setObjectName(QStringLiteral("BitBtnHelp"));
    BitBtnHelp->setFixedWidth(150);
    BitBtnHelp->setEnabled(false);
    BitBtnuebernehmen = new QPushButton(QStringLiteral("Übernehmen"), this);
    BitBtnuebernehmen->setObjectName(QStringLiteral("BitBtnuebernehmen"));
    BitBtnuebernehmen->setFixedWidth(150);
    buttons->addWidget(BitBtnHelp);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnuebernehmen);
    layout->addLayout(buttons);
    connect(BitBtnHelp, &QPushButton::clicked, this, &TZRGSelectWfs::BitBtnHelpClick);
    connect(BitBtnuebernehmen, &QPushButton::clicked, this, &QDialog::accept);
}

void TZRGSelectWfs::SetShowHelpPage(std::function<void(const QString& page)> show)
{
    ShowHelpPage = std::move(show);
    BitBtnHelp->setEnabled(bool(ShowHelpPage));
}

void TZRGSelectWfs::FormShow()
{
    CheckListBoxWf->clear();
    const QStringList lines = SelectWfsLines(m_racefile);
    // Sized by the lines just built, so ticks[i] below is always in range.
    const QList<bool> ticks = SelectWfsTicks(wf_str, int(lines.size()));
    CheckListBoxWf->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines[i], CheckListBoxWf);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
}

void TZRGSelectWfs::FormClose()
{
    QList<bool> ticks;
    for (int i = 0; i < CheckListBoxWf->count(); ++i)
        ticks.append(CheckListBoxWf->item(i)->checkState() == Qt::Checked);
    wf_str = SelectWfsText(ticks);
}

void TZRGSelectWfs::BitBtnHelpClick()
{
    if (ShowHelpPage)
        ShowHelpPage(QStringLiteral("view.htm#selectwfsyntax"));
}

void TZRGSelectWfs::showEvent(QShowEvent* e)
{
    // A spontaneous show comes from the window system, such as after minimizing; refilling then
    // would replace the user's ticks with those of the old wf_str.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TZRGSelectWfs::closeEvent(QCloseEvent* e)
{
    // The base handler may go on to reject() and so to done(), which reads the ticks again; the
    // repeat yields the same text.
    FormClose();
    QDialog::closeEvent(e);
}

void TZRGSelectWfs::done(int result)
{
    // Accepting and rejecting both end here, so wf_str is set before exec() returns, whichever way
    // the dialog is left.
    FormClose();
    QDialog::done(result);
}
