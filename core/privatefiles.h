#pragma once
// The files the program keeps for its user alone (mode 0600): the settings file "zrg.ini", which holds
// the installation's key to the protected logins; every working copy (".~zrg"), which holds a regatta's
// logins whenever it has any; and a race file that holds a protected login. Any other file keeps the
// mode it had, and a new one follows the umask.

#include "core/inidocument.h"

#include <QByteArray>
#include <QString>

// Whether the file `path`, to be written with `bytes` in `encoding`, is kept for its user alone.
bool IsPrivateFile(const QString& path, const QByteArray& bytes, IniDocument::Encoding encoding);

// Whether `path` names the settings file "zrg.ini" (in any case).
bool IsSettingsFile(const QString& path);

// Whether `path` is a name the program makes itself ("zrg.ini", a working copy), never one the officer
// chose: a link at such a name is replaced by the file written, never followed.
bool IsProgramNamedFile(const QString& path);
