#pragma once
// The race window's clock: the computer's date and time plus a correction in whole seconds, so that
// automatic finishing times follow the race committee's official clock. The correction is kept in
// "zrg.ini" [Time] "Correction" and is shared by every opening of the race window in one program run.
//
// The correction is held in whole seconds (not as a fraction of a day), so what is stored is exactly
// what was set. The clock is handed on as a date-time: a text in the system's time format would have to
// be parsed back, and Linux time formats can carry a time zone or AM/PM.

#include <QDateTime>
#include <QString>
#include <functional>

class ClockCorrection {
public:
    using NowFunction = std::function<QDateTime()>;
    using SettingsFileFunction = std::function<QString()>;

    // What a missing "Correction" key reads as; like every value below one day back it loads as 0.
    static constexpr int kMissingCorrection = -86400000;
    // The furthest back the clock may be set; one second more and the correction counts as not loaded.
    static constexpr int kLowestCorrection = -86400;

    // `settingsFile` names the "zrg.ini" to read and write (asked on every load and save); `now` gives
    // the computer's date and time.
    ClockCorrection(SettingsFileFunction settingsFile, NowFunction now);

    // Reads the stored correction; a value below kLowestCorrection (the missing key included) gives 0.
    void LoadUhrKorrektur();
    // Writes the correction when it is loaded. Throws EFileWriteError; the value in memory stays.
    void SaveUhrKorrektur();
    // The buttons "+", "-" and "=": a correction not loaded yet is only loaded; then it is saved.
    void UhrKorrekturPlus();
    void UhrKorrekturMinus();
    void UhrKorrekturReset();
    // The computer's date and time plus the correction (loading it first when needed); the date moves
    // with the time across midnight.
    QDateTime KorrigierteUhrzeit();

    bool IsLoaded() const { return m_seconds >= kLowestCorrection; }
    int CorrectionSeconds() const { return m_seconds; }
    // Back to the state of a program start: not loaded.
    void Forget() { m_seconds = kMissingCorrection; }
    void SetNowFunction(NowFunction now) { m_now = std::move(now); }

private:
    void Change(int delta, bool reset);

    SettingsFileFunction m_settingsFile;
    NowFunction m_now;
    int m_seconds = kMissingCorrection;
};

// The program's one correction, on "zrg.ini" in the program folder and the computer's local clock.
ClockCorrection& UhrKorrektur();

// The clock as the race window shows it and as a finishing time is taken from it: "hh:mm:ss".
QString ClockTimeText(const QDateTime& clock);
