// What the race officer waits for after a change at the finishing line, through the real windows,
// offscreen, on series_bench.cpp's files (this file is built into series_bench, so the parse of the same
// run is the yardstick):
//
//   build/bench/series_bench --benchmark_filter='TypedFinish|RaceWindow|ResultsReturn'
//
// Each round makes one change in the race window as the officer makes it (a key or a click, the
// window's own correction dialog shown modally, the time typed into it and Enter), and times what
// follows until the windows are ready for the next boat, their repaint included: after each step the
// event loop runs until a pass has no paint, no request to paint or lay out and no widget timer left
// (Settle), and the offscreen platform paints into its backing store as a screen's does. The times are
// the CPU time of the program's one thread (Google Benchmark's "CPU" and the counters alike: the
// windows, the scoring and the writes all run on it; what the system's own threads do for the write
// is not counted). What puts the boat back for the next round (its result deleted, or given again)
// runs untimed, and so does the stale guard: the race window's lists (and, after a turn to the results
// window, its page) equal those of windows opened afresh on a fresh open of the file as saved
// (ZRG_BENCH_UNGUARDED=1 leaves the guard out, for a profile of many rounds under callgrind). After an
// edit the guard runs after every round; in a kept state before and after the timed rounds (Guard).
// ZRG_BENCH_PAINTS=1 prints the paint events of a timed round per widget (not for timing: the count
// is an event filter on every event).
//
// After an edit:
// - BM_TypedFinish: Enter on a boat of the open list, the time typed into the correction dialog, Enter;
//   the store and the working copy written, both lists, the activation handed back to the race window.
//   Its counters: "dialog_ms" the correction dialog alone (filled, shown, typed, taken, closed),
//   "copy_ms" the working copy written, "lists_ms" the rest: the finish stored, both lists brought up
//   to date and repainted, the activation back and its repaint.
// - BM_TypedFinishAndResults: the same, then the officer turns to the results window (the race
//   window's deactivation, the results window's activation after the change) and presses
//   "Aktualisieren" there (the page handed to a browser stand-in). Its counter "results_ms" is the turn
//   and the refresh alone.
// - BM_RaceWindowStatus, _Delete, _Nudge, _Correction: a status button ("DNF") on a boat of the open list;
//   "DEL" on a result; "+1 sec" on a result; "COR" on a result with a new time typed into the dialog.
// Kept:
// - BM_RaceWindowUnchanged: "COR" on a result and Enter in the dialog without a change: nothing is
//   written, and the lists are brought up to date with nothing changed.
// - BM_ResultsReturn: the officer turns from the race window to the results window and presses
//   "Aktualisieren", nothing changed since the last refresh.
// Cold:
// - BM_RaceWindowRaceChosen: race 1 chosen in the race selector (from race 2): both lists made anew.

#include "bench/benchracefile.h"
#include "bench/refreshwindow.h"
#include "core/programclock.h"
#include "core/zrgsettings.h"
#include "races/zrg_wettf_korrektur.h"
#include "races/zrg_wettfahrt.h"
#include "tests/support/paintcounter.h"
#include "view/listgenerator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <tuple>

