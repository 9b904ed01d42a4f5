/*
 * Shows a transfer in thousandths, or as busy while the total is unknown.
 */
#include "gui/transferprogress.h"

#include <QProgressBar>

void ShowTransferProgress(QProgressBar* bar, qint64 done, qint64 total)
{
    if (total <= 0) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, 1000);
    // 512 of 2048 gives 250.
    bar->setValue(int(qBound<qint64>(0, done, total) * 1000 / total));
}
