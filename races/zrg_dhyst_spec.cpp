/*
 * Lets the user pick a calculation method and distance values for one group and race, and stores
 * each accepted edit in the race file at once. Choosing a group rebuilds the race list and
 * choosing a race reloads the fields, while edits in the fields all pass through GlobalChange,
 * which writes the one field concerned. The rows of the group list and m_groupIDs run in parallel,
 * so they have to be refilled together. m_writeAllowed guards the writing: it is off during a
 * reload, after the window is deactivated and once closing begins.
 */
#include "races/zrg_dhyst_spec.h"

#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/activationwatch.h"
#include "gui/keptchoices.h"
#include "gui/enhedit.h"
#include "gui/helpclosebar.h"
#include "gui/typedinput.h"
#include "gui/windowhelpers.h"
#include "races/coursespecgroups.h"
#include "races/dhystcoursespec.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The window deletes itself on closing, and the QPointer then turns null by itself, so test it
// before each use.
QPointer<Tzrg_Spez_DHYST> zrg_Spez_DHYST;

namespace {

const QString kYardstickSpecHelpPage = QStringLiteral("races.htm#yardstickcoursespecification");

} // namespace

Tzrg_Spez_DHYST::Tzrg_Spez_DHYST(TData_RaceFile& raceFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_rf(raceFile)
{
    setObjectName(QStringLiteral("zrg_Spez_DHYST"));
    setWindowTitle(QStringLiteral("Ostrel RS  DH Course"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    PanelGruppen = new QWidget(this);
    auto* lists = new QVBoxLayout(PanelGruppen);
    lists->addWidget(new QLabel(QStringLiteral("Gruppen:"), PanelGruppen));
    ListBoxGruppen = new QListWidget(PanelGruppen);
    lists->addWidget(ListBoxGruppen);
    lists->addWidget(new QLabel(QStringLiteral("Wettfahrt:"), PanelGruppen));
    ListBoxWf = new QListWidget(PanelGruppen);
    lists->addWidget(ListBoxWf);
    row->addWidget(PanelGruppen);
    PanelWerte = new QWidget(this);
    auto* values = new QVBoxLayout(PanelWerte);
    values->addWidget(new QLabel(QStringLiteral("Berechnungsmethode"), PanelWerte));
    ComboBoxArt = new QComboBox(PanelWerte);
    values->addWidget(ComboBoxArt);
    LabelSeeMeilenfaktor = new QLabel(QStringLiteral("Seemeilenfaktor"), PanelWerte);
    values->addWidget(LabelSeeMeilenfaktor);
    EditSeeMeilenfaktor = new TEnhancedEdit(PanelWerte);
    KeepTypedNumber(EditSeeMeilenfaktor);
    values->addWidget(EditSeeMeilenfaktor);
    LabelKurs = new QLabel(QStringLiteral("Kurs (nm)"), PanelWerte);
    values->addWidget(LabelKurs);
    EditKurs = new TEnhancedEdit(PanelWerte);
    KeepTypedNumber(EditKurs);
    values->addWidget(EditKurs);
    MemoSeeMeilenInfo = new QPlainTextEdit(PanelWerte);
    MemoSeeMeilenInfo->setReadOnly(true);
    MemoSeeMeilenInfo->setPlainText(QStringLiteral("8 s/sm für <3Bft\n7 s/sm für 3-4 Bft\n6 s/sm für >4 Bft"));
    values->addWidget(MemoSeeMeilenInfo);
    row->addWidget(PanelWerte, 1);
    layout->addLayout(row);
    const HelpCloseBar bottom =
        AddHelpCloseBar(layout, this, {QStringLiteral("Hilfe"), QStringLiteral("Schliessen")});
    ButtonHilfe = bottom.help;
    ButtonSchliessen = bottom.close;

    // Another group sails other races: its own race list first, so no value lands on a race it does not sail.
    connect(ListBoxGruppen, &QListWidget::currentRowChanged, this, [this] {
        // Race() is evaluated before FillRaceList clears the list, so the race chosen under the
        // previous group is the one it tries to keep. FillRaceList blocks the list's signals,
        // which is why LoadSelection has to be called by hand.
        FillRaceList(Race());
        LoadSelection();
    });
    connect(ListBoxWf, &QListWidget::currentRowChanged, this, [this] { LoadSelection(); });
    // activated comes from a choice by the user and not from setCurrentIndex, so refilling the box
    // in code does not end up here as an edit.
    connect(ComboBoxArt, &QComboBox::activated, this, [this] { GlobalChange(ComboBoxArt); });
    connect(EditSeeMeilenfaktor, &TEnhancedEdit::Edited, this, [this] { GlobalChange(EditSeeMeilenfaktor); });
    connect(EditKurs, &TEnhancedEdit::Edited, this, [this] { GlobalChange(EditKurs); });
    ConnectHelpPage(ButtonHilfe, ShowHelpPage, kYardstickSpecHelpPage);
    connect(ButtonSchliessen, &QPushButton::clicked, this, &QWidget::close);
    m_activation = new TActivationWatch(this, m_rf);
    // Back from its own message box, or with the file unchanged, the window keeps group, race and
    // fields; nothing is written while another window may change the file.
    m_activation->OnActivation([this] { FormActivate(); }, TActivationWatch::RefreshWhen::FileChanged,
                               TActivationWatch::Keep::Nothing, [this] { m_writeAllowed = !m_groupIDs.isEmpty(); });
    m_activation->OnDeactivation([this] { m_writeAllowed = false; });
    // Only the group list is filled here, so AnzTlnInGruppe() gives the right number before the
    // first activation. Methods and races follow in FormActivate.
    FillGroupList();
    RestoreFormPlacement(this);
}

QStringList Tzrg_Spez_DHYST::ScoringTypes()
{
    return {QStringLiteral("Yardstick"), QStringLiteral("Yardstick ÖSV"), QStringLiteral("B.A.Z.")};
}

void Tzrg_Spez_DHYST::FillGroupList()
{
    m_groupIDs = CourseSpecGroupIDs(m_rf, ScoringTypes());
    QStringList names;
    for (const QString& id : m_groupIDs)
        names << m_rf.Getkey(id, kName, 0, 0);
    // Without the blocker, clear() and setCurrentRow() would each start a reload on a list that is
    // only partly rebuilt.
    const QSignalBlocker blocker(ListBoxGruppen);
    const int row = ListBoxGruppen->currentRow();
    ListBoxGruppen->clear();
    ListBoxGruppen->addItems(names);
    // What is kept is the row number, not the group. With row 2 selected, a list of three names
    // keeps row 2, a list of two falls back to row 0, and an empty list gets -1.
    ListBoxGruppen->setCurrentRow(row >= 0 && row < names.size() ? row : (names.isEmpty() ? -1 : 0));
}

QString Tzrg_Spez_DHYST::GroupID() const
{
    // With no row selected the index is -1, and value() then returns an empty string. Callers
    // treat that as "no group".
    return m_groupIDs.value(ListBoxGruppen->currentRow());
}

int Tzrg_Spez_DHYST::Race() const
{
    const QListWidgetItem* item = ListBoxWf->currentItem();
    // The race number is parsed back out of the item's text, so the wording of the entries must
    // stay readable for WettfahrtNummerAusEintrag.
    return item ? WettfahrtNummerAusEintrag(item->text()) : -1;
}

void Tzrg_Spez_DHYST::FormActivate()
{
    const TKeptChoices kept(this);
    // Read before the refill, because FillRaceList empties the list that Race() looks at.
    const int race = Race();
    // Stays off when the method leaves early for lack of groups; only a complete reload switches
    // it on again.
    m_writeAllowed = false;
    FillGroupList();
    {
        const QSignalBlocker blocker(ComboBoxArt);
        ComboBoxArt->clear();
        ComboBoxArt->addItems(DHYSTMethods());
        // Index 0 is just a starting point. LoadSelection sets the stored method afterwards, and
        // the items must be in the box by then.
        ComboBoxArt->setCurrentIndex(0);
    }
    const bool any = !m_groupIDs.isEmpty();
    PanelGruppen->setVisible(any);
    PanelWerte->setVisible(any);
    if (!any)
        return;
    FillRaceList(race);
    LoadSelection();
    m_writeAllowed = true;
}

void Tzrg_Spez_DHYST::FillRaceList(int keepRace)
{
    const QSignalBlocker blocker(ListBoxWf);
    ListBoxWf->clear();
    // Row 0 is the fallback. If the group sails races 1, 3 and 4, keepRace 3 gives row 1, while
    // keepRace 2 or -1 gives row 0.
    int row = 0;
    for (const TRaceItem& item : ReleasedRaceItems(m_rf, GroupID())) {
        if (item.race == keepRace)
            row = ListBoxWf->count();
        ListBoxWf->addItem(item.text);
    }
    ListBoxWf->setCurrentRow(ListBoxWf->count() > 0 ? row : -1);
}

void Tzrg_Spez_DHYST::closeEvent(QCloseEvent* event)
{
    // Switched off first, so that an edit signal raised while the window goes down writes nothing.
    m_writeAllowed = false;
    SaveFormPlacement(this, m_rf.ui());
    QWidget::closeEvent(event);
}

void Tzrg_Spez_DHYST::LoadSelection()
{
    const QString G = GroupID();
    const int r = Race();
    PanelWerte->setVisible(!G.isEmpty());
    // A group without a selected race leaves the field contents alone; GlobalChange refuses to
    // write in that state.
    if (G.isEmpty() || r < 0) {
        VisibilityUpdate();
        return;
    }
    // Values put into the controls here come from the file and must not return through
    // GlobalChange as if they had been typed.
    const QSignalBlocker b1(ComboBoxArt), b2(EditKurs), b3(EditSeeMeilenfaktor);
    const TDHYSTShown shown = ReadDHYSTSpec(m_rf, G, r);
    ComboBoxArt->setCurrentIndex(shown.methodIndex);
    if (shown.valuesLoaded)
        EditSeeMeilenfaktor->setText(shown.factor);
    EditKurs->setText(shown.courseLength);
    VisibilityUpdate();
}

void Tzrg_Spez_DHYST::VisibilityUpdate()
{
    // Goes by the text shown in the method box, so the box has to be set before this is called.
    const bool distance = DHYSTShowsDistanceFields(ComboBoxArt->currentText());
    for (QWidget* w : {static_cast<QWidget*>(LabelSeeMeilenfaktor), static_cast<QWidget*>(EditSeeMeilenfaktor),
                       static_cast<QWidget*>(LabelKurs), static_cast<QWidget*>(EditKurs),
                       static_cast<QWidget*>(MemoSeeMeilenInfo)})
        w->setVisible(distance);
}

void Tzrg_Spez_DHYST::GlobalChange(QWidget* control)
{
    const QString G = GroupID();
    const int r = Race();
    // All three conditions are needed: without a group or race the value would be stored under an
    // empty ID or race -1.
    if (!m_writeAllowed || G.isEmpty() || r < 0)
        return;
    if (control == ComboBoxArt) {
        WriteDHYSTSpec(m_rf, G, r, TDHYSTField::Method, ComboBoxArt->currentText());
        VisibilityUpdate();
    } else if (control == EditKurs) {
        // A number that is not accepted is not written, so the value in the file stays as it was.
        if (AcceptTypedNumber(EditKurs, m_rf.ui()))
            WriteDHYSTSpec(m_rf, G, r, TDHYSTField::CourseLength, EditKurs->text());
    } else if (control == EditSeeMeilenfaktor) {
        if (AcceptTypedNumber(EditSeeMeilenfaktor, m_rf.ui()))
            WriteDHYSTSpec(m_rf, G, r, TDHYSTField::Factor, EditSeeMeilenfaktor->text());
    }
}
