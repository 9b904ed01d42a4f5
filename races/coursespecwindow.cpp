/*
 * Builds the parts common to the course specification windows and keeps the chosen group and race
 * in step with the fields. A change of row in the group or race list runs LoadSelection, which
 * refills the race lists and lets the derived window show the stored values. Group rows stand for
 * the entries of m_groupIDs at the same index, so list and IDs must be filled together.
 * m_writeAllowed tells whether the fields may write: it is off during loading and after closing.
 */
#include "races/coursespecwindow.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/commitrule.h"
#include "gui/enhedit.h"
#include "gui/helpclosebar.h"
#include "gui/typedinput.h"
#include "races/coursespecgroups.h"
#include "races/coursespeclists.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kCourseSpecHelpPage = QStringLiteral("races.htm#imscoursespecification");

} // namespace

TCourseSpecWindow::TCourseSpecWindow(TData_RaceFile& raceFile, const QString& courseLengthKey, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_rf(raceFile),
      m_courseLengthKey(courseLengthKey)
{
    m_activation = new TActivationWatch(this, m_rf);
}

QVBoxLayout* TCourseSpecWindow::CreateGroupAndRaceLists(QWidget* page, const QString& groupCaption,
                                                        const QString& raceCaption)
{
    auto* lists = new QVBoxLayout();
    lists->addWidget(new QLabel(groupCaption, page));
    ListBoxGroup = new QListWidget(page);
    lists->addWidget(ListBoxGroup);
    lists->addWidget(new QLabel(raceCaption, page));
    ListBoxRace = new QListWidget(page);
    lists->addWidget(ListBoxRace);
    // Both lists lead to the same load, because a new group can have other races released and so
    // changes the race as well.
    connect(ListBoxGroup, &QListWidget::currentRowChanged, this, [this] { LoadSelection(); });
    connect(ListBoxRace, &QListWidget::currentRowChanged, this, [this] { LoadSelection(); });
    return lists;
}

void TCourseSpecWindow::CreateCourseLength(QWidget* parent, const QString& markCaption)
{
    LabelKurslaenge = new QLabel(QStringLiteral("Course-Length (nm)"), parent);
    Editkurslaenge = new TEnhancedEdit(parent);
    KeepTypedNumber(Editkurslaenge);
    LabelTonne = new QLabel(markCaption, parent);
    SpinEditTonne = new QSpinBox(parent);
    SpinEditTonne->setRange(0, 99);
    if (auto* text = SpinEditTonne->findChild<QLineEdit*>())
        text->setReadOnly(true);
    connect(SpinEditTonne, &QSpinBox::valueChanged, this, &TCourseSpecWindow::TonneChange);
}

void TCourseSpecWindow::AddCopyLists(QVBoxLayout* layout, QWidget* parent, const QString& groupCaption)
{
    const auto add = [&](const QString& caption, QCheckBox*& all, QListWidget*& list) {
        layout->addWidget(new QLabel(caption, parent));
        all = new QCheckBox(QStringLiteral("All"), parent);
        layout->addWidget(all);
        list = new QListWidget(parent);
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        layout->addWidget(list);
        // The connections below outlive this call, so they capture plain pointers to the box and
        // list made in this round.
        QCheckBox* box = all;
        QListWidget* items = list;
        // Qt emits clicked and itemClicked for the user's clicks only. Ticking by code therefore
        // does not clear the list, and SelectAll does not untick the box.
        connect(box, &QCheckBox::clicked, this, [items](bool on) { SelectAll(items, on); });
        connect(items, &QListWidget::itemClicked, this, [box] { box->setChecked(false); });
    };
    add(groupCaption, CheckBoxGruppenAll, ListBoxGruppen);
    add(QStringLiteral("   Race(s):"), CheckBoxWfAll, ListBoxWf);
}

QTableWidget* TCourseSpecWindow::CreateOverviewGrid(QWidget* page, const QStringList& headers)
{
    auto* grid = new QTableWidget(0, int(headers.size()), page);
    grid->setHorizontalHeaderLabels(headers);
    grid->setColumnHidden(0, true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

void TCourseSpecWindow::AddHelpAndClose(QVBoxLayout* layout)
{
    const HelpCloseBar bottom = AddHelpCloseBar(layout, this, {QStringLiteral("Help"), QStringLiteral("Close")});
    ButtonHelp = bottom.help;
    ButtonClose = bottom.close;
    ConnectHelpPage(ButtonHelp, ShowHelpPage, kCourseSpecHelpPage);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
}

QStringList TCourseSpecWindow::ListGroups(const QStringList& scorings)
{
    m_groupIDs = CourseSpecGroupIDs(m_rf, scorings);
    QStringList names;
    for (const QString& id : m_groupIDs)
        names << m_rf.Getkey(id, kName, 0, 0);
    // The row is read before the refill clears it, and is kept by position, not by group. Row 4
    // stays with six groups, becomes 0 with three and -1 with none. Signals are blocked, so
    // LoadSelection does not run from here; a caller that needs the fields refreshed has to load
    // them itself.
    const int row = ListBoxGroup->currentRow();
    FillList(ListBoxGroup, names);
    const QSignalBlocker blocker(ListBoxGroup);
    ListBoxGroup->setCurrentRow(row >= 0 && row < names.size() ? row : (names.isEmpty() ? -1 : 0));
    return names;
}

void TCourseSpecWindow::FillRaceLists()
{
    FillReleasedRaceLists(m_rf, GroupID(), ListBoxRace, ListBoxWf);
}

QString TCourseSpecWindow::GroupID() const
{
    // Without a current row the index is -1 and value() gives an empty string, which the other
    // methods read as "no group".
    return m_groupIDs.value(ListBoxGroup->currentRow());
}

int TCourseSpecWindow::Race() const
{
    return CurrentRaceNumber(ListBoxRace);
}

void TCourseSpecWindow::TonneChange()
{
    if (GroupID().isEmpty() || Race() < 0)
        return;
    // The length is stored per race and mark. It is set with signals blocked, so showing it is not
    // taken for an input by whatever listens to the edit.
    const QSignalBlocker blocker(Editkurslaenge);
    Editkurslaenge->setText(m_rf.Getkey(GroupID(), m_courseLengthKey, Race(), SpinEditTonne->value()));
}

void TCourseSpecWindow::LoadSelection()
{
    // The former state is put back at the end instead of true, so a load started while writing is
    // off does not switch it on.
    const bool allowed = m_writeAllowed;
    m_writeAllowed = false;
    FillRaceLists();
    const QString G = GroupID();
    const int r = Race();
    if (!G.isEmpty() && r >= 0)
        ShowStored(G, r);
    // Runs without a group or race too, so the visible fields also fit an empty selection.
    UpdateFields();
    m_writeAllowed = allowed;
}

void TCourseSpecWindow::closeEvent(QCloseEvent* event)
{
    // However the window is closed (its button, the window manager), a leg or value still in its editor
    // is written first; a refused one keeps the window open.
    if (!CommitOpenEditor(this)) {
        event->ignore();
        return;
    }
    // Switched off only once the close is accepted: the commit above still runs with the former
    // permission, and a window kept open can go on writing.
    m_writeAllowed = false;
    QWidget::closeEvent(event);
}
