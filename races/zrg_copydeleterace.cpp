/*
 * Builds a modal dialog that copies one race onto another or deletes one, and leaves the work
 * itself to TCopyDeleteRace. The user first picks copy or delete, which reveals the panel with the
 * matching race lists and button. Each showing by the program starts again without a choice, and
 * the lists are refilled from the race file when they are entered, so they follow changes made
 * meanwhile.
 */
#include "races/zrg_copydeleterace.h"

#include "core/errors.h"
#include "core/coreui.h"
#include "core/racefile.h"
#include "gui/choicerefill.h"
#include "gui/helpclosebar.h"
#include "races/copydeleterace.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

TZRGcopydeleteRace::TZRGcopydeleteRace(TData_RaceFile& raceFile, QWidget* parent)
    : QDialog(parent), m_rf(raceFile)
{
    setObjectName(QStringLiteral("ZRGcopydeleteRace"));
    setWindowTitle(QStringLiteral("Ostrel RS Wettfahrt kopieren/löschen"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* box = new QGroupBox(QStringLiteral("kopieren oder löschen?"), this);
    auto* boxLayout = new QVBoxLayout(box);
    RadioKopieren = new QRadioButton(QStringLiteral("Wettfahrt kopieren"), box);
    RadioLoeschen = new QRadioButton(QStringLiteral("Wettfahrt löschen"), box);
    boxLayout->addWidget(RadioKopieren);
    boxLayout->addWidget(RadioLoeschen);
    // RadioGroupWasClick tells the choices apart by these ids: 0 copies, 1 deletes.
    RadioGroupWas = new QButtonGroup(this);
    RadioGroupWas->addButton(RadioKopieren, 0);
    RadioGroupWas->addButton(RadioLoeschen, 1);
    layout->addWidget(box);

    PanelWork = new QFrame(this);
    auto* work = new QFormLayout(PanelWork);
    ComboBoxWf1 = new QComboBox(PanelWork);
    ComboBoxKopieren = new QComboBox(PanelWork);
    LabelKopieren = new QLabel(QStringLiteral("Kopieren nach:"), PanelWork);
    work->addRow(QStringLiteral("ausgewählte Wettfahrt:"), ComboBoxWf1);
    work->addRow(LabelKopieren, ComboBoxKopieren);
    BitBtnDelete = new QPushButton(QStringLiteral("Löschen"), PanelWork);
    BitBtncopy = new QPushButton(QStringLiteral("Kopieren"), PanelWork);
    auto* actions = new QHBoxLayout;
    actions->addWidget(BitBtnDelete);
    actions->addWidget(BitBtncopy);
    work->addRow(actions);
    layout->addWidget(PanelWork);

    const HelpCloseBar bar = AddHelpCloseBar(layout, this);
    BitBtnHelp = bar.help;
    BitBtnClose = bar.close;
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could trigger a
    // deletion or a copy.
    for (QPushButton* b : {BitBtnDelete, BitBtncopy, BitBtnHelp, BitBtnClose})
        b->setAutoDefault(false);

    FillRaces(ComboBoxWf1);
    FillRaces(ComboBoxKopieren);
    // Entering a race list shows the races as they are now; the race picked stays picked.
    for (QComboBox* combo : {ComboBoxWf1, ComboBoxKopieren})
        RefillOnEntry(combo, [this, combo] { FillRaces(combo); });
    // idClicked comes from clicks, not from setChecked, so the reset in showEvent does not run
    // this handler.
    connect(RadioGroupWas, &QButtonGroup::idClicked, this, [this] { RadioGroupWasClick(); });
    connect(BitBtnDelete, &QPushButton::clicked, this, &TZRGcopydeleteRace::BitBtnDeleteClick);
    connect(BitBtncopy, &QPushButton::clicked, this, &TZRGcopydeleteRace::BitBtncopyClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TZRGcopydeleteRace::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; the user's choice must survive those.
    if (e->spontaneous())
        return;
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while both are cleared.
    RadioGroupWas->setExclusive(false);
    RadioKopieren->setChecked(false);
    RadioLoeschen->setChecked(false);
    RadioGroupWas->setExclusive(true);
    PanelWork->setVisible(false);
}

void TZRGcopydeleteRace::FillRaces(QComboBox* combo)
{
    RefillKeepingChoice(combo, CopyDeleteRaceItems(m_rf), -1);
}

void TZRGcopydeleteRace::RadioGroupWasClick()
{
    // checkedId gives -1 while neither button is checked, which keeps the panel hidden.
    const int choice = RadioGroupWas->checkedId();
    PanelWork->setVisible(choice >= 0);
    const bool copy = choice == 0;
    LabelKopieren->setVisible(copy);
    ComboBoxKopieren->setVisible(copy);
    BitBtncopy->setVisible(copy);
    BitBtnDelete->setVisible(choice == 1);
}

void TZRGcopydeleteRace::BitBtnDeleteClick()
{
    try {
        // List index 0 is race 1, hence the added one; with nothing selected the index is -1 and 0
        // is passed.
        TCopyDeleteRace(m_rf).Loeschen(ComboBoxWf1->currentIndex() + 1);
    } catch (const EZrgError& e) {
        m_rf.ui().ErrorBox(e.message());
    }
}

void TZRGcopydeleteRace::BitBtncopyClick()
{
    try {
        TCopyDeleteRace(m_rf).Kopieren(ComboBoxWf1->currentIndex() + 1, ComboBoxKopieren->currentIndex() + 1);
    } catch (const EZrgError& e) {
        // A failed copy is reported through the race file's user interface and the dialog stays
        // open for another try.
        m_rf.ui().ErrorBox(e.message());
    }
}
