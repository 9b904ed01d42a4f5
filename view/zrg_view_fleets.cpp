// The results window's page "Gruppensegeln" and the zero boat of the kangaroo page: layout and
// handlers; the dealing rules live in fleets.h.

#include "view/fleets.h"
#include "view/listgenerator.h"
#include "view/listselection.h"
#include "view/zrg_view.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "gui/choicerefill.h"
#include "gui/showchanged.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

// Builds the controls, connects them and then brings their visibility in line with the start
// values. RadioGroupListeExit, run at the end, reads ComboBoxSortMeldungen, so the page that
// creates that box has to be built before this one.
QWidget* TZRGView::CreateGruppensegelnPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Gruppensegeln  "), page);
    auto* grid = new QGridLayout(box);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Einteilung der Gruppen in "), box), row, 0);
    RadioGroupListe = new QComboBox(box);
    RadioGroupListe->addItems({QStringLiteral("Einteilung Meldeliste"), QStringLiteral("Einteilung Ergebnis"),
                               QStringLiteral("Einteilung Gold/Silber (z.B. Platz 1 - x in Gold!)")});
    RadioGroupListe->setCurrentIndex(0);
    grid->addWidget(RadioGroupListe, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Anz. Gruppen:"), box), row, 0);
    SpinEditAntGruppen = new QSpinBox(box);
    // The upper limit matches the six label and box pairs made below; raising it needs more pairs,
    // and the bounds test in SpinEditAntGruppenEnter has to follow.
    SpinEditAntGruppen->setRange(2, 6);
    SpinEditAntGruppen->setValue(2);
    grid->addWidget(SpinEditAntGruppen, row++, 1);
    LabelTeilnehmer = new QLabel(QStringLiteral("Gold Platz 1 - "), box);
    SpinEditTeilnehmer = new QSpinBox(box);
    SpinEditTeilnehmer->setRange(0, 9999);
    SpinEditTeilnehmer->setValue(30);
    grid->addWidget(LabelTeilnehmer, row, 0);
    grid->addWidget(SpinEditTeilnehmer, row++, 1);
    // The place in both lists is the fleet: index 0 is "Gruppe 1:". ButtonMeldungClick reads the
    // boxes in this order, so they must be appended in it.
    for (int k = 1; k <= 6; ++k) {
        auto* label = new QLabel(QStringLiteral("Gruppe %1:").arg(k), box);
        auto* choice = new QComboBox(box);
        choice->setObjectName(QStringLiteral("ComboBox%1").arg(k));
        choice->setMinimumContentsLength(20);
        LabelGruppe.append(label);
        ComboBoxGruppe.append(choice);
        grid->addWidget(label, row, 0);
        grid->addWidget(choice, row++, 1);
        // activated comes only from a choice by the user, so refilling the boxes in
        // TabSheetGruppensegelnShow does not run SettingsChange through this connection.
        connect(choice, &QComboBox::activated, this, [this] { SettingsChange(); });
    }
    LabelEinteilung = new QLabel(QStringLiteral("Richtung"), box);
    RadioGroupEinteilung = new QComboBox(box);
    RadioGroupEinteilung->addItems({QStringLiteral("1-2-3-4...(6)  1-2-3-4...(6) (Zick-Zack)"),
                                    QStringLiteral("1-2-3-4...(6)  (6) ...4-3-2-1 (Schleife)")});
    RadioGroupEinteilung->setCurrentIndex(0);
    grid->addWidget(LabelEinteilung, row, 0);
    grid->addWidget(RadioGroupEinteilung, row++, 1);
    LabelSort = new QLabel(QStringLiteral("Sort:  "), box);
    grid->addWidget(LabelSort, row++, 0, 1, 2);
    ButtonMeldung = new QPushButton(QStringLiteral("Meldung einteilen"), box);
    grid->addWidget(ButtonMeldung, row++, 0, 1, 2);
    layout->addWidget(box);
    MemoInfo = new QPlainTextEdit(page);
    MemoInfo->setReadOnly(true);
    MemoInfo->hide();
    layout->addWidget(MemoInfo, 1);
    layout->addStretch(0);

    // The handler runs before SettingsChange because it may set the number of groups to 2, and the
    // settings should be taken with that number in place.
    connect(RadioGroupListe, &QComboBox::activated, this, [this] {
        RadioGroupListeExit();
        SettingsChange();
    });
    connect(RadioGroupEinteilung, &QComboBox::activated, this, [this] { SettingsChange(); });
    connect(SpinEditAntGruppen, &QSpinBox::valueChanged, this, [this] {
        SpinEditAntGruppenEnter();
        SettingsChange();
    });
    connect(ButtonMeldung, &QPushButton::clicked, this, &TZRGView::ButtonMeldungClick);
    // The start values were set before the signals were connected, so both handlers are called by
    // hand here; without that all six group rows and the gold controls would show at first.
    SpinEditAntGruppenEnter();
    RadioGroupListeExit();
    return page;
}

