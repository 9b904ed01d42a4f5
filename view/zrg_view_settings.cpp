// The results window's settings: what its controls show is read from and kept in the race file and the
// list type's profile (the rules of keeping them live in viewsettings.h).

#include "view/zrg_view.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "gui/choicerefill.h"
#include "gui/showchanged.h"
#include "view/listselection.h"
#include "view/viewsettings.h"
#include "view/zrg_viewfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// Kept settings

// Every change on a settings page is kept at once, in the race file and in the list type's profile.
void TZRGView::SettingsChange()
{
    // LoadViewSettings holds m_filling while it sets the controls. Without this check a
    // half-filled page could be saved over the settings just being read.
    if (m_filling)
        return;
    SaveViewSettings(CurrentProfile());
}

// The profile to read comes from the one saved last, so the list type shown is that profile's.
void TZRGView::LoadViewSettings()
{
    ComboBoxWettfahrtEnter();
    // The options start as what the controls show now; Load then puts the stored values into them
    // and returns which handicap and crew controls are to be seen.
    ViewOptions o = CurrentOptions();
    ViewSettingsVisibility shown;
    try {
        shown = m_store.Load(o);
    } catch (const EZrgError& e) {
        // Leaves before m_kept, m_filling or a setting is touched, so after a failed load
        // SettingsChange goes on saving.
        m_racefile.ui().ErrorBox(e.message());
        return;
    }
    // CurrentOptions takes the font from here as long as the button still has its default caption.
    m_kept = o;
    // From here to the end there must be no return without resetting the flag, otherwise later
    // changes would no longer be saved.
    m_filling = true;
    QList<QWidget*> controls = {ComboBoxWettfahrt, EditWfs, SpinEditstreicher, CheckBoxvorgezogeneWertung,
                                ComboBoxSortMeldungen, ComboBoxFilterWertung, CheckListBoxgruppen, EditWfDauer,
                                TimeStartzeitKaenguruh, EditYSTNullboot, CheckBoxStartzeitNullboot, CheckBoxMemoL,
                                SpinEditLinieAb, SpinEditNormierung};
    for (const auto& [box, field] : m_settingBoxes)
        controls.append(box);
    for (const auto& [choice, field] : m_settingChoices)
        controls.append(choice);
    for (const auto& [edit, field] : m_settingEdits)
        controls.append(edit);
    controls.append(QList<QWidget*>(EditFreiesfeld.begin(), EditFreiesfeld.end()));
    // The blockers live until the function returns and then give each control its earlier signal
    // state back. A control added to the filling below belongs in the list above as well.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* control : controls)
        blockers.push_back(std::make_unique<QSignalBlocker>(control));

    // A negative index means no choice, one beyond the end falls back to the first entry: in a box
    // of five, 3 stays 3, -1 stays -1 and 7 becomes 0.
    auto setChoice = [](QComboBox* box, int index) {
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : (index < 0 ? -1 : 0));
    };
    // Races count from 1, entries from 0: race 3 is entry 2, and race 0 becomes -1, no choice.
    // CurrentOptions adds the 1 back.
    setChoice(ComboBoxWettfahrt, o.race - 1);
    // What the controls show already is not set again: each would be repainted with nothing changed.
    ShowText(EditWfs, o.raceSet);
    // The range has to come before the value, because a spin box cuts a value to its range: with
    // an old maximum of 2, a stored 4 would end as 2. A negative number of races counts as 0.
    ShowRange(SpinEditstreicher, 0, qMax(0, m_racefile.AnzWf()));
    ShowValue(SpinEditstreicher, o.discards);

    m_selection.listType = o.listType;
    m_selection.entryMode = o.entryMode;
    CheckBoxvorgezogeneWertung->setChecked(o.vorgezogeneWertung);
    // The entries are rebuilt from the race file before the stored index is applied, since that
    // index is a position in this list.
    RefillKeepingChoice(ComboBoxSortMeldungen, SortChoices(ListSelectionSwitches::Read(m_racefile)), 0);
    setChoice(ComboBoxSortMeldungen, o.sortIndex);
    // Read back from the box and not from the options, so both fit the entry really chosen, also
    // when the stored index was out of range. CurrentOptions saves these two fields, not the box.
    SortIndex = ComboBoxSortMeldungen->currentIndex();
    SortKey = ComboBoxSortMeldungen->currentText();
    ComboBoxFilterWertungEnter();
    setChoice(ComboBoxFilterWertung, o.filterIndex);
    // Ticks are matched by position. If the list shows more groups than the options hold, the
    // extra ones keep the state they have.
    for (int g = 0; g < CheckListBoxgruppen->count() && g < o.groupLines.size(); ++g)
        CheckListBoxgruppen->item(g)->setCheckState(o.groupLines.at(g).checked ? Qt::Checked : Qt::Unchecked);

    ShowText(EditWfDauer, o.wfDauer);
    ShowText(TimeStartzeitKaenguruh, o.startzeitKaenguruh);
    ShowText(EditYSTNullboot, o.ystNullboot);
    CheckBoxStartzeitNullboot->setChecked(o.startzeitNullbootBelassen);
    CheckBoxMemoL->setChecked(o.memo);
    // Each pair joins a control to a member of ViewOptions. CurrentOptions walks the same three
    // tables the other way, so one new pair covers loading, saving and the signal blocking above.
    for (const auto& [box, field] : m_settingBoxes)
        box->setChecked(o.*field);
    for (const auto& [choice, field] : m_settingChoices)
        setChoice(choice, o.*field);
    for (const auto& [edit, field] : m_settingEdits)
        ShowText(edit, o.*field);
    for (int i = 0; i < EditFreiesfeld.size() && i < o.freiesFeld.size(); ++i)
        ShowText(EditFreiesfeld[i], o.freiesFeld.at(i));
    ShowValue(SpinEditLinieAb, o.linieAbWert);
    SpinEditLinieAb->setEnabled(o.liniePlatz);
    // "Ausrichtung Drucker" is where the printer starts; a later activation leaves what the page set-up
    // chose since.
    if (!m_printerOrientationSet) {
        m_browser->SetLandscape(o.ausrichtung == 1);
        m_printerOrientationSet = true;
    }
    ShowValue(SpinEditNormierung, o.normierungWert);
    ButtonSchriftart->setText(o.schriftart);
    {
        const QSignalBlocker fleetsBlocker(SpinEditAntGruppen);
        TabSheetGruppensegelnShow();
        // A stored group that no longer exists leaves its fleet unchosen rather than naming another group.
        for (int k = 0; k < o.gsBox.size() && k < ComboBoxGruppe.size(); ++k)
            ComboBoxGruppe[k]->setCurrentIndex(o.gsBox.at(k) < ComboBoxGruppe[k]->count() ? o.gsBox.at(k) : -1);
        setChoice(RadioGroupListe, o.gsListe);
        setChoice(RadioGroupEinteilung, o.gsRichtung);
        ShowValue(SpinEditAntGruppen, o.gsAnz);
        SpinEditAntGruppenEnter();
        RadioGroupListeExit();
    }

    // One flag can rule several controls: shown.vorschoter decides on both CheckBoxVorschoterL and
    // CheckBoxMannschaftZ1.
    CheckBoxJahrgangL->setVisible(shown.jahrgang);
    CheckBoxVorschoterL->setVisible(shown.vorschoter);
    CheckBoxMannschaftZ1->setVisible(shown.vorschoter);
    CheckBoxHandicapORC->setVisible(shown.handicapORC);
    CheckBoxHandicapIMS->setVisible(shown.handicapIMS);
    CheckBoxHandicapYSZ->setVisible(shown.handicapYSZ);
    CheckBoxHandicapYSZOeSV->setVisible(shown.handicapYSZOeSV);
    CheckBoxHandicapTCF->setVisible(shown.handicapTCF);
    CheckBoxHandicapBAZ->setVisible(shown.handicapBAZ);
    LabelHandicap->setVisible(shown.labelHandicap);
    GPHorCDL->setVisible(shown.gphOrCdl);
    m_filling = false;
}

