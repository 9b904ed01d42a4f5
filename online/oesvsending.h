#pragma once
// What the federation window says about sending a results file to the federation. Plain functions, so
// each message can be checked without a window or a server.

#include <QString>

// The race file names no federation regatta: nothing can be sent.
QString SendWithoutRegattaNumberMessage();
// The results file `path` is not there (or cannot be read).
QString SendFileMissingMessage(const QString& path);
// The federation's answer to the file sent: accepted with OeSVDone, refused with any other code, the
// server's error text then added when it gave one.
QString SendAnswerMessage(const QString& path, int code, const QString& errorText);
