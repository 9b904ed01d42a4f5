#pragma once
// The main window's command table: for every menu entry and button that opens a work window, what runs
// around the opening (the race file written before; the main window refreshed or the file written
// after), the text a failure message begins with, and which central switch governs the command. A
// command is named by its object (the window passes its action); nothing here draws or asks a widget.

#include <QString>
#include <functional>
#include <vector>

class CoreUi;
class QObject;
class TData_RaceFile;

enum class TCommandBefore { Nothing, Flush, AskCertificateSearch };
enum class TCommandAfter { Nothing, Refresh, Flush };
// The central switch without which a command stays off.
enum class TCommandGate { None, Gruppen, ORCint, ORCSpez, Team };

struct TMainCommand {
    QObject* command;
    TCommandBefore before;
    TCommandAfter after;
    QString label; // the failure message begins with it
    int line;      // where the row stands in the table's source, named in the failure message
    std::function<void()> open;
    TCommandGate gate = TCommandGate::None;
};

// The central switches' last say (the main window's state after its refresh).
struct TCommandGates {
    bool gruppen = false;
    bool orcInt = false;
    bool orcSpez = false;
    bool team = false;
};

class TMainCommandTable {
public:
    // `sourceFile` is the file that defines the rows; its name goes into failure messages with the line.
    // `certificateQuestion` is asked before a command that runs after AskCertificateSearch.
    TMainCommandTable(CoreUi& ui, const QString& sourceFile, const QString& certificateQuestion);

    void SetRows(std::vector<TMainCommand> rows);
    const std::vector<TMainCommand>& Rows() const { return m_rows; }
    TMainCommand* Find(const QObject* command);
    const TMainCommand* Find(const QObject* command) const;
    // False for a command that has no row.
    bool SetOpener(const QObject* command, std::function<void()> open);
    bool HasOpener(const QObject* command) const;
    // A command is on when it can open something and its switch (if any) is on.
    static bool Enabled(const TMainCommand& row, const TCommandGates& gates);

    // Runs `command`: writes the working copy or asks first, opens, then refreshes or writes. A command
    // that writes or refreshes does nothing without a race file; `raceFile` gives the one open at each
    // step (the opening may change it). A failure of the opening is shown with
    // the row's label and where the row stands, and nothing runs after it; a failure after the opening
    // is shown as it is.
    void Run(const QObject* command, const std::function<TData_RaceFile*()>& raceFile,
             const std::function<void()>& refresh);

private:
    CoreUi& m_ui;
    QString m_sourceFileName;
    QString m_certificateQuestion;
    std::vector<TMainCommand> m_rows;
};