namespace {

const QString kBoat = QStringLiteral("M 1");  // finished and put back in every round
const QString kOther = QStringLiteral("M 2"); // a boat with a result, for DEL, "+1 sec" and "COR"
const QStringList kResultKeys = {QStringLiteral("Zielzeit"), QStringLiteral("Zielplatz"), QStringLiteral("Status")};

// ZRG_BENCH_PAINTS=1: the paint events of the timed rounds per widget, and of them those that covered
// the widget (repainted whole), printed at the end of each benchmark (the filter that counts them is on
// every event, so the times are not those of a plain run).
struct RoundPaints {
    std::unique_ptr<PaintCounter> counter;
    QHash<QString, std::pair<int, int>> total; // paints, whole
    int rounds = 0;
    RoundPaints()
    {
        if (qEnvironmentVariableIntValue("ZRG_BENCH_PAINTS") == 1)
            counter = std::make_unique<PaintCounter>();
    }
    void Start()
    {
        if (counter)
            counter->Clear();
    }
    void Stop()
    {
        if (!counter)
            return;
        ++rounds;
        for (const QString& line : counter->Report(true)) {
            const qsizetype colon = line.lastIndexOf(QStringLiteral(": "));
            const QStringList counts = line.mid(colon + 2).split(u' ');
            auto& [paints, whole] = total[line.left(colon)];
            paints += counts.value(0).toInt();
            whole += counts.value(1).toInt();
        }
        counter->Clear();
    }
    ~RoundPaints()
    {
        if (!counter || rounds == 0)
            return;
        std::vector<std::tuple<int, int, QString>> lines;
        int all = 0;
        for (auto it = total.cbegin(); it != total.cend(); ++it) {
            lines.emplace_back(it.value().first, it.value().second, it.key());
            all += it.value().first;
        }
        std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
        std::fprintf(stderr, "paint events per round: %.1f\n", double(all) / rounds);
        for (const auto& [paints, whole, name] : lines)
            std::fprintf(stderr, "  %5.1f %5.1f  %s\n", double(paints) / rounds, double(whole) / rounds, qPrintable(name));
    }
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// What a change left to do on the screen, done (SettlePaints, tests/support/paintcounter.h: passes of
// the event loop until one has no screen work; the offscreen platform paints into its backing store as
// a screen's does). Inside the timed region, so the repaint the officer waits for is timed with the
// change.
void Settle()
{
    SettlePaints();
}

// Makes `window` the active window, as a window manager does, and lets its activation run and paint.
void Activate(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 10000 && QApplication::activeWindow() != window; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (QApplication::activeWindow() != window)
        std::abort();
    Settle();
}

// What both lists of a race window show, row by row: IDs, texts, hints, alignments, the result list's
// columns with their captions and which are hidden.
QStringList ShownLists(TZRGWettfahrt& w)
{
    QStringList shown;
    shown << QStringLiteral("open enabled %1").arg(w.ListBox1->isEnabled());
    for (int row = 0; row < w.ListBox1->count(); ++row) {
        const QListWidgetItem* item = w.ListBox1->item(row);
        shown << QStringLiteral("open %1 | %2 | %3").arg(item->data(Qt::UserRole).toString(), item->text(), item->toolTip());
    }
    QTreeWidget* results = w.ListBox2;
    shown << QStringLiteral("results enabled %1").arg(results->isEnabled());
    // The widths are left out: a window made afresh sizes its columns before its list has the scroll
    // bar that a long list gives it, so they tell the layout's history, not the file's values.
    for (int c = 0; c < results->columnCount(); ++c)
        shown << QStringLiteral("column %1 %2").arg(results->headerItem()->text(c)).arg(results->isColumnHidden(c));
    for (int row = 0; row < results->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = results->topLevelItem(row);
        QString line = QStringLiteral("result ") + item->data(0, Qt::UserRole).toString();
        for (int c = 0; c < results->columnCount(); ++c)
            line += QStringLiteral(" | %1 %2 %3").arg(item->text(c)).arg(int(item->textAlignment(c))).arg(item->toolTip(c));
        shown << line;
    }
    return shown;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The race file as the program saved it last (its working copy), opened afresh in a folder of its own.
struct FreshOpen {
    QTemporaryDir dir;
    SilentUi ui;
    std::unique_ptr<TData_RaceFile> rf;
    explicit FreshOpen(TData_RaceFile& saved)
    {
        saved.flushfile();
        const QString path = dir.path() + QStringLiteral("/bench.zrg");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(FileBytes(saved.WorkFileName())) < 0)
            std::abort();
        file.close();
        rf = std::make_unique<TData_RaceFile>(dir.path() + u'/', QStringList{path}, ui);
    }
};

// The race window on race 1 of a benchmark file, the boat kBoat without a result there, and kOther with
// a plain time, so both lists hold boats.
struct RaceWindowBench {
    BenchFile& file;
    TData_RaceFile& rf;
    QPointer<TZRGWettfahrt> window;
    QString typed = QStringLiteral("110500"); // what the officer types into the dialog's time
    double dialogMs = 0;
    double copyMs = 0;

