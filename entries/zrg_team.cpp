#include "entries/zrg_team.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/meldeliste.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "gui/keptchoices.h"
#include "entries/teamrules.h"
#include "gui/activationwatch.h"
#include "gui/modaldialogs.h"
#include "gui/windowhelpers.h"
#include "gui/keyboardcommands.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<TzrgTeam> zrgTeam;

TzrgTeam::TzrgTeam(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window), Meldeliste(std::make_unique<TData_Meldeliste>(raceFile)), m_rf(raceFile),
      m_activation(new TActivationWatch(this, raceFile))
{
    // Read again only when another window changed the race file: back from its own name box the window
    // stays on the team and the entry the officer was at.
    m_activation->OnActivation([this] { FormActivate(); });
    setObjectName(QStringLiteral("zrgTeam"));
    setWindowTitle(TeamTexte::Caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 480);
    InputQuery = InputBoxOver(this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    ButtonNeu = new QPushButton(QStringLiteral("Neu"), this);
    top->addWidget(ButtonNeu);
    top->addWidget(new QLabel(QStringLiteral("Meldungen pro Team"), this));
    SpinEditTeam = new QSpinBox(this);
    SpinEditTeam->setRange(1, 99);
    SpinEditTeam->setValue(1);
    top->addWidget(SpinEditTeam);
    top->addWidget(new QLabel(QStringLiteral("Sortierung:"), this));
    ComboBoxSort = new QComboBox(this);
    ComboBoxSort->addItems(TeamTexte::SortItems);
    ComboBoxSort->setCurrentIndex(0);
    top->addWidget(ComboBoxSort);
    top->addStretch(1);
    layout->addLayout(top);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Team"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Meldungen"), this), 0, 1);
    ListBoxTeams = new QListWidget(this);
    lists->addWidget(ListBoxTeams, 1, 0);
    CheckListBoxMeldungen = new QTreeWidget(this);
    CheckListBoxMeldungen->setRootIsDecorated(false);
    CheckListBoxMeldungen->setHeaderLabels({QStringLiteral("Nation"), QStringLiteral("Segelnr"),
                                            QStringLiteral("Steuermann"), QStringLiteral("Bootsname"),
                                            QStringLiteral("Yardstick"), QStringLiteral("Bootsklasse"),
                                            QStringLiteral("Club")});
    const int widths[] = {50, 50, 150, 150, 30, 100, 70};
    for (int c = 0; c < 7; ++c)
        CheckListBoxMeldungen->setColumnWidth(c, widths[c]);
    lists->addWidget(CheckListBoxMeldungen, 1, 1);
    lists->setColumnStretch(1, 3);
    lists->setColumnStretch(0, 1);
    layout->addLayout(lists, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BitBtnClose = new QPushButton(QStringLiteral("Schließen"), this);
    bottom->addWidget(BitBtnClose);
    layout->addLayout(bottom);

    connect(ButtonNeu, &QPushButton::clicked, this, [this] { ButtonNeuClick(); });
    connect(ComboBoxSort, &QComboBox::activated, this, [this] { FillLists(); });
    connect(ListBoxTeams, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            ChooseTeam();
    });
    connect(CheckListBoxMeldungen, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!m_filling && column == 0)
            EntryTicked(item);
    });
    connect(SpinEditTeam, &QSpinBox::valueChanged, this, [this] {
        if (!m_filling)
            m_rf.Setkey(kStammdaten, kZentralMannschaftenYachtenProErgebnis, 0, 0, SpinEditTeam->text());
    });
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    CloseOnEscape(this);
    RestoreFormPlacement(this);
}

TzrgTeam::~TzrgTeam() = default;

void TzrgTeam::closeEvent(QCloseEvent* e)
{
    SaveFormPlacement(this, m_rf.ui());
    try {
        m_rf.flushfile();
    } catch (const EZrgError& error) {
        m_rf.ui().ErrorBox(error.message());
    }
    QWidget::closeEvent(e);
}

QString TzrgTeam::SelectedTeam() const
{
    const QListWidgetItem* item = ListBoxTeams->currentItem();
    return item ? item->text() : QString();
}

