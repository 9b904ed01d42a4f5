/*
 * Turns a federation member picked in a search into a crew member of the entry shown. A click
 * flushes pending changes, appends an empty row, runs the search with the stored login and, if a
 * member comes back, writes it field by field through TCrewRules. A second flush and a rebuild of
 * the rows from the race file follow.
 */
#include "entries/crewmembersearch.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"
#include "entries/crewrows.h"
#include "entries/crewrules.h"
#include "entries/entrylinks.h"
#include "online/oesvconnector.h"

#include <QToolButton>

namespace {

void FlushWorkingCopy(TData_RaceFile& raceFile)
{
    if (!raceFile.IsChangedSinceLastFlush())
        return;
    try {
        raceFile.flushfile();
    } catch (const EZrgError& e) {
        raceFile.ui().ErrorBox(e.message());
    }
}

} // namespace

void WriteCrewMember(TData_RaceFile& raceFile, const QString& ID, int n, const TOeSVMember& member)
{
    TCrewRules rules(raceFile);
    rules.WriteField(ID, n, TCrewField::Name, (member.Vorname + u' ' + member.Name).trimmed());
    rules.WriteField(ID, n, TCrewField::MemberID, member.KV);
    const QString birthDate = member.Jahrgang.trimmed();
    // The year is cut from the end, so "01.02.1990" gives "1990"; without a date the birth year
    // stored for row n is left alone.
    if (!birthDate.isEmpty())
        rules.WriteField(ID, n, TCrewField::BirthYear, birthDate.right(4));
    rules.WriteField(ID, n, TCrewField::ClubAbbreviation, member.ClubKz);
}

void AttachCrewMemberSearch(TCrewRows& rows, TData_RaceFile& raceFile, TCrewMemberSearch search)
{
    rows.SpeedButtonOeSV2->setEnabled(true);
    // Drops the earlier connection first, otherwise attaching twice would run two searches per
    // click.
    QObject::disconnect(rows.SpeedButtonOeSV2, &QToolButton::clicked, &rows, nullptr);
    QObject::connect(rows.SpeedButtonOeSV2, &QToolButton::clicked, &rows, [&rows, &raceFile, search] {
        const QString ID = rows.MeldungID();
        if (ID.isEmpty() || (rows.WritesAllowed && !rows.WritesAllowed()))
            return;
        FlushWorkingCopy(raceFile);
        rows.ButtonVorschoterAddClick();
        // The row just appended is the last one, so the count is its member number: three rows
        // before the click give n = 4.
        const int n = qMax(1, rows.VorschoterArraySize());
        const TFederationLogin login = StoredFederationLogin(raceFile);
        const std::optional<TOeSVMember> member = search(raceFile.ui(), login.user, login.password);
        if (!member)
            return;
        WriteCrewMember(raceFile, ID, n, *member);
        FlushWorkingCopy(raceFile);
        rows.BuildCrewRows(ID);
        Q_EMIT rows.crewWritten();
    });
}
