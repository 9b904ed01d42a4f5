/*
 * Counts the entries of a regatta or group and splits a regatta through the one open race file
 * object. The split moves that object to the copy, deletes there, saves, and finally opens the
 * file the caller wants.
 */
#include "app/filesplit.h"

#include "core/meldeliste.h"
#include "core/racefile.h"

#include <QStringList>

QString SplitTargetPath(const QString& folder, const QString& newName)
{
    // The parts are joined as they stand, so `folder` must end with a separator: "/r/" and "Cup"
    // give "/r/Cup.zrg".
    return ChangeFileExt(folder + newName, QStringLiteral(".zrg"));
}

int RegattaEntryCount(TData_RaceFile& rf)
{
    TData_Meldeliste entries(rf);
    entries.GetMeldeliste(QString(), QString(), QString(), QString(), false, QString(), 0, 0);
    return entries.anzahl();
}

int GroupEntryCount(TData_RaceFile& rf, const QString& groupID)
{
    TData_Meldeliste entries(rf);
    entries.GetMeldeliste(groupID, QString(), QString(), QString(), false, QString(), 0, 0);
    return entries.anzahl();
}

QString SplitRaceFile(TData_RaceFile& rf, const QString& source, const QString& target, const QString& groupID,
                      bool openTarget)
{
    rf.savefileAs(target);
    // Must come before the deletions, which would otherwise hit the source.
    rf.OpenOrNewfile(target);
    if (!groupID.isEmpty()) {
        // The IDs are taken once and each deleted once: an entry that cannot be removed cannot keep the
        // split going round.
        TData_Meldeliste others(rf);
        // True here selects the entries outside the group, where GroupEntryCount passes false for
        // those inside.
        others.GetMeldeliste(groupID, QString(), QString(), QString(), true, QStringLiteral("Segelnr"), 0, 0);
        QStringList ids;
        for (int i = 0; i < others.anzahl(); ++i)
            ids.append(others.id(i));
        for (const QString& id : ids)
            rf.DeleteID(id);
    }
    rf.flushfile();
    rf.savefile();
    rf.OpenOrNewfile(openTarget ? target : source);
    return QStringLiteral("Datei gesplitet!\rOrginaldatei: ") + source + QStringLiteral("\rSplittdatei: ") + target
           + QStringLiteral("\rDatei wird geöffnet: ") + rf.filename();
}