// Rebuilt whenever the page is shown, so that groups created meanwhile can be chosen.
void TZRGView::TabSheetGruppensegelnShow()
{
    TData_Wertungsgruppenliste groups(m_racefile);
    groups.GetWertungsgruppenListe(QString(), QString(), false, QString(), 0, 0);
    // Each line is the group's ID, a semicolon and its name. ButtonMeldungClick hands these texts
    // on to FleetGroupIDs, so the format has to stay the same in both places.
    QStringList lines;
    for (int i = 0; i < groups.anzahl(); ++i)
        lines.append(groups.id(i) + u';' + m_racefile.Getkey(groups.id(i), kName, 0, 0));
    // Each box keeps the group at its position, or none where there is no group there.
    for (QComboBox* choice : ComboBoxGruppe)
        RefillKeepingChoice(choice, lines, -1);
    // Takes over the sort order shown in the list panel now, which may have changed since this
    // page was last shown.
    RadioGroupListeExit();
}

// Shows the controls that fit the chosen source. Gold/silver works with two groups and a last gold
// place, so the direction is hidden there; the sort order matters only when dealing from the entry
// list.
void TZRGView::RadioGroupListeExit()
{
    const bool gold = RadioGroupListe->currentIndex() == FleetsGoldSilver;
    if (gold)
        ShowValue(SpinEditAntGruppen, 2);
    LabelTeilnehmer->setVisible(gold);
    SpinEditTeilnehmer->setVisible(gold);
    LabelEinteilung->setVisible(!gold);
    RadioGroupEinteilung->setVisible(!gold);
    LabelSort->setVisible(RadioGroupListe->currentIndex() == FleetsFromEntryList);
    LabelSort->setText(QStringLiteral("Sort:  ") + ComboBoxSortMeldungen->currentText());
}

// Shows the first n group rows: with 3, indexes 0 to 2 are visible and 3 to 5 hidden. A hidden box
// keeps its choice, which ButtonMeldungClick skips because it stops at the same number.
void TZRGView::SpinEditAntGruppenEnter()
{
    const int n = SpinEditAntGruppen->value();
    if (n < 2 || n > 6)
        return;
    for (int k = 0; k < ComboBoxGruppe.size(); ++k) {
        LabelGruppe[k]->setVisible(k < n);
        ComboBoxGruppe[k]->setVisible(k < n);
    }
}

