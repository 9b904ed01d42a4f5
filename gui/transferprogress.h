#pragma once
// A transfer's progress on a progress bar: the share moved when the total is known, the busy
// indicator while it is not.

#include <QtGlobal>

class QProgressBar;

void ShowTransferProgress(QProgressBar* bar, qint64 done, qint64 total);
