// The entry detail editor showing an entry, and which of its rows and pages the regatta's switches and the
// entry list's settings show.

#include "entries/meldungdetail.h"

#include "core/racefile.h"
#include "entries/crewrows.h"
#include "entries/meldungdetailrules.h"
#include "gui/enhedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

// The CHANGE test stands before the assignment as well as in ShowEntry: otherwise rechteMeldeID
// could already name the new entry while the controls still show the old one, and later writes
// would go to the wrong entry.
void TMeldungDetailEditor::SetMeldung(const QString& ID)
{
    if (CHANGE)
        return;
    rechteMeldeID = ID;
    ShowEntry();
}

void TMeldungDetailEditor::ShowEntry()
{
    if (CHANGE)
        return;
    // SaveChange stays false until all steps have run, which marks the texts set here as shown and
    // not typed. On the early return without an entry it is left false, so SetAllParticipations
    // keeps refusing.
    SaveChange = false;
    if (rechteMeldeID.isEmpty()) {
        CrewRows->BuildCrewRows(QString());
        PanelTlnDaten->hide();
        return;
    }
    PanelTlnDaten->show();
    const QString& ID = rechteMeldeID;
    m_clubCompletion.Forget();
    for (const TShowPhase& phase : ShowEntryOrder()) {
        switch (phase.step) {
        case TShowStep::Fields:
            // A listed name without a control, or a control without a bound field, is passed over
            // silently, so a misspelt name shows up only as a field that is not refreshed.
            for (const char16_t* name : phase.controls)
                if (QObject* control = m_controlsByName.value(QString::fromUtf16(name)))
                    if (const TMeldungField* field = m_bindings.value(control))
                        SetControlText(control, m_rules.ShownText(ID, *field));
            break;
        case TShowStep::NameSplit: {
            QString surname = EditSteuermann->text(), firstName = EditVorname->text();
            // The split works on the texts the Fields step has just shown and is stored at once. A
            // stored "Meier, Hans" becomes "Meier" in element 0 and "Hans" in element 1 of the
            // same key, so the next showing finds a first name and does not split again.
            if (TMeldungDetailRules::SplitHelmName(surname, firstName)) {
                SetControlText(EditSteuermann, surname);
                SetControlText(EditVorname, firstName);
                m_rf.Setkey(ID, QStringLiteral("Steuermann"), 0, 0, surname);
                m_rf.Setkey(ID, QStringLiteral("Steuermann"), 1, 0, firstName);
            }
            break;
        }
        case TShowStep::ClubCompletion: {
            // The completion works on a copy of the three texts. The abbreviation is only shown;
            // of the completed values just the long name can be stored, and only when
            // CompleteShown asks for it.
            TClubFields club{EditClubNr->text(), EditClubKz->text(), EditVereinsname->text()};
            const bool storeLongName = m_clubCompletion.CompleteShown(club, ClubNumberChanged);
            SetControlText(EditClubKz, club.abbreviation);
            SetControlText(EditVereinsname, club.name);
            if (storeLongName)
                m_rf.Setkey(ID, QStringLiteral("ClubLangname"), 0, 0, club.name);
            break;
        }
        case TShowStep::CrewRows: CrewRows->BuildCrewRows(ID); break;
        case TShowStep::Certificates: ShowCertificates(ID); break;
        case TShowStep::AmountDue: EditMeldegeldChange(); break;
        case TShowStep::GroupsAndParticipation: FillGroupsAndParticipation(); break;
        case TShowStep::Address: {
            const bool owner = m_rf.Getkey(ID, QStringLiteral("ZuordnungAdresse"), 0, 0) == u"1";
            // Both buttons are blocked because checking one of an exclusive pair also unchecks the
            // other, and either change would signal as if the user had clicked.
            const QSignalBlocker a(EditAdresseSteuermann), b(EditAdresseEigner);
            (owner ? EditAdresseEigner : EditAdresseSteuermann)->setChecked(true);
            break;
        }
        }
    }
    {
        const QSignalBlocker blocker(DateTimePicker);
        m_pickerDateChosen = false;
    }
    // The remembered club answer belongs to this showing only; dropping it here makes a later edit
    // of the club number look the lists up again.
    m_clubCompletion.Forget();
    SaveChange = true;
}