// Collects the yachts from the entry list or the results, then the group of each fleet, then asks
// about the old links and deals. Each refusal returns before AssignFleets, so a missing choice or
// a failed scoring assigns nothing.
void TZRGView::ButtonMeldungClick()
{
    const int source = RadioGroupListe->currentIndex();
    // From the entry list: the entries as the race file holds them now, in the order and choice of the
    // entry list made last, so an entry deleted since drops out and a late one is dealt too.
    QStringList shownEntryIDs;
    QStringList allEntryIDs;
    // If only Meldeliste holds entries, shownEntryIDs stays empty and just the full list of
    // entries is passed on.
    if (source == FleetsFromEntryList && (m_entryListMade || Meldeliste->anzahl() > 0)) {
        if (m_entryListMade) {
            try {
                // Uses the options stored with the entry list, not the controls as they stand now.
                // Calling GenerateList directly instead of MakePage leaves the window's page and
                // its file name as they are, so printing and saving still use the list on view.
                shownEntryIDs = GenerateList(m_entryListOptions, m_racefile, ListOutput::Csv).entryIDs;
            } catch (const EZrgError& e) {
                m_racefile.ui().ErrorBox(e.message());
                return;
            }
        }
        allEntryIDs = EntryIDsNow(m_racefile);
    }
    QStringList resultIDs;
    int ranked = 0;
    // From the results: a results list must have been made, and the ranking is that of the group the
    // list panel names (every entry, or the one ticked group), scored now, so the fleets follow the
    // results as they stand.
    if (source != FleetsFromEntryList && gdata.gesamtzahl > 0) {
        // Stays empty when the mode is all entries; otherwise exactly one group must be ticked,
        // and none or two are both refused.
        QString groupID;
        if (m_selection.entryMode != ModeAlleMeldungen) {
            QStringList ticked;
            for (int i = 0; i < CheckListBoxgruppen->count(); ++i)
                if (CheckListBoxgruppen->item(i)->checkState() == Qt::Checked)
                    ticked.append(LineID(CheckListBoxgruppen->item(i)->data(Qt::UserRole).toString()));
            if (ticked.size() != 1) {
                m_racefile.ui().InfoBox(QStringLiteral("Es darf nur einen Gruppe markiert sein!"));
                return;
            }
            groupID = ticked.first();
        }
        const ScoredSeries series = ScoreSeriesNow(CurrentOptions(), m_racefile, groupID);
        if (!series.errText.isEmpty()) {
            m_racefile.ui().ErrorBox(series.errText);
            return;
        }
        for (const auto& row : series.gerg)
            resultIDs.append(row.ID);
        ranked = int(series.gdata.gesamtzahl);
    }
    const QStringList yachts = FleetYachts(source, shownEntryIDs, allEntryIDs, resultIDs, ranked);
    if (yachts.isEmpty()) {
        m_racefile.ui().InfoBox(FleetYachtsMissingMessage(source));
        return;
    }
    QStringList choiceLines;
    // A box without a choice adds an empty line instead of being left out, so positions still
    // match fleets: with three groups and the second unchosen, the empty line stands second.
    for (int k = 0; k < SpinEditAntGruppen->value() && k < ComboBoxGruppe.size(); ++k)
        choiceLines.append(ComboBoxGruppe[k]->currentIndex() < 0 ? QString() : ComboBoxGruppe[k]->currentText());
    const FleetGroupChoice groups = FleetGroupIDs(choiceLines);
    if (groups.unchosenFleet > 0) {
        m_racefile.ui().InfoBox(FleetUnchosenMessage(groups.unchosenFleet));
        return;
    }
    // "No" does not cancel: the fleets are dealt either way, and the answer only decides whether
    // the old group links are removed first.
    const bool remove = m_racefile.ui().QuestionYesNo(QStringLiteral("Sollen die Gruppenverknüpfungen vorher gelöscht werden?:"));
    MemoInfo->clear();
    MemoInfo->show();
    const QStringList info = AssignFleets(m_racefile, yachts, groups.groupIDs, source,
                                          RadioGroupEinteilung->currentIndex(), SpinEditTeilnehmer->value(), remove);
    for (const QString& line : info)
        MemoInfo->appendPlainText(line);
    m_racefile.ui().InfoBox(QStringLiteral("Gruppen neu eingeteilt!"));
}

// With the second choice the field is locked and filled by HighestYardstick; if no race is chosen,
// the text stays empty and so clears the field. Any other choice unlocks the field and keeps its
// value.
void TZRGView::OeSVYSClick()
{
    if (OeSVYS->currentIndex() == 1) {
        EditYSTNullboot->setEnabled(false);
        QString text;
        HighestYardstick(text);
        EditYSTNullboot->setText(text);
    } else {
        EditYSTNullboot->setEnabled(true);
    }
}

void TZRGView::HighestYardstick(QString& text)
{
    if (ComboBoxWfSpezial->currentIndex() == -1) {
        m_racefile.ui().InfoBox(QStringLiteral("Bitte zuerst die Wettfahrt wählen!"));
        return;
    }
    // The leading :: is needed to reach the free function, as the plain name would find this
    // method.
    text = QString::number(::HighestYardstick(m_racefile));
}
