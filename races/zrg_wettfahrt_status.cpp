/*
 * Carries an officer's status command from a button or a list's context menu to the race. The
 * status column and both menus are built from the same StatusButtons() table, and their table
 * entries all end in StatusCommand. A plain status is stored at once through SetzeStatus, while
 * RDG, DPI, SCP and ZFP go through OpenPenaltyDialog to the correction command. The list
 * selections decide which boat is meant, so a right click first selects the entry under the mouse.
 */
#include "races/zrg_wettfahrt.h"
#include "races/zrg_wettfahrt_parts.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "races/statusbuttons.h"
#include "races/zrg_wettf_korrektur.h"

#include <QFrame>
#include <QScopeGuard>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------------------
// Status buttons, the lists' context menus and the penalty dialogs

void TZRGWettfahrt::SetzeStatus(const QString& code)
{
    // The entry of the list the officer chose in last; without such a choice the open list comes first.
    QString id = m_chosenList == 2 ? SelectedResultID() : SelectedOpenID();
    // The result list steps in only while no list has been chosen (0). With the open list chosen
    // and nothing selected there, the id stays empty and the officer gets the message below, even
    // if a result is selected.
    if (id.isEmpty() && m_chosenList == 0)
        id = SelectedResultID();
    const int race = Wettfahrt();
    if (race < 1)
        return;
    if (id.isEmpty()) {
        m_rf.ui().InfoBox(racewindow::kKeinBootGewaehlt);
        return;
    }
    // An EZrgError thrown here skips the flush and the refill; StatusCommand catches it and shows
    // its message.
    m_finishing.SetzeStatus(id, race, code);
    // Written to the working copy at once, as a finish is: a crash must not take a status with it.
    FlushFile();
    RefillListsKeepingChoices();
    ListBox1->setFocus();
}

QWidget* TZRGWettfahrt::CreateStatusColumn(QWidget* parent)
{
    auto* column = new QFrame(parent);
    auto* buttons = new QVBoxLayout(column);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const TStatusButton& status : StatusButtons()) {
        QToolButton* button = racewindow::Button(column, status.caption, status.hint);
        button->setObjectName(QStringLiteral("SpeedButton") + status.caption);
        button->setEnabled(!status.alwaysDisabled);
        buttons->addWidget(button);
        StatusButton.insert(status.caption, button);
        // The lambda holds its own copy of the table entry, because it runs long after the loop
        // variable is gone.
        connect(button, &QToolButton::clicked, this, [this, status] { StatusCommand(status); });
    }
    buttons->addStretch();
    return column;
}

void TZRGWettfahrt::CreateContextMenus()
{
    PopupMenuOffen = new QMenu(this);
    PopupMenuErgebnis = new QMenu(this);
    PopupMenuErgebnis->addAction(QStringLiteral("&Löschen"))->setEnabled(false);
    connect(PopupMenuErgebnis->addAction(QStringLiteral("Zeit/Platz &korrigieren")), &QAction::triggered, this, [this] {
        // Liste is set before the correction command, as in OpenPenaltyDialog, but KlickStatus is
        // left alone: this entry asks for no particular penalty.
        Liste = 2;
        SpeedButtonKORClick();
    });
    PopupMenuErgebnis->addSeparator();
    for (const TStatusButton& status : StatusButtons()) {
        // An entry appears only in the menus for which the table gives it a text, so it can be in
        // both, one or neither.
        if (!status.menuOpenList.isEmpty())
            connect(PopupMenuOffen->addAction(status.menuOpenList), &QAction::triggered, this,
                    [this, status] { StatusCommand(status); });
        if (!status.menuResultList.isEmpty())
            connect(PopupMenuErgebnis->addAction(status.menuResultList), &QAction::triggered, this,
                    [this, status] { StatusCommand(status); });
    }
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click works on the entry under the mouse, as a left click would choose it.
    connect(ListBox1, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // On empty space no item is found: the selection stays as it was and the menu still opens,
        // so its commands act on the earlier choice.
        if (QListWidgetItem* item = ListBox1->itemAt(pos)) {
            ListBox1->setCurrentItem(item);
            ListBox1Click();
        }
        PopupMenuOffen->popup(ListBox1->viewport()->mapToGlobal(pos));
    });
    connect(ListBox2, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = ListBox2->itemAt(pos)) {
            ListBox2->setCurrentItem(item);
            ListBox2Click();
        }
        PopupMenuErgebnis->popup(ListBox2->viewport()->mapToGlobal(pos));
    });
}

