#pragma once
// Opening the course specification windows from the main window and the race window: each shows only
// when it has a scoring group of its kind, else "Keine Gruppen definiert!" is shown and the window freed.

#include <functional>

class QString;
class TData_RaceFile;

struct TCourseSpecLinks {
    std::function<void(const QString& page)> ShowHelpPage;
    int fontSize = 0; // points; 0 keeps the window's own
};

void OpenIMSCourseSpezWindow(TData_RaceFile& rf, const TCourseSpecLinks& links);
void OpenORCCourseSpezWindow(TData_RaceFile& rf, const TCourseSpecLinks& links);
// The race window's "YS": the yardstick and B.A.Z. window under the caption "OstrelNG YST Spezification".
void OpenYSCourseSpezWindow(TData_RaceFile& rf, const TCourseSpecLinks& links);