// Saves what the controls show at this moment under the given profile. The window is noted as last
// saver only after Save has come through; an EZrgError skips both notes and is shown.
void TZRGView::SaveViewSettings(const QString& profile)
{
    try {
        m_store.Save(CurrentOptions(), profile);
        LastViewSettingsSaver() = this;
        m_ownSettingsSaved = true;
    } catch (const EZrgError& e) {
        m_racefile.ui().ErrorBox(e.message());
    }
}

QPointer<TZRGView>& TZRGView::LastViewSettingsSaver()
{
    // One pointer shared by all results windows. QPointer turns null by itself when the window is
    // destroyed, so a closed window is never reached through it; callers have to expect null.
    static QPointer<TZRGView> saver;
    return saver;
}

// ---------------------------------------------------------------------------------------------------------
// The options the controls show

ViewOptions TZRGView::CurrentOptions() const
{
    ViewOptions o;
    // A negative list type or entry mode means that none is chosen yet; the options then name the
    // entry list with all entries, so they do not carry a negative number on.
    o.listType = m_selection.listType < 0 ? ListMeldeliste : m_selection.listType;
    o.entryMode = m_selection.entryMode < 0 ? ModeAlleMeldungen : m_selection.entryMode;
    o.haftung = CheckBoxHaftung->isChecked();
    o.sortIndex = SortIndex;
    o.sortKey = SortKey;
    o.race = ComboBoxWettfahrt->currentIndex() + 1;
    o.raceChoiceVisible = m_selection.raceChoice;
    o.raceSet = EditWfs->text();
    o.vorgezogeneWertung = CheckBoxvorgezogeneWertung->isChecked();
    o.discards = SpinEditstreicher->value();
    o.filterWertung = ComboBoxFilterWertung->currentText();
    // Unticked groups are recorded too, in list order, because LoadViewSettings gives the ticks
    // back by position.
    for (int i = 0; i < CheckListBoxgruppen->count(); ++i) {
        const QListWidgetItem* item = CheckListBoxgruppen->item(i);
        const QString line = item->data(Qt::UserRole).toString();
        o.groupLines.append({LineID(line), line, item->checkState() == Qt::Checked});
    }
    o.kaenguruh = Kaenguruh;
    o.pressePrint = PressePrint;
    o.wfDauer = EditWfDauer->text();
    o.kaenguruhRace = ComboBoxWfSpezial->currentIndex() + 1;
    o.startzeitKaenguruh = TimeStartzeitKaenguruh->text();
    o.ystNullboot = EditYSTNullboot->text();
    o.formatTimeKanguruh = FormatTimeKanguruh->currentIndex();
    o.startzeitNullbootBelassen = CheckBoxStartzeitNullboot->isChecked();
    o.oesvYS = OeSVYS->currentIndex();
    o.memo = CheckBoxMemoL->isChecked();
    // The memo texts come from the race file and not from a control, so a memo edit counts here
    // only once it has been written there.
    o.memoTop = ReadMemoLines(m_racefile, QStringLiteral("memoTop"));
    o.memoBottom = ReadMemoLines(m_racefile, QStringLiteral("memoBottom"));
    o.filterIndex = ComboBoxFilterWertung->currentIndex();
    for (const auto& [box, field] : m_settingBoxes)
        o.*field = box->isChecked();
    for (const auto& [choice, field] : m_settingChoices)
        o.*field = choice->currentIndex();
    for (const auto& [edit, field] : m_settingEdits)
        o.*field = edit->text();
    for (int i = 0; i < EditFreiesfeld.size() && i < o.freiesFeld.size(); ++i)
        o.freiesFeld[i] = EditFreiesfeld.at(i)->text();
    o.linieAbWert = SpinEditLinieAb->value();
    o.normierungWert = SpinEditNormierung->value();
    o.gphOrCdl = GPHorCDL->currentIndex();
    // The caption stands for the stored font until the first load.
    o.schriftart = ButtonSchriftart->text() == u"Schrift: Default" ? m_kept.schriftart : ButtonSchriftart->text();
    // An unchosen fleet is kept as -1, which LoadViewSettings turns back into no choice.
    for (int k = 0; k < o.gsBox.size() && k < ComboBoxGruppe.size(); ++k)
        o.gsBox[k] = ComboBoxGruppe.at(k)->currentIndex();
    o.gsListe = RadioGroupListe->currentIndex();
    o.gsRichtung = RadioGroupEinteilung->currentIndex();
    o.gsAnz = SpinEditAntGruppen->value();
    return o;
}