    explicit RaceWindowBench(int entries) : file(File(entries)), rf(*file.rf)
    {
        // The race window keeps its choices in "zrg.ini" of the program folder, the results window in
        // the one of its race file's: here they are one file, as in the program.
        SetProgramFolder(file.dir.path() + u'/');
        // Pages name the time they were made: both the window's and the fresh one's are made at one.
        SetProgramNowFunction([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
        for (const QString& id : {kBoat, kOther})
            for (const QString& key : kResultKeys)
                original.append(rf.Getkey(id, key, 1, 0));
        for (const QString& key : kResultKeys)
            rf.Setkey(kBoat, key, 1, 0, QString());
        rf.Setkey(kOther, QStringLiteral("Status"), 1, 0, QString());
        rf.Setkey(kOther, QStringLiteral("Zielzeit"), 1, 0, QStringLiteral("11:10:00"));
        window = new TZRGWettfahrt(rf);
        window->resize(1200, 700);
        window->show();
        Activate(window);
        // The dialog runs modally as the window runs it; once it is up, the officer types the time and
        // presses Enter in the field that has the focus.
        window->RunKorrekturDialog = [this](TZRGWf_Korrektur& dialog) {
            QTimer::singleShot(0, &dialog, [this, &dialog] {
                Activate(&dialog);
                QWidget* field = QApplication::focusWidget();
                if (!field || field->window() != &dialog)
                    std::abort();
                QTest::keyClicks(field, typed);
                QTest::keyClick(field, Qt::Key_Return);
            });
            dialog.exec();
        };
        // The window writes the working copy right after its dialog: written here, at the same point of
        // the round, it is timed apart ("copy_ms"), and the window's own write finds nothing left.
        const auto own = window->OpenCorrectionDialog;
        window->OpenCorrectionDialog = [this, own](const QString& ID, int wf, TData_Meldeliste& list, const QString& klick) {
            const double start = ThreadCpuMs();
            own(ID, wf, list, klick);
            const double shut = ThreadCpuMs();
            dialogMs += shut - start;
            rf.flushfile();
            copyMs += ThreadCpuMs() - shut;
        };
    }
    ~RaceWindowBench()
    {
        delete window.data();
        QCoreApplication::processEvents();
        // The next benchmark starts from the file as generated.
        int i = 0;
        for (const QString& id : {kBoat, kOther})
            for (const QString& key : kResultKeys)
                rf.Setkey(id, key, 1, 0, original.value(i++));
        rf.flushfile();
        SetProgramNowFunction({});
        SetProgramFolder(QString());
    }
    QStringList original; // the result keys of both boats in race 1, as generated

    // The stale guard: the lists shown equal those of a race window opened afresh, on the same race, on
    // a fresh open of the file as saved; with `results`, its page equals a fresh results window's too.
    // The race window is active again after it.
    bool SameAsFreshOpen(RefreshWindow* results = nullptr)
    {
        // A profile under callgrind counts the steps of many rounds; the guard's own rounds are left out.
        static const bool unguarded = qEnvironmentVariableIntValue("ZRG_BENCH_UNGUARDED") == 1;
        if (unguarded)
            return true;
        FreshOpen fresh(rf);
        bool same = true;
        {
            TZRGWettfahrt other(*fresh.rf);
            other.setAttribute(Qt::WA_DeleteOnClose, false);
            other.resize(window->size());
            other.show();
            Activate(&other);
            if (other.ComboBoxWettfahrt->currentIndex() != window->ComboBoxWettfahrt->currentIndex()) {
                other.ComboBoxWettfahrt->setCurrentIndex(window->ComboBoxWettfahrt->currentIndex());
                Q_EMIT other.ComboBoxWettfahrt->activated(other.ComboBoxWettfahrt->currentIndex());
            }
            const QStringList mine = ShownLists(*window), theirs = ShownLists(other);
            same = mine == theirs;
            for (qsizetype i = 0; !same && i < std::max(mine.size(), theirs.size()); ++i) {
                if (mine.value(i) != theirs.value(i)) {
                    std::fprintf(stderr, "stale list line %lld:\n  shown: %s\n  fresh: %s\n", qlonglong(i),
                                 qPrintable(mine.value(i)), qPrintable(theirs.value(i)));
                    break;
                }
            }
            other.close();
        }
        if (same && results) {
            // The page the results window's options make of the fresh open (a second results window would
            // share the first one's choices of groups).
            const QByteArray page = results->window->pageBytes;
            ViewOptions options = results->window->CurrentOptions();
            options.listType = ListGesamtergebnis;
            same = !page.isEmpty() && page == GenerateList(options, *fresh.rf, ListOutput::Html).pageBytes;
            if (!same)
                std::fprintf(stderr, "stale page\n");
        }
        Activate(window);
        return same;
    }

    // The officer's click on the boat's row in the open list (false when it is not there).
    bool ChooseOpen(const QString& ID)
    {
        for (int row = 0; row < window->ListBox1->count(); ++row) {
            QListWidgetItem* item = window->ListBox1->item(row);
            if (item->data(Qt::UserRole).toString() == ID) {
                window->ListBox1->scrollToItem(item);
                QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {},
                                  window->ListBox1->visualItemRect(item).center());
                Settle(); // painted before the change is timed
                return window->SelectedOpenID() == ID;
            }
        }
        return false;
    }
    bool ChooseResult(const QString& ID)
    {
        for (int row = 0; row < window->ListBox2->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = window->ListBox2->topLevelItem(row);
            if (item->data(0, Qt::UserRole).toString() == ID) {
                window->ListBox2->scrollToItem(item);
                QTest::mouseClick(window->ListBox2->viewport(), Qt::LeftButton, {},
                                  window->ListBox2->visualItemRect(item).center());
                Settle(); // painted before the change is timed
                return window->SelectedResultID() == ID;
            }
        }
        return false;
    }
    // A click on a button and what it leaves to paint.
    [[gnu::noinline]] void Click(QToolButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    // Enter on the chosen boat of the open list, the dialog answered; then the race window active again.
    [[gnu::noinline]] void TypedFinish()
    {
        QTest::keyClick(window->ListBox1, Qt::Key_Return);
        Activate(window);
    }
    // The boat's result deleted with "DEL", so it is open again.
    bool PutBack(const QString& ID)
    {
        if (!ChooseResult(ID))
            return false;
        Click(window->SpeedButtonDEL);
        return true;
    }
};

// The officer turns from the race window to the results window and presses "Aktualisieren" there.
[[gnu::noinline]] bool TurnToResults(RefreshWindow& results)
{
    Activate(results.window.get());
    const bool shown = results.Refresh();
    Settle(); // and painted
    return shown;
}

// The typed finish of kBoat; `results` (when given) is the results window the officer turns to after it.
void TypedFinishRounds(benchmark::State& state, RaceWindowBench& b, RefreshWindow* results)
{
    double resultsMs = 0;
    double finishMs = 0;
    // One round before the timed ones, so the results window last showed the file with the boat
    // finished, as in every round after (without it the boat has no result and its group's series
    // stops at its error).
    if (results) {
        if (!b.ChooseOpen(kBoat)) {
            state.SkipWithError("the boat is not in the open list");
            return;
        }
        b.TypedFinish();
        TurnToResults(*results);
        Activate(b.window);
        b.PutBack(kBoat);
    }
    b.dialogMs = b.copyMs = 0;
    RoundPaints paints;
    for (auto _ : state) {
        state.PauseTiming();
        if (results)
            Activate(b.window);
        const bool chosen = b.ChooseOpen(kBoat);
        paints.Start();
        state.ResumeTiming();
        if (!chosen) {
            state.SkipWithError("the boat is not in the open list");
            return;
        }
        const double start = ThreadCpuMs();
        b.TypedFinish();
        const double finished = ThreadCpuMs();
        finishMs += finished - start;
        if (results) {
            if (!TurnToResults(*results)) {
                state.SkipWithError("no page");
                return;
            }
            resultsMs += ThreadCpuMs() - finished;
        }
        state.PauseTiming();
        paints.Stop();
        const bool fresh = b.SameAsFreshOpen(results);
        const bool back = b.PutBack(kBoat);
        state.ResumeTiming();
        if (!fresh) {
            state.SkipWithError("stale: the lists or the page differ from a fresh open's");
            return;
        }
        if (!back) {
            state.SkipWithError("the boat is not in the result list");
            return;
        }
    }
    const auto perRound = [](double ms) { return benchmark::Counter(ms, benchmark::Counter::kAvgIterations); };
    state.counters["dialog_ms"] = perRound(b.dialogMs);
    state.counters["copy_ms"] = perRound(b.copyMs);
    // The race window's share but for its dialog and the working copy: the finish stored, both lists
    // brought up to date and repainted, the activation handed back to the window and its repaint.
    state.counters["lists_ms"] = perRound(finishMs - b.dialogMs - b.copyMs);
    if (results)
        state.counters["results_ms"] = perRound(resultsMs);
}

void BM_TypedFinish(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    TypedFinishRounds(state, b, nullptr);
}

void BM_TypedFinishAndResults(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    RefreshWindow results(b.rf);
    if (!results.Refresh()) {
        state.SkipWithError("no page");
        return;
    }
    TypedFinishRounds(state, b, &results);
}

// How often the stale guard runs. After an edit it runs after every round. In a kept state it runs once
// before the timed rounds and once after them: the guard opens the file afresh in windows of its own,
// which takes the program's kept state of the last file shown away (what a kept round would find), so
// a guard between rounds would make every round a cold one. Before the first timed round one more
// round brings the kept state back.
enum class Guard { EveryRound, AroundTheRounds };

// One change per round (`change`, timed, on a boat chosen untimed by `choose`), then the stale guard
// and `undo`, untimed.
void EditRounds(benchmark::State& state, RaceWindowBench& b, const std::function<bool()>& choose,
                const std::function<void()>& change, const std::function<bool()>& undo,
                Guard guard = Guard::EveryRound)
{
    if (guard == Guard::AroundTheRounds) {
        for (int round = 0; round < 2; ++round) {
            if (!choose()) {
                state.SkipWithError("the boat is not listed");
                return;
            }
            change();
            if (round == 0 && !b.SameAsFreshOpen()) {
                state.SkipWithError("stale: the lists differ from a fresh open's");
                return;
            }
        }
    }
    b.dialogMs = b.copyMs = 0;
    RoundPaints paints;
    for (auto _ : state) {
        state.PauseTiming();
        const bool chosen = choose();
        paints.Start();
        state.ResumeTiming();
        if (!chosen) {
            state.SkipWithError("the boat is not listed");
            return;
        }
        change();
        state.PauseTiming();
        paints.Stop();
        const bool fresh = guard == Guard::AroundTheRounds || b.SameAsFreshOpen();
        const bool undone = !undo || undo();
        state.ResumeTiming();
        if (!fresh) {
            state.SkipWithError("stale: the lists differ from a fresh open's");
            return;
        }
        if (!undone) {
            state.SkipWithError("the change could not be undone");
            return;
        }
    }
    if (guard == Guard::AroundTheRounds && !b.SameAsFreshOpen())
        state.SkipWithError("stale: the lists differ from a fresh open's");
    if (b.dialogMs > 0) {
        state.counters["dialog_ms"] = benchmark::Counter(b.dialogMs, benchmark::Counter::kAvgIterations);
        state.counters["copy_ms"] = benchmark::Counter(b.copyMs, benchmark::Counter::kAvgIterations);
    }
}

void BM_RaceWindowStatus(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    EditRounds(
        state, b, [&] { return b.ChooseOpen(kBoat); }, [&] { b.Click(b.window->StatusButton.value(QStringLiteral("DNF"))); },
        [&] { return b.PutBack(kBoat); });
}

void BM_RaceWindowDelete(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    EditRounds(
        state, b, [&] { return b.ChooseResult(kOther); }, [&] { b.Click(b.window->SpeedButtonDEL); },
        [&] {
            // A result again for the next round: "DNF" on the boat, now in the open list.
            if (!b.ChooseOpen(kOther))
                return false;
            b.Click(b.window->StatusButton.value(QStringLiteral("DNF")));
            return true;
        });
}

void BM_RaceWindowNudge(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    bool forward = false;
    EditRounds(
        state, b, [&] { return b.ChooseResult(kOther); },
        [&] {
            forward = !forward;
            b.Click(forward ? b.window->SpeedButtonPlus1 : b.window->SpeedButtonMinus1);
        },
        {});
}

void BM_RaceWindowCorrection(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    bool first = false;
    EditRounds(
        state, b, [&] { return b.ChooseResult(kOther); },
        [&] {
            first = !first;
            b.typed = first ? QStringLiteral("111010") : QStringLiteral("111000");
            b.Click(b.window->SpeedButtonKOR);
            Activate(b.window);
        },
        {});
}

// Kept: the correction dialog on a result taken with Enter as it was filled (its time typed again as
// it stands): nothing changes, nothing is written, and the lists find nothing to change.
void BM_RaceWindowUnchanged(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    b.typed = QStringLiteral("111000");
    const quint64 before = b.rf.MemIniFile.Revision();
    EditRounds(
        state, b, [&] { return b.ChooseResult(kOther); },
        [&] {
            b.Click(b.window->SpeedButtonKOR);
            Activate(b.window);
        },
        {}, Guard::AroundTheRounds);
    if (b.rf.MemIniFile.Revision() != before)
        state.SkipWithError("the unchanged correction changed the file");
}

// Kept: the officer turns from the race window to the results window and presses "Aktualisieren",
// nothing changed since the refresh before. The stale guard runs around the rounds (see Guard).
void BM_ResultsReturn(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    RefreshWindow results(b.rf);
    for (int round = 0; round < 2; ++round) {
        Activate(b.window);
        if (!TurnToResults(results)) {
            state.SkipWithError("no page");
            return;
        }
        if (round == 0 && !b.SameAsFreshOpen(&results)) {
            state.SkipWithError("stale: the lists or the page differ from a fresh open's");
            return;
        }
    }
    RoundPaints paints;
    for (auto _ : state) {
        state.PauseTiming();
        Activate(b.window);
        paints.Start();
        state.ResumeTiming();
        if (!TurnToResults(results)) {
            state.SkipWithError("no page");
            return;
        }
        state.PauseTiming();
        paints.Stop();
        state.ResumeTiming();
    }
    if (!b.SameAsFreshOpen(&results))
        state.SkipWithError("stale: the lists or the page differ from a fresh open's");
}

// Cold for the lists: race 1 chosen in the race selector, from race 2, so both lists are made anew.
void BM_RaceWindowRaceChosen(benchmark::State& state)
{
    RaceWindowBench b(int(state.range(0)));
    QComboBox* races = b.window->ComboBoxWettfahrt;
    const auto choose = [&](int index) {
        races->setFocus();
        QTest::keyClick(races, index > races->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        Settle();
        return races->currentIndex() == index;
    };
    for (auto _ : state) {
        state.PauseTiming();
        const bool away = choose(1);
        state.ResumeTiming();
        if (!away || !choose(0)) {
            state.SkipWithError("the race could not be chosen");
            return;
        }
        state.PauseTiming();
        const bool fresh = b.SameAsFreshOpen();
        state.ResumeTiming();
        if (!fresh) {
            state.SkipWithError("stale: the lists differ from a fresh open's");
            return;
        }
    }
}

BENCHMARK(BM_TypedFinish)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedFinishAndResults)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowStatus)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowDelete)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowNudge)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowCorrection)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowUnchanged)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsReturn)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowRaceChosen)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