void TZRGWettfahrt::StatusCommand(const TStatusButton& button)
{
    // Only plain statuses need the catch here. The others are told apart by caption, and a caption
    // not listed below does nothing.
    if (button.action == TStatusButton::Action::Plain) {
        try {
            SetzeStatus(button.code);
        } catch (const EZrgError& e) {
            m_rf.ui().ErrorBox(e.message());
        }
        return;
    }
    if (button.caption == u"RDG")
        SpeedButtonRDGClick();
    else if (button.caption == u"DPI")
        SpeedButtonDPIClick();
    else if (button.caption == u"SCP")
        SpeedButtonSCPClick();
    else if (button.caption == u"ZFP")
        SpeedButtonZFPClick();
}

void TZRGWettfahrt::OpenPenaltyDialog(const QString& code)
{
    if (Wettfahrt() < 1)
        return;
    if (SelectedResultID().isEmpty()) {
        m_rf.ui().InfoBox(racewindow::kKeinErgebnisGewaehlt);
        return;
    }
    // SCP and ZFP are refused while an open entry is selected, even though a result is selected
    // too; DPI and RDG go on in that case.
    if ((code == u"SCP" || code == u"ZFP") && !SelectedOpenID().isEmpty()) {
        m_rf.ui().InfoBox(kStrafeNurGewertet);
        return;
    }
    // KlickStatus carries the code only for the duration of this call; clearing it afterwards
    // keeps a later plain correction from starting with the old penalty.
    KlickStatus = code;
    Liste = 2;
    SpeedButtonKORClick();
    KlickStatus.clear();
}

void TZRGWettfahrt::SpeedButtonRDGClick() { OpenPenaltyDialog(QString()); }
void TZRGWettfahrt::SpeedButtonDPIClick() { OpenPenaltyDialog(QStringLiteral("DPI")); }
void TZRGWettfahrt::SpeedButtonSCPClick() { OpenPenaltyDialog(QStringLiteral("SCP")); }
void TZRGWettfahrt::SpeedButtonZFPClick() { OpenPenaltyDialog(QStringLiteral("ZFP")); }

void TZRGWettfahrt::OpenOwnCorrectionDialog(const QString& ID, int wf, TData_Meldeliste& liste,
                                            const QString& klickStatus)
{
    // Made once: a dialog of its size takes longer to make and lay out than the officer's typing of a time.
    if (!m_korrektur || zrg_detail::IsLeavingWindow(m_korrektur))
        m_korrektur = new TZRGWf_Korrektur(m_rf);
    TZRGWf_Korrektur* dialog = m_korrektur;
    ZRGWf_Korrektur = dialog;
    // Reset runs before the fields are filled, since the dialog is reused and must not mix the
    // last entry with this one. The dialog receives a pointer to the caller's list, so that list
    // has to outlive the run below.
    dialog->Reset();
    dialog->ID = ID;
    dialog->wf = wf;
    dialog->Meldeliste = &liste;
    dialog->max_platz_calc = true;
    dialog->KlickStatus = klickStatus;
    if (MainFontSize && MainFontSize() > 0)
        SetFormFontSize(dialog, MainFontSize());
    // The dialog goes however it was left, a failure included; it keeps nothing of this entry.
    const auto hide = qScopeGuard([dialog = QPointer<TZRGWf_Korrektur>(dialog)] {
        // The QPointer becomes null if the dialog is destroyed while it runs, and a dialog already
        // closed is not rejected a second time.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    // Without a runner set, the dialog is filled but never shown.
    if (RunKorrekturDialog)
        RunKorrekturDialog(*dialog);
}
