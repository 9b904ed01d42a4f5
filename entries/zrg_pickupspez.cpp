#include "entries/zrg_pickupspez.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/keptchoices.h"
#include "gui/helpclosebar.h"
#include "gui/windowhelpers.h"
#include "scoring/racelabels.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

QPointer<TZRGPickUpSpez> ZRGPickUpSpez;

namespace {
constexpr int kListWidth = 149;
} // namespace

TZRGPickUpSpez::TZRGPickUpSpez(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_rf(raceFile), m_rules(raceFile),
      m_activation(new TActivationWatch(this, raceFile))
{
    // Rebuilt only when another window changed the race file: back from its own message, or from a
    // window that changed nothing, the lists stay as the officer left them.
    m_activation->OnActivation([this] { RefreshKeepingChoices(); }, TActivationWatch::RefreshWhen::FileChanged,
                               TActivationWatch::Keep::Nothing);
    m_activation->OnDeactivation([this] { FlushFile(); });
    setObjectName(QStringLiteral("ZRGPickUpSpez"));
    setWindowTitle(PickUpTexte::Caption);
    resize(640, 400);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Gruppe:"), this));
    // Not editable: the chosen group must be one of the offered ones, never a typed text.
    ComboBoxGruppe = new QComboBox(this);
    ComboBoxGruppe->setObjectName(QStringLiteral("ComboBoxGruppe"));
    ComboBoxGruppe->setMinimumWidth(250);
    top->addWidget(ComboBoxGruppe);
    top->addStretch(1);
    layout->addLayout(top);

    ScrollBox1 = NewFieldScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lists = new QWidget;
    m_listsLayout = new QHBoxLayout(m_lists);
    m_listsLayout->setContentsMargins(0, 0, 0, 0);
    m_listsLayout->setSpacing(1);
    m_listsLayout->addStretch(1);
    ScrollBox1->setWidget(m_lists);
    layout->addWidget(ScrollBox1, 1);

    const HelpCloseBar bottom = AddHelpCloseBar(layout, this);
    BitBtnHelp = bottom.help;
    BitBtnClose = bottom.close;

    connect(ComboBoxGruppe, &QComboBox::activated, this, [this] { BuildPickUpRaceLists(); });
    ConnectHelpPage(BitBtnHelp, ShowHelpPage, QStringLiteral("groups.htm#pickupscoring"));
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    RestoreFormPlacement(this);
}

void TZRGPickUpSpez::RefreshKeepingChoices()
{
    // The race lists are made anew: each race's list gets its current group back, and the focus goes
    // to the list of the race it was in.
    struct KeptList {
        QString group; // empty: the race's label row
        bool hadCurrent = false;
    };
    QList<KeptList> kept;
    int focusRace = -1;
    for (int i = 0; i < CheckListBoxes.size(); ++i) {
        const QListWidgetItem* current = CheckListBoxes[i]->currentItem();
        kept.append({current ? current->data(kIdRole).toString() : QString(), current != nullptr});
        if (focusWidget() == CheckListBoxes[i])
            focusRace = i;
    }
    {
        const TKeptChoices keptChoices(this);
        FormActivate();
    }
    for (int i = 0; i < CheckListBoxes.size() && i < kept.size(); ++i) {
        if (!kept[i].hadCurrent)
            continue;
        QListWidget* list = CheckListBoxes[i];
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(kIdRole).toString() == kept[i].group) {
                const QSignalBlocker blocker(list);
                list->setCurrentRow(row);
                break;
            }
        }
    }
    // A list laid into the shown window comes up from the event loop; the activation hands the focus on
    // before that, so the one that gets the focus is shown at once.
    if (focusRace >= 0 && focusRace < CheckListBoxes.size()) {
        CheckListBoxes[focusRace]->show();
        CheckListBoxes[focusRace]->setFocus(Qt::OtherFocusReason);
    }
}

void TZRGPickUpSpez::closeEvent(QCloseEvent* e)
{
    // Closing hides the window; shown again, it reads the race file if another window changed it.
    FlushFile();
    QWidget::closeEvent(e);
}

void TZRGPickUpSpez::FlushFile()
{
    try {
        m_rf.flushfile();
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
}

QString TZRGPickUpSpez::SelectedPickUpID() const
{
    return ComboBoxGruppe->currentIndex() > 0 ? ComboBoxGruppe->currentData(kIdRole).toString() : QString();
}

void TZRGPickUpSpez::FormActivate()
{
    const QString remembered = SelectedPickUpID();
    {
        const QSignalBlocker blocker(ComboBoxGruppe);
        ComboBoxGruppe->clear();
        ComboBoxGruppe->addItem(PickUpTexte::SelectClass);
        ComboBoxGruppe->setCurrentIndex(0);
        for (const TPickUpGroupItem& group : m_rules.PickUpGroups()) {
            ComboBoxGruppe->addItem(group.text, group.id);
            if (group.id == remembered)
                ComboBoxGruppe->setCurrentIndex(ComboBoxGruppe->count() - 1);
        }
    }
    BuildPickUpRaceLists();
}

void TZRGPickUpSpez::BuildPickUpRaceLists()
{
    for (QListWidget* list : CheckListBoxes)
        delete list;
    CheckListBoxes.clear();
    const QString pickUpID = SelectedPickUpID();
    if (pickUpID.isEmpty())
        return;
    NumRaces = m_rules.NumRaces();
    for (int r = 1; r <= NumRaces; ++r) {
        auto* list = new QListWidget(m_lists);
        list->setObjectName(QStringLiteral("CheckListBox__") + QString::number(r - 1));
        list->setFixedWidth(kListWidth);
        auto* header = new QListWidgetItem(RaceGroupLabel(m_rf, r), list);
        header->setFlags(Qt::ItemIsEnabled);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        for (const TPickUpGroupItem& group : m_rules.PickableGroups(pickUpID, r)) {
            auto* item = new QListWidgetItem(group.text, list);
            item->setData(kIdRole, group.id);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(m_rules.IsPicked(pickUpID, r, group.id) ? Qt::Checked : Qt::Unchecked);
        }
        // Connected after filling, so only the user's ticks reach the race file.
        connect(list, &QListWidget::itemChanged, this, [this, r] { CheckListBoxClickCheck(r); });
        m_listsLayout->insertWidget(int(CheckListBoxes.size()), list);
        CheckListBoxes.append(list);
    }
    // The lists are made after the buttons; Tab reaches them in reading order all the same.
    QWidget* previous = ComboBoxGruppe;
    for (QListWidget* list : CheckListBoxes) {
        setTabOrder(previous, list);
        previous = list;
    }
    setTabOrder(previous, BitBtnHelp);
    setTabOrder(BitBtnHelp, BitBtnClose);
}

void TZRGPickUpSpez::CheckListBoxClickCheck(int race)
{
    const QString pickUpID = SelectedPickUpID();
    if (pickUpID.isEmpty() || race < 1 || race > CheckListBoxes.size())
        return;
    const QListWidget* list = CheckListBoxes[race - 1];
    QStringList picked;
    for (int i = 1; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            picked.append(list->item(i)->data(kIdRole).toString());
    m_rules.SetPickedGroups(pickUpID, race, picked);
}
