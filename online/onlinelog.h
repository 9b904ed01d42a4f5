#pragma once
// The debug lines of the online services go to one replaceable sink: by default the "zrg.online"
// logging category, in tests a recorder. Callers hand over finished lines; no line may hold a password,
// a login query or a whole request.

#include <QString>
#include <functional>

using TOnlineLogSink = std::function<void(const QString& line)>;

// Installs `sink` (an empty one restores the default) and gives back the one that was set.
TOnlineLogSink SetOnlineLogSink(TOnlineLogSink sink);
void WriteOnlineLogLine(const QString& line);
// The time of day as the log lines show it.
QString OnlineLogTimeText();
