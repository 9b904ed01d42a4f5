/*
 * Supplies listeners that act around each test: one saves the default locale and the separators
 * and puts them back, the other replaces the program's clock with a fixed time. Each is handed to
 * gtest's listener list, which then owns and deletes it.
 */
#include "support/testlisteners.h"

#include "core/localesettings.h"
#include "core/programclock.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class LocaleRestorer : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        m_locale = QLocale();
        m_separator = LocaleDecimalSeparator();
        m_groupSeparator = LocaleGroupSeparator();
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        QLocale::setDefault(m_locale);
        SetLocaleDecimalSeparator(m_separator);
        SetLocaleGroupSeparator(m_groupSeparator);
    }

    QLocale m_locale;
    QChar m_separator;
    QChar m_groupSeparator;
};

class FixedProgramClock : public testing::EmptyTestEventListener {
    // The clock stands still during a test: every reading gives the same time.
    void OnTestStart(const testing::TestInfo&) override { SetProgramNowFunction([] { return TestClockTime(); }); }
    void OnTestEnd(const testing::TestInfo&) override { SetProgramNowFunction({}); }
};

} // namespace

QDateTime TestClockTime()
{
    // Built as local time, so date and hour read the same in whatever time zone the tests run.
    return QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15));
}

void AddFixedProgramClock(testing::TestEventListeners& listeners)
{
    listeners.Append(new FixedProgramClock);
}

void AddLocaleRestorer(testing::TestEventListeners& listeners)
{
    listeners.Append(new LocaleRestorer);
}
