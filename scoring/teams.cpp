#include "scoring/teams.h"

#include "core/keynames.h"
#include "core/numberparsers.h"
#include "core/racefile.h"
#include "core/texthelpers.h"
#include "scoring/calculationarithmetic.h"
#include "scoring/racecalculationerror.h"
#include "scoring/raceevaluation.h"

#include <QLocale>
#include <utility>

namespace {

// Points keys times the sign, in 64 bits: the product of a key of -2^31 and -1 does not fit 32.
qint64 SignedKey(float points, int sign)
{
    return qint64(PointsKey(points)) * sign;
}

struct TeamSortKey {
    qint64 teamPoints;
    QString team;
    qint64 seriesPoints;
};

TeamSortKey KeyOf(const gErgInhType& row, const QString& team, int sign)
{
    return {SignedKey(row.tPunkte, sign), team, SignedKey(row.gPunkte, sign)};
}

bool Before(const TeamSortKey& a, const TeamSortKey& b)
{
    if (a.teamPoints != b.teamPoints)
        return a.teamPoints < b.teamPoints;
    const int byText = QString::compare(a.team, b.team, Qt::CaseSensitive); // character codes
    if (byText != 0)
        return byText < 0;
    return a.seriesPoints < b.seriesPoints;
}

void QuickSortTeams(gErgType& rows, QStringList& teamTexts, int sign, int Lo, int Hi)
{
    while (Lo < Hi) {
        int I = Lo;
        int J = Hi;
        const int middle = (Lo + Hi) / 2;
        const TeamSortKey pivot = KeyOf(rows[middle], teamTexts[middle], sign);
        do {
            while (Before(KeyOf(rows[I], teamTexts[I], sign), pivot))
                ++I;
            while (Before(pivot, KeyOf(rows[J], teamTexts[J], sign)))
                --J;
            if (I <= J) {
                std::swap(rows[I], rows[J]);
                teamTexts.swapItemsAt(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        // The two parts are disjoint, so the order in which they are sorted does not change the result:
        // the smaller one by recursion, the larger one in this loop, and the depth stays logarithmic.
        if (J - Lo < Hi - I) {
            if (Lo < J)
                QuickSortTeams(rows, teamTexts, sign, Lo, J);
            Lo = I;
        } else {
            if (I < Hi)
                QuickSortTeams(rows, teamTexts, sign, I, Hi);
            Hi = J;
        }
    }
}

// Every row of a team gets the sum of the series points of the team's first `yachtsPerResult` rows
// in series order (at least its first row).
void AddTeamPoints(gErgType& rows, const QStringList& teamTexts, int yachtsPerResult)
{
    QStringList done;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString& team = teamTexts[i];
        if (done.contains(team))
            continue;
        done.append(team);
        double sum = rows[i].gPunkte;
        int count = 1;
        for (int j = i + 1; j < int(rows.size()); ++j) {
            if (teamTexts[j] != team)
                continue;
            ++count;
            if (count <= yachtsPerResult)
                sum += rows[j].gPunkte;
        }
        if (count < yachtsPerResult)
            throw ERaceCalculationError(QStringLiteral("[E:713] Too few yachts in team ") + team + QStringLiteral(" (")
                                        + QString::number(count) + u'/' + QString::number(yachtsPerResult) + u')');
        const float teamPoints = CheckedSingle(sum, QStringLiteral("team points of ") + team);
        for (int j = i; j < int(rows.size()); ++j) {
            if (teamTexts[j] == team)
                rows[j].tPunkte = teamPoints;
        }
    }
}

// Teams with equal points share a place and the next team takes the next number (1, 1, 2).
void AddTeamPlaces(gErgType& rows, int sign)
{
    for (int i = 0; i < int(rows.size()); ++i) {
        if (i == 0)
            rows[i].tPlatz = 1;
        else
            rows[i].tPlatz = rows[i - 1].tPlatz
                             + (SignedKey(rows[i].tPunkte, sign) > SignedKey(rows[i - 1].tPunkte, sign) ? 1 : 0);
    }
}

} // namespace

QString TeamKey(const QString& teamName)
{
    return QLocale().toUpper(TrimBlanks(teamName));
}

QString TeamText(TData_RaceFile& rf, const QString& ID)
{
    return TeamKey(rf.Getkey(ID, kMannschaftskennung, 0, 0));
}

void SortTeamResult(gErgType& rows, QStringList& teamTexts, int sign, int Lo, int Hi)
{
    if (Lo < 0 || Hi >= int(rows.size()) || Hi >= int(teamTexts.size()) || Lo >= Hi)
        return;
    QuickSortTeams(rows, teamTexts, sign, Lo, Hi);
}

void TeamRanking(TData_RaceFile& rf, gErgType& rows, gDataType& header)
{
    const QString yachtsText = rf.Getkey(kStammdaten, kZentralMannschaftenYachtenProErgebnis, 0, 0);
    // An empty count is the 1 the team window shows for it, so what the window shows is what is scored.
    int yachtsPerResult = 1;
    if (!TrimBlanks(yachtsText).isEmpty() && TextToInteger(yachtsText, yachtsPerResult) != 0)
        throw ERaceCalculationError(QStringLiteral("[E:711] Invalid setting for number of minumum yachts per team: \"")
                                    + yachtsText);

    QStringList teamTexts;
    teamTexts.reserve(rows.size());
    for (const gErgInhType& row : rows) {
        const QString team = TeamText(rf, row.ID);
        if (team.isEmpty())
            throw ERaceCalculationError(QStringLiteral("[E:712] No team assigned to yacht \"")
                                        + rf.Getkey(row.ID, kNatSegelnr, 0, 0) + u'"');
        teamTexts.append(team);
    }

    AddTeamPoints(rows, teamTexts, yachtsPerResult);
    SortTeamResult(rows, teamTexts, header.pktsystemSign, 0, int(rows.size()) - 1);
    AddTeamPlaces(rows, header.pktsystemSign);
}
