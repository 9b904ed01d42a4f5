#include "races/statusbuttons.h"

const QList<TStatusButton>& StatusButtons()
{
    using A = TStatusButton::Action;
    static const QList<TStatusButton> buttons = {
        {"DNC", "DNC Nicht ins Startgebiet gekommen", "DNC", A::Plain, "DN&C", "DN&C"},
        {"DNS", "DNS Nicht gestartet (nicht OCS oder BFD)", "DNS", A::Plain, "DN&S", "DN&S"},
        {"OCS", "OCS nicht gestartet auf der Bahnseite der Startlinie oder Regel 30.1", "OCS", A::Plain, "&OCS", "&OCS"},
        {"BFD", "BFD Disqualifiziert nach Regel 30.4", "BFD", A::Plain, "&BFD", "&BFD"},
        {"DNF", "DNF Nicht durchs Ziel gegangen", "DNF", A::Plain, "DN&F", "DN&F"},
        // The menus still name retiring by its former code.
        {"RET", "RET - aufgegeben", "RET", A::Plain, "&RAF", "&RAF"},
        {"DSQ", "DSQ Disqualifikation", "DSQ", A::Plain, "DS&Q", "DS&Q"},
        {"DNE", "DNE Disqualification kann nach Regel 89.3(b) nicht gestrichen werden", "DNE", A::Plain, "DN&E", "DN&E"},
        {"UFD", "UFD U-Flag Disqualifikation nach 30.3", "UFD", A::Plain, "", ""},
        {"NSC", "NSC - Did not sail the course", "NSC", A::Plain, "", ""},
        // No longer a penalty of the racing rules: its button stays disabled, so it is never given by a
        // slip of the mouse; the result list's menu still gives it to a boat that has a result, for a
        // regatta sailed under the earlier rules.
        {"DGM", "mit WFR 2025-2028 nicht merh möglich", "DGM", A::Plain, "", "&DGM", true},
        {"RDG", "RDG wiedergutmachung gewährt", "", A::Dialog, "", "RD&G"},
        {"SCP", "SCP - Punkte Strafe nach Regel 44.3", "SCP", A::Dialog, "", "SC&P"},
        {"ZFP", "ZFP Z-Flaggen-Strafe Regel 30.2", "ZFP", A::Dialog, "", "&ZFP"},
        {"DPI", "DPI beliebige individuelle Strafe", "DPI", A::Dialog, "", "DP&I"},
    };
    return buttons;
}

const TStatusButton* FindStatusButton(const QString& caption)
{
    for (const TStatusButton& button : StatusButtons())
        if (button.caption == caption)
            return &button;
    return nullptr;
}