void TzrgTeam::FormActivate()
{
    FillLists();
}

void TzrgTeam::FillLists()
{
    // Ticks set here come from the race file and must never be written back: a programmatic untick would
    // clear that entry's team.
    m_filling = true;
    const QString previous = SelectedTeam();
    Meldeliste->GetMeldeliste(QString(), QString(), QString(), QString(), false,
                              TeamSortKey(ComboBoxSort->currentIndex()), 0, 0);
    QStringList ids;
    CheckListBoxMeldungen->clear();
    for (int i = 0; i < Meldeliste->anzahl(); ++i) {
        const QString id = Meldeliste->id(i);
        ids.append(id);
        auto* item = new QTreeWidgetItem(CheckListBoxMeldungen, TeamRowColumns(m_rf, id));
        item->setData(0, kIdRole, id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    WidenColumnsToContents(CheckListBoxMeldungen);
    ListBoxTeams->clear();
    ListBoxTeams->addItems(TeamNames(m_rf, ids, m_newTeams));
    // The team chosen before stays chosen while it still exists, under whichever of its spellings the
    // list shows now.
    if (!previous.isEmpty())
        if (QListWidgetItem* kept = ListedTeam(previous))
            ListBoxTeams->setCurrentItem(kept);
    const QString stored = m_rf.Getkey(kStammdaten, kZentralMannschaftenYachtenProErgebnis, 0, 0);
    SpinEditTeam->setValue(stored.toInt());
    m_filling = false;
    // An empty or out-of-range count shows as the nearest allowed one. Showing it writes nothing, so an
    // unchanged file stays unchanged; the count shown is stored with the user's first team change.
    ChooseTeam();
}

void TzrgTeam::ChooseTeam()
{
    if (ListBoxTeams->count() == 0)
        return;
    m_filling = true;
    if (!ListBoxTeams->currentItem())
        ListBoxTeams->setCurrentRow(0);
    const QString team = SelectedTeam();
    for (int i = 0; i < CheckListBoxMeldungen->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = CheckListBoxMeldungen->topLevelItem(i);
        const QString entryTeam = m_rf.Getkey(item->data(0, kIdRole).toString(), kMannschaftskennung, 0, 0);
        item->setCheckState(0, IsTeamMember(entryTeam, team) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TzrgTeam::EntryTicked(QTreeWidgetItem* item)
{
    if (!ListBoxTeams->currentItem())
        return;
    meldungID = item->data(0, kIdRole).toString();
    m_rf.Setkey(meldungID, kMannschaftskennung, 0, 0,
                item->checkState(0) == Qt::Checked ? SelectedTeam() : QString());
    // The team result counts what the field shows, not an empty or out-of-range count it hides.
    if (m_rf.Getkey(kStammdaten, kZentralMannschaftenYachtenProErgebnis, 0, 0) != SpinEditTeam->text())
        m_rf.Setkey(kStammdaten, kZentralMannschaftenYachtenProErgebnis, 0, 0, SpinEditTeam->text());
}

QListWidgetItem* TzrgTeam::ListedTeam(const QString& team) const
{
    for (int row = 0; row < ListBoxTeams->count(); ++row)
        if (IsTeamMember(ListBoxTeams->item(row)->text(), team))
            return ListBoxTeams->item(row);
    return nullptr;
}

void TzrgTeam::ButtonNeuClick()
{
    QString name;
    if (!InputQuery(QStringLiteral("Team"), QStringLiteral("Team"), name))
        return;
    // The entries hold the name as the race file keeps every value, without the blanks around it.
    name = TrimBlanks(name);
    // A team listed already is that team: it is chosen, not listed again.
    if (QListWidgetItem* listed = name.isEmpty() ? nullptr : ListedTeam(name)) {
        ListBoxTeams->setCurrentItem(listed);
        return;
    }
    m_newTeams.append(name);
    // In its place in the list's one order (the list widget does not sort).
    const TeamNameOrder order;
    int row = 0;
    while (row < ListBoxTeams->count() && order(ListBoxTeams->item(row)->text(), name))
        ++row;
    ListBoxTeams->insertItem(row, name);
}
