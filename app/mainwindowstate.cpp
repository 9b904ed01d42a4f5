/*
 * Turns stored race data into the texts and switches the main window shows, and holds the small
 * rules around it for the news text, the font-size slider and the button widths. The functions
 * hand back plain values and touch no widget; the caller applies them. News text goes from raw
 * bytes through decoding and a character check before it is split into lines. Slider positions and
 * font sizes are translated both ways through one table.
 */
#include "app/mainwindowstate.h"

#include "core/ansicodepage.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/textfilerules.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace {

// A switch counts as on exactly when its stored value is "Y".
bool SwitchOn(TData_RaceFile& racefile, const QString& key, int idx1 = 0)
{
    // The comparison is exact, so "y" or "Y " counts as off.
    return racefile.Getkey(kStammdaten, key, idx1, 0) == u"Y";
}

} // namespace

MainWindowState ComputeMainWindowState(TData_RaceFile& racefile, std::optional<int> entryCount)
{
    MainWindowState state;
    state.caption = QStringLiteral("Ostrel Regatta Scoring: ") + racefile.filename();
    state.gruppen = SwitchOn(racefile, QStringLiteral("Zentral_Gruppen"));
    // This switch is read from element 1 of its key, the others from element 0.
    state.portalButton = SwitchOn(racefile, QStringLiteral("Zentral_VerbandID"), 1);
    state.orcInt = SwitchOn(racefile, QStringLiteral("Zentral_IMSFunktionen"));
    state.orcSpez = SwitchOn(racefile, QStringLiteral("Zentral_ORCFunktionen"));
    state.team = SwitchOn(racefile, QStringLiteral("Zentral_Mannschaften"));
    state.labelClub = racefile.Getkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0);
    state.labelRegatta = racefile.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 0) + u' '
                         + racefile.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 1);
    state.labelDatum = racefile.Getkey(kStammdaten, QStringLiteral("ueberschrift"), 1, 0) + QStringLiteral(" - ")
                       + racefile.Getkey(kStammdaten, QStringLiteral("ueberschrift"), 2, 0);
    // A count of 0 is shown as "0"; only a missing count gives "nicht möglich".
    state.labelAnzTln = QStringLiteral("gemeldete Teilnehmer: ")
                        + (entryCount ? QString::number(*entryCount) : QStringLiteral("nicht möglich"));
    return state;
}

QString StatusBarClubText(TData_RaceFile& racefile)
{
    return racefile.Getkey(kStammdaten, QStringLiteral("yachtclub"), 0, 0) + QStringLiteral(" - ")
           + racefile.Getkey(kStammdaten, QStringLiteral("Verband"), 0, 0);
}

bool LoadNewsLines(const QString& fileName, QStringList& lines)
{
    // Cleared before the first return, so a failure leaves an empty list and not the lines of an
    // earlier call.
    lines.clear();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself; without this test a file read in part would pass as
    // complete.
    if (file.error() != QFileDevice::NoError)
        return false;
    QString text;
    // Only a byte-order mark selects this branch. UTF-8 without one is read as ANSI text.
    if (const auto encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(bytes);
        // A mark left in the text would become the first character of the first line.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = FromAnsi(bytes);
    }
    QString notText;
    if (!CheckTextFileCharacters(text, notText))
        return false;
    if (text.isEmpty())
        return true;
    // The pair stands first in the pattern, so a Windows line break counts as one break and not as
    // two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    lines = text.split(lineBreak);
    // Just one empty line is dropped: "a\n" gives one line, while "a\n\n" gives "a" and an empty
    // one.
    if (lines.last().isEmpty())
        lines.removeLast(); // a final line break ends the last line, it starts none
    return true;
}

namespace {

struct ScaleStep {
    int position;
    int fontSize;
};
constexpr ScaleStep kScaleSteps[] = {{1, 7}, {2, 9}, {3, 11}, {4, 14}, {5, 18}};
// The fallback pair repeats the table's middle row; change both together, or an unknown size and
// an unknown position no longer fall back to the same step.
constexpr int kMiddlePosition = 3;
constexpr int kMiddleFontSize = 11;

} // namespace

int ScaleSliderPosition(int fontSize)
{
    for (const ScaleStep& step : kScaleSteps)
        if (step.fontSize == fontSize)
            return step.position;
    return kMiddlePosition;
}

int ScaleFontSize(int sliderPosition)
{
    for (const ScaleStep& step : kScaleSteps)
        if (step.position == sliderPosition)
            return step.fontSize;
    return kMiddleFontSize;
}

int ScaleStartFontSize(int storedSize)
{
    // The limits are the table's smallest and largest size. A size between its steps is kept: 12
    // stays 12, though the slider then shows the middle position.
    return storedSize < 7 || storedSize > 18 ? kMiddleFontSize : storedSize;
}

int ButtonExtraWidth(int room, const QList<int>& captionWidths, int designExtra)
{
    // Narrower than this a caption touches its button's edge.
    constexpr int kLeastExtra = 8;
    // Also keeps the division below from dividing by zero.
    if (captionWidths.isEmpty())
        return designExtra;
    int captions = 0;
    for (int width : captionWidths)
        captions += width;
    // Room 300 with captions of 50, 60 and 70 leaves 120, which is 40 for each button. A
    // designExtra of 30 limits that to 30, one of 50 leaves it at 40.
    const int share = (room - captions) / int(captionWidths.size());
    // Captions wider than the room make the share negative, and the lower limit then applies.
    // designExtra must not be below kLeastExtra, since std::clamp needs its limits in order.
    return std::clamp(share, kLeastExtra, designExtra);
}
