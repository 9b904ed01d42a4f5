/*
 * Runs a command as a fixed sequence: find its row by the object's address, do the step before,
 * call the opener, do the step after. The rows come in as a whole, and openers can be attached to
 * them later by command. A row without an opener counts as off and runs nothing. Errors caught on
 * the way end in the CoreUi's error box instead of reaching the caller.
 */
#include "app/maincommands.h"

#include "core/coreui.h"
#include "core/errors.h"
#include "core/racefile.h"

#include <QFileInfo>
#include <exception>

TMainCommandTable::TMainCommandTable(CoreUi& ui, const QString& sourceFile, const QString& certificateQuestion)
    : m_ui(ui), m_sourceFileName(QFileInfo(sourceFile).fileName()), m_certificateQuestion(certificateQuestion)
{
}

void TMainCommandTable::SetRows(std::vector<TMainCommand> rows)
{
    // Replaces the whole table, so pointers from Find and openers attached to the former rows are
    // gone.
    m_rows = std::move(rows);
}

// Compares addresses only, and the first matching row wins. The pointer is good until the next
// SetRows.
TMainCommand* TMainCommandTable::Find(const QObject* command)
{
    for (TMainCommand& row : m_rows)
        if (row.command == command)
            return &row;
    return nullptr;
}

const TMainCommand* TMainCommandTable::Find(const QObject* command) const
{
    for (const TMainCommand& row : m_rows)
        if (row.command == command)
            return &row;
    return nullptr;
}

bool TMainCommandTable::SetOpener(const QObject* command, std::function<void()> open)
{
    TMainCommand* row = Find(command);
    if (!row)
        return false;
    row->open = std::move(open);
    return true;
}

bool TMainCommandTable::HasOpener(const QObject* command) const
{
    const TMainCommand* row = Find(command);
    return row && row->open;
}

// Both conditions must hold: a Team row with the switch on but no opener stays off, and a row with
// gate None depends on its opener alone.
bool TMainCommandTable::Enabled(const TMainCommand& row, const TCommandGates& gates)
{
    bool allowed = true;
    switch (row.gate) {
    case TCommandGate::None: break;
    case TCommandGate::Gruppen: allowed = gates.gruppen; break;
    case TCommandGate::ORCint: allowed = gates.orcInt; break;
    case TCommandGate::ORCSpez: allowed = gates.orcSpez; break;
    case TCommandGate::Team: allowed = gates.team; break;
    }
    return allowed && bool(row.open);
}

void TMainCommandTable::Run(const QObject* command, const std::function<TData_RaceFile*()>& raceFile,
                            const std::function<void()>& refresh)
{
    const TMainCommand* row = Find(command);
    if (!row || !row->open)
        return;
    const TMainCommand current = *row; // the opener may replace the row's function while it runs
    const bool needsRaceFile = current.before == TCommandBefore::Flush || current.after != TCommandAfter::Nothing;
    // Tested before the first step, so nothing is opened that could not be written or refreshed
    // afterwards. A row that only asks its question and has nothing to do afterwards runs without
    // a race file.
    if (needsRaceFile && !raceFile())
        return;
    const auto failure = [&](const QString& text) {
        // The label names the window; file and line tell the developer where the command stands.
        const QString where = QStringLiteral(" (%1, line %2)").arg(m_sourceFileName).arg(current.line);
        m_ui.ErrorBox((current.label.isEmpty() ? text : current.label + u' ' + text) + where);
    };
    // The write before the opening belongs in this block: when it fails, the opener is not called
    // and the message carries the row's label.
    try {
        if (current.before == TCommandBefore::Flush)
            raceFile()->flushfile();
        else if (current.before == TCommandBefore::AskCertificateSearch && !m_ui.QuestionYesNo(m_certificateQuestion))
            return;
        current.open();
    } catch (const EZrgError& e) {
        failure(e.message());
        return;
    } catch (const std::exception& e) {
        failure(QString::fromLocal8Bit(e.what()));
        return;
    }
    try {
        if (current.after == TCommandAfter::Flush) {
            // Asked for again, because the opening may have left no race file open; then there is
            // nothing to write.
            if (TData_RaceFile* file = raceFile())
                file->flushfile();
        } else if (current.after == TCommandAfter::Refresh && refresh) {
            refresh();
        }
    } catch (const EZrgError& e) {
        m_ui.ErrorBox(e.message());
    }
}
