// The entry detail editor's yardstick take-over and its participation shortcuts.

#include "entries/meldungdetail.h"

#include "core/coreui.h"
#include "core/racefile.h"
#include "entries/crewrows.h"
#include "entries/entrylinks.h"
#include "entries/meldungdetailrules.h"
#include "core/clublists.h"
#include "gui/enhedit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

void TMeldungDetailEditor::ButtonSuchenYSZClick()
{
    if (!YardstickSearch || rechteMeldeID.isEmpty())
        return;
    const QString row = YardstickSearch(EditClass->text());
    if (row.isEmpty())
        return;
    const TYardstickTakeOver takeOver =
        YardstickTakeOver(row, TEntryEditorSwitches::FederationMembers(m_rf), EditClass->text());
    bool takeClass = takeOver.writeClass;
    // When there is a question, its answer replaces writeClass in both directions, so the user
    // alone decides whether the class is written. The yardstick further down is taken over
    // whatever the answer was.
    if (!takeOver.question.isEmpty())
        takeClass = m_rf.ui().QuestionYesNo(takeOver.question);
    if (takeClass) {
        SetControlText(EditClass, takeOver.klasse);
        // WriteBoundControl is given only the control, so the new text must already stand in it.
        WriteBoundControl(EditClass);
    }
    if (!takeOver.yardstick.isEmpty()) {
        TEnhancedEdit* edit = takeOver.federationYardstick ? EditYSZOeSV : EditYSZ;
        SetControlText(edit, takeOver.yardstick);
        WriteBoundControl(edit);
    }
}

void TMeldungDetailEditor::SetAllParticipations(bool ticked)
{
    // SaveChange is false while ShowEntry fills the editor and stays false when no entry is shown,
    // so nothing is ticked in either state.
    if (rechteMeldeID.isEmpty() || !SaveChange)
        return;
    for (int row = 0; row < CheckListBoxTeilnahme->count(); ++row) {
        QListWidgetItem* item = CheckListBoxTeilnahme->item(row);
        // A race the entry does not sail in the chosen group cannot be ticked by hand either.
        if (!(item->flags() & Qt::ItemIsEnabled))
            continue;
        {
            // The list's signals are held back for the tick alone, because the click handling is
            // called directly for the same row right after it.
            const QSignalBlocker blocker(CheckListBoxTeilnahme);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
        CheckListBoxTeilnahme->setCurrentRow(row);
        CheckListBoxTeilnahmeClickCheck(row);
    }
}

void TMeldungDetailEditor::SpeedButtonOeSV1Click()
{
    if (!MemberSearch || rechteMeldeID.isEmpty())
        return;
    TMemberSearchRequest request;
    request.kv = EditKV->text();
    request.steuermann = EditSteuermann->text();
    request.suchVorname = EditVorname->text();
    request.suchName = EditSteuermann->text();
    const TFederationLogin login = StoredFederationLogin(m_rf);
    request.user = login.user;
    request.password = login.password;
    // Pending edits are flushed before the search, so that step has run even when no member is
    // chosen and the function returns early. The values taken over are flushed separately at the
    // end.
    if (m_rf.IsChangedSinceLastFlush())
        FlushFile();
    TMember member;
    if (!MemberSearch(request, member))
        return;
    QString abbreviation, name;
    LookupClub(m_rf.ProgramPath(), m_rf.ui(), member.clubKz, abbreviation, name);
    // The controls are looked up by name, so the names HelmTakeOver gives have to match the keys
    // of m_controlsByName.
    for (const TFieldText& field : HelmTakeOver(member, abbreviation, name)) {
        QObject* control = m_controlsByName.value(field.control);
        SetControlText(control, field.text);
        WriteBoundControl(control);
    }
    if (m_rf.IsChangedSinceLastFlush())
        FlushFile();
}
