/*
 * Opens the IMS, ORC and yardstick course windows on request. Each opener finds or creates its
 * window, asks it for its count of entries and hands both to one shared template. That template
 * either refuses with a message or passes the links on and brings the window to the front.
 */
#include "races/coursespecopeners.h"

#include "core/coreui.h"
#include "core/racefile.h"
#include "gui/windowhelpers.h"
#include "races/zrg_dhyst_spec.h"
#include "races/zrg_imscoursespezification.h"
#include "races/zrg_orccoursespezification.h"

namespace {

const QString kKeineGruppen = QStringLiteral("Keine Gruppen definiert!");

// Shows the window found or made, or frees it with the message when `groups` is 0.
template <class T>
void ShowOrFree(T* w, int groups, TData_RaceFile& rf, const TCourseSpecLinks& links)
{
    if (groups <= 0) {
        // A window on screen goes through close(), so its close handling runs; one not shown has
        // nothing to close and is deleted at once.
        if (w->isVisible())
            w->close();
        else
            delete w;
        rf.ui().InfoBox(kKeineGruppen);
        return;
    }
    // Set at each opening, so a window found again also uses the present caller's links.
    w->ShowHelpPage = links.ShowHelpPage;
    if (links.fontSize > 0)
        SetFormFontSize(w, links.fontSize);
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

void OpenIMSCourseSpezWindow(TData_RaceFile& rf, const TCourseSpecLinks& links)
{
    TZRGIMSCourseSpez* w = FindOrCreateForm(ZRGIMSCourseSpez, rf);
    ShowOrFree(w, w->AnzTlnInGruppe(), rf, links);
}

void OpenORCCourseSpezWindow(TData_RaceFile& rf, const TCourseSpecLinks& links)
{
    TZRGORCCourseSpez* w = FindOrCreateForm(ZRGORCCourseSpez, rf);
    ShowOrFree(w, w->AnzTlnInGruppe(), rf, links);
}

void OpenYSCourseSpezWindow(TData_RaceFile& rf, const TCourseSpecLinks& links)
{
    Tzrg_Spez_DHYST* w = FindOrCreateForm(zrg_Spez_DHYST, rf);
    w->setWindowTitle(QStringLiteral("OstrelNG YST Spezification"));
    w->FormActivate();
    ShowOrFree(w, w->AnzTlnInGruppe(), rf, links);
}
