/*
 * Keeps one correction in seconds that is loaded on first use, changed by the buttons and written
 * back after each press. A value below kLowestCorrection doubles as the "not loaded" mark, so no
 * separate flag exists and each entry point tests IsLoaded first.
 */
#include "races/correctedclock.h"

#include "core/programclock.h"

#include "core/zrgsettings.h"

namespace {

const QString kSection = QStringLiteral("Time");
const QString kKey = QStringLiteral("Correction");

} // namespace

ClockCorrection::ClockCorrection(SettingsFileFunction settingsFile, NowFunction now)
    : m_settingsFile(std::move(settingsFile)), m_now(std::move(now))
{
}

void ClockCorrection::LoadUhrKorrektur()
{
    const int stored = ZrgSettings(m_settingsFile()).ReadInteger(kSection, kKey, kMissingCorrection);
    m_seconds = stored < kLowestCorrection ? 0 : stored;
}

void ClockCorrection::SaveUhrKorrektur()
{
    if (!IsLoaded())
        return;
    ZrgSettings settings(m_settingsFile());
    settings.WriteInteger(kSection, kKey, m_seconds);
    settings.UpdateFile();
}

void ClockCorrection::Change(int delta, bool reset)
{
    // The first press after a program start only loads: with 5 stored, "+" leaves 5 and the next
    // "+" gives 6.
    if (!IsLoaded())
        LoadUhrKorrektur();
    else if (reset)
        m_seconds = 0;
    else
        m_seconds += delta;
    // A value pushed below the lowest one is not saved and counts as not loaded, so the next use
    // reloads the last saved value.
    SaveUhrKorrektur();
}

void ClockCorrection::UhrKorrekturPlus()
{
    Change(1, false);
}

void ClockCorrection::UhrKorrekturMinus()
{
    Change(-1, false);
}

void ClockCorrection::UhrKorrekturReset()
{
    Change(0, true);
}

QDateTime ClockCorrection::KorrigierteUhrzeit()
{
    if (!IsLoaded())
        LoadUhrKorrektur();
    // With a correction of 5, 23:59:58 becomes 00:00:03 of the next day.
    return m_now().addSecs(m_seconds);
}

ClockCorrection& UhrKorrektur()
{
    // Built on the first call and kept until the program ends; the file name is looked up anew
    // through the function on every load and save.
    static ClockCorrection correction([] { return ZrgIniFileName(); },
                                      [] { return ProgramNow(); });
    return correction;
}

QString ClockTimeText(const QDateTime& clock)
{
    return clock.time().toString(QStringLiteral("HH:mm:ss"));
}
