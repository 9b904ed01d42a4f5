#pragma once
// The federation connector's leveled debug log. Levels: 1 "Error", 2 "Warning", 3 "Info",
// 4 "Debugmeldung", 5 "Debugmeldung (fein)"; only levels up to the fixed threshold 2 are written. The
// info and debug levels would carry members' data from the answers, which is why the threshold is not
// a setting.

#include <QString>

inline constexpr int LogThreshold = 2;

QString LogLevelName(int Level);
// "time name: text" when Level is at most the threshold.
void LogMessage(const QString& Text, int Level);
// When Level is at most the threshold: DumpText becomes the whole dump file, then the line Text +
// " abgelegt als: " + its path. A failure to write is swallowed.
void LogDump(const QString& Text, const QString& DumpText, int Level);
// The dump file: "zrg.ini" section "OeSV", key "DumpFile"; by default "oesv/oesv_dump.txt" in the
// program folder.
QString LogDumpFileName();
