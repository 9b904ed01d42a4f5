// The entry detail editor's yardstick take-over and its participation shortcuts.

#include "entries/meldungdetail.h"

#include "core/coreui.h"
#include "core/racefile.h"
#include "entries/crewrows.h"
#include "entries/entrylinks.h"
#include "entries/meldungdetailrules.h"
#include "imports/clublists.h"
#include "online/oesvconnector.h"
#include "online/zrg_oesvsuchemitglied.h"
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
    const bool federation = TEntryEditorSwitches::FederationMembers(m_rf);
    const TYardstickChoice choice = ParseYardstickRow(row, federation);
    bool takeClass = EditClass->text().isEmpty();
    if (!takeClass && !choice.klasse.isEmpty() && choice.klasse != EditClass->text()) {
        const QString question = federation ? EntryLinkTexts::KlasseUeberschreiben + QStringLiteral("\nbisher: ")
                                                  + EditClass->text() + QStringLiteral("\nneu: ") + choice.klasse
                                                  + u'\n'
                                            : EntryLinkTexts::KlasseUebernehmen;
        takeClass = m_rf.ui().QuestionYesNo(question);
    }
    if (takeClass && !choice.klasse.isEmpty()) {
        SetControlText(EditClass, choice.klasse);
        WriteBoundControl(EditClass);
    }
    // A row without a number leaves the entry's yardstick as it was.
    if (!choice.yardstick.isEmpty()) {
        TEnhancedEdit* edit = federation ? EditYSZOeSV : EditYSZ;
        SetControlText(edit, choice.yardstick);
        WriteBoundControl(edit);
    }
}

void TMeldungDetailEditor::SetAllParticipations(bool ticked)
{
    if (rechteMeldeID.isEmpty() || !SaveChange)
        return;
    for (int row = 0; row < CheckListBoxTeilnahme->count(); ++row) {
        QListWidgetItem* item = CheckListBoxTeilnahme->item(row);
        // A race the entry does not sail in the chosen group cannot be ticked by hand either.
        if (!(item->flags() & Qt::ItemIsEnabled))
            continue;
        {
            const QSignalBlocker blocker(CheckListBoxTeilnahme);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
        CheckListBoxTeilnahme->setCurrentRow(row);
        CheckListBoxTeilnahmeClickCheck(row);
    }
}

void TMeldungDetailEditor::UseFederationMemberSearch()
{
    MemberSearch = [this](const TMemberSearchRequest& request, TMember& member) {
        const std::optional<TOeSVMember> found = RunOeSVMemberSearch(
            m_rf.ui(), this, request.user, request.password,
            {request.kv, request.steuermann, request.suchVorname, request.suchName});
        if (!found)
            return false;
        member = {found->Vorname, found->Name, found->KV, found->Jahrgang, found->ClubKz};
        return true;
    };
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
    request.user = m_rf.Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("OeSV_Account"), 0, 0);
    request.password = OeSVStoredPassword(m_rf.Getkey(QStringLiteral("STAMMDATEN"), QStringLiteral("OeSV_PW"), 0, 0));
    if (m_rf.IsChangedSinceLastFlush())
        FlushFile();
    TMember member;
    if (!MemberSearch(request, member))
        return;
    auto takeOver = [this](QObject* control, const QString& text) {
        SetControlText(control, text);
        WriteBoundControl(control);
    };
    takeOver(EditSteuermann, member.nachname);
    takeOver(EditVorname, member.vorname);
    takeOver(EditKV, member.kv);
    takeOver(EditJahrgang, member.jahrgang);
    // The federation's club list is keyed by the abbreviation, which is the club number there too.
    QString abbreviation, name;
    LookupClub(m_rf.s_programpath, m_rf.ui(), member.clubKz, abbreviation, name);
    takeOver(EditClubKz, abbreviation);
    takeOver(EditClubNr, abbreviation);
    takeOver(EditVereinsname, name);
    if (m_rf.IsChangedSinceLastFlush())
        FlushFile();
}
