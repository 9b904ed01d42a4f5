/*
 * Maps an answer's code and its members to display texts for the search window, keeping no state
 * between calls.
 */
#include "online/oesvmembersearch.h"

#include "online/oesvconnector.h"

// The count is looked at only after code 0, so a failed request never reads as "nicht gefunden";
// codes 1, 3, 4 and 6 share the general message.
TMemberSearchLine MemberSearchResultLine(int code, int found)
{
    if (code == OeSVParametersRefused)
        return {QStringLiteral("Suchtext zu kurz, min. 3 Zeichen!"), false};
    if (code == OeSVUnreachable)
        return {QStringLiteral("OeSV DB nicht erreichbar! (%1)").arg(code), false};
    if (code != OeSVDone)
        return {QStringLiteral("Fehler beim Zugriff auf die OeSV DB! (%1)").arg(code), false};
    if (found == 0)
        return {QStringLiteral("OeSV Datensatz nicht gefunden!"), false};
    return {QStringLiteral("OeSV Datensatz gefunden!"), true};
}

QStringList MemberSearchRow(int row, const Coesv_MitgliedDO& m)
{
    const QString birthDate = m.AD_Geburtsd.isValid() ? m.AD_Geburtsd.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    return {QString::number(row + 1), QString::number(m.AD_AdrID), m.AD_Vorname, m.AD_Nachname, m.ADYC_YCKBez,
            birthDate, m.AD_Anrede, QString()};
}
