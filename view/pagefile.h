#pragma once
// The page file the browser shows: written only where it does not hold the page already.

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path` unless the file still holds them from this function's last write there (its
// size and time of change as they were right after it); a file changed by anyone since is written.
// A page file that is there is written over in place where its blocks hold the new page (the browser
// reads it only when handed it, after the write); else the safe writer writes it beside its place and
// puts it there by a rename, never through a link at its name. Neither is forced to the
// disk: the page is made again at every refresh, and what a failure of the machine could cost is that
// page, never the race file. EFileWriteError on failure.
void WritePageFile(const QString& path, const QByteArray& bytes);
