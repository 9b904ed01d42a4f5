/*
 * Guards every change to a race's results in the same order: range check, a yes/no question naming
 * the races, the change itself, then a closing message. A refusal or a "no" returns false before
 * the race file is changed. The list texts and the questions come from one helper, so a race reads
 * the same in both.
 */
#include "races/copydeleterace.h"

#include "core/coreui.h"
#include "core/keynames.h"
#include "core/racefile.h"

namespace {

// Race 3 with a short name gives, for instance, "3:Samstag 2 (S2)"; an empty short name drops the
// bracket part.
QString Item(TData_RaceFile& rf, int race)
{
    QString item = QString::number(race) + u':' + rf.Getkey(kStammdaten, QStringLiteral("wettfahrtname"), race, 0);
    const QString shortName = rf.Getkey(kStammdaten, QStringLiteral("wettfahrtgruppenkennzeichen"), race, 0);
    if (!shortName.isEmpty())
        item += QStringLiteral(" (") + shortName + u')';
    return item;
}

} // namespace

QStringList CopyDeleteRaceItems(TData_RaceFile& rf)
{
    QStringList items;
    for (int race = 1; race <= rf.AnzWf(); ++race)
        items << Item(rf, race);
    return items;
}

bool TCopyDeleteRace::Loeschen(int race)
{
    if (race < 1 || race > m_rf.AnzWf()) {
        m_rf.ui().InfoBox(QStringLiteral("Keine Wettfahrt ausgewählt ?"));
        return false;
    }
    if (!m_rf.ui().QuestionYesNo(Item(m_rf, race) + u'\r' + QStringLiteral("löschen ? ")))
        return false;
    m_rf.DeleteWettfahrtErgebnisse(race);
    m_rf.ui().InfoBox(QStringLiteral("Wettfahrt gelöscht"));
    return true;
}

bool TCopyDeleteRace::Kopieren(int source, int target)
{
    // 0 for "no choice" fails here, so 0 and 0 is reported as a missing choice, not as copying a
    // race onto itself.
    const auto valid = [this](int race) { return race >= 1 && race <= m_rf.AnzWf(); };
    if (!valid(source) || !valid(target)) {
        m_rf.ui().InfoBox(QStringLiteral("Keine Wettfahrt ausgewählt!"));
        return false;
    }
    if (source == target) {
        m_rf.ui().InfoBox(QStringLiteral("nicht möglich ?"));
        return false;
    }
    if (!m_rf.ui().QuestionYesNo(Item(m_rf, source) + u'\r' + QStringLiteral("Kopieren ") + u'\r' + Item(m_rf, target)
                                 + u'?'))
        return false;
    m_rf.CopyWettfahrtErgebnisse(source, target);
    m_rf.ui().InfoBox(QStringLiteral("Wettfahrt kopiert"));
    return true;
}