void TMeldungDetailEditor::ApplyRegattaSystems()
{
    const TEntryEditorShown shown = EntryEditorShown(TEntryEditorSwitches::Read(m_rf));
    PageControlTlnDaten->setTabVisible(PageControlTlnDaten->indexOf(TabSheetORC), shown.orcPage);
    ApplyHandicapFields(HandicapFieldsShown(THandicapSwitches::Read(m_rf), THandicapFieldsMoment::Activation));
    ButtonSuchenYSZ->setEnabled(bool(YardstickSearch));
    EnableClubButtons();
    SpeedButtonOeSV1->setVisible(shown.memberSearch);
    CrewRows->SpeedButtonOeSV2->setVisible(shown.memberSearch);
    // For the member search, the regatta's switches decide whether the button is visible, while a
    // callback being set decides whether it can be pressed.
    SpeedButtonOeSV1->setEnabled(bool(MemberSearch));
    ButtonSuchenYSZOeSV->setEnabled(bool(YardstickSearch));
    PageControlTlnDaten->setTabVisible(PageControlTlnDaten->indexOf(TabSheetIRC), shown.ircPage);

    ScrollBoxGruppen->setVisible(shown.groups);
    PanelTeilnahmen->setVisible(shown.participations);
    // This must be set before ApplyCrewColumns, which reads the member and not the local value.
    m_crewBirthYear = shown.birthYear;
    PanelJahrgang->setVisible(m_crewBirthYear);
    ApplyCrewColumns();
    LabelTeam->setVisible(shown.team);
    EditTeamwertung->setVisible(shown.team);
    PageControlTlnDaten->setTabVisible(PageControlTlnDaten->indexOf(TabSheetCrew), shown.crewPage);
    PageControlTlnDaten->setVisible(shown.pages);
}

void TMeldungDetailEditor::ApplySettingsSlots(const std::function<bool(int slot)>& slotOn, bool showFeePanel)
{
    // The function is kept because ApplyCrewColumns asks it again later, also when only the
    // regatta's switches or the club buttons change. It has to be stored before that call below.
    m_slotOn = slotOn;
    // An empty function counts as every slot being off.
    auto on = [&slotOn](int slot) { return slotOn && slotOn(slot); };
    ApplyCrewColumns();
    PanelMeldegeld2->setVisible(showFeePanel);
    LabelStartnr->setVisible(on(0));
    Editstartnr->setVisible(on(0));
    LabelMeldedatum->setVisible(on(1));
    EditMeldedatum->setVisible(on(1));
    DateTimePicker->setVisible(on(1));
    LabelClubKz->setVisible(on(3));
    EditClubKz->setVisible(on(3));
    LabelClubNr->setVisible(on(4));
    EditClubNr->setVisible(on(4));
    PanelVereinsname->setVisible(on(5));
    // The club button and the two club panels are shared by three slots, so they go only when all
    // three are off.
    const bool club = on(3) || on(4) || on(5);
    ButtonDB_Clubs->setVisible(club);
    PanelClubEdit->setVisible(club);
    PanelClubLabel->setVisible(club);
    PanelAdresse->setVisible(on(6));
    PanelISAF->setVisible(on(10));
    PanelHome->setVisible(on(7));
    PanelRangliste->setVisible(on(12));
    LabelKV->setVisible(on(25));
    EditKV->setVisible(on(25));
    LabelMMSI->setVisible(on(26));
    EditMMSI->setVisible(on(26));
    LabelLoA->setVisible(on(27));
    EditLoA->setVisible(on(27));
    LabelSchiffsfarbe->setVisible(on(28));
    EditColor->setVisible(on(28));
    PanelKennzeichen->setVisible(on(29));
    LabelUKW->setVisible(on(30));
    EditUKW->setVisible(on(30));
    const bool ship = on(26) || on(27) || on(28) || on(30);
    PanelSchiffLabel->setVisible(ship);
    PanelSchiffEdit->setVisible(ship);
    PanelEigner->setVisible(on(8));
    // A group scored by handicap reads the boat's class (its yardstick, say) and names the boat.
    const bool boatData = TGroupFieldNeeds::Read(m_rf).boatData;
    // A group's need can only add to the slots: with slots 9 and 11 off and one "TCF" group in the
    // file, both panels still show.
    PanelBootsklasse->setVisible(on(9) || boatData);
    PanelBootsname->setVisible(on(11) || boatData);
}

void TMeldungDetailEditor::EnableClubButtons()
{
    // The club window is another part's: until the opener is set the club buttons stay disabled.
    ButtonDB_Clubs->setEnabled(bool(OpenClubWindow));
    // The crew rows get their own opener only while the window can be opened, and an empty one
    // otherwise. The columns are applied afterwards so that the rows follow the change.
    if (OpenClubWindow)
        CrewRows->OpenClubDatabase = [this](int member) { OpenClubDatabase(member); };
    else
        CrewRows->OpenClubDatabase = nullptr;
    ApplyCrewColumns();
}

void TMeldungDetailEditor::ApplyCrewColumns()
{
    // Until ApplySettingsSlots has stored a function, the three slot columns count as off; the
    // birth year column does not depend on it.
    auto on = [this](int slot) { return m_slotOn && m_slotOn(slot); };
    CrewRows->SetColumnsShown(m_crewBirthYear, on(10), on(3), on(4));
}
