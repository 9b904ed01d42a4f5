// What the race officer waits for after a change at the finishing line, through the real windows,
// offscreen, on series_bench.cpp's files (this file is built into series_bench, so the parse of the same
// run is the yardstick):
//
//   build/bench/series_bench --benchmark_filter='TypedFinish|RaceWindow|ResultsReturn'
//
// Every benchmark here is "after an edit": each round makes one change in the race window as the officer
// makes it (a key or a click, the window's own correction dialog shown modally, the time typed into it
// and Enter), and times what follows until the window is ready for the next boat. What puts the boat
// back for the next round (its result deleted, or given again) runs untimed.
//
// - BM_TypedFinish: Enter on a boat of the open list, the time typed into the correction dialog, Enter;
//   the store and the working copy written, both lists, the activation handed back to the race window.
//   Its counter "dialog_ms" is the correction dialog alone (made, shown, typed, taken, closed), the rest
//   the working copy and the lists.
// - BM_TypedFinishAndResults: the same, then the officer turns to the results window (its activation
//   after the change) and presses "Aktualisieren" there (the page handed to a browser stand-in). Its
//   counter "results_ms" is the activation and the refresh alone.
// - BM_RaceWindowStatus, _Delete, _Nudge, _Correction: a status button ("DNF") on a boat of the open list;
//   "DEL" on a result; "+1 sec" on a result; "COR" on a result with a new time typed into the dialog.

#include "bench/benchracefile.h"
#include "bench/refreshwindow.h"
#include "races/zrg_wettf_korrektur.h"
#include "races/zrg_wettfahrt.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <memory>

namespace {

const QString kBoat = QStringLiteral("M 1");  // finished and put back in every round
const QString kOther = QStringLiteral("M 2"); // a boat with a result, for DEL, "+1 sec" and "COR"
const QStringList kResultKeys = {QStringLiteral("Zielzeit"), QStringLiteral("Zielplatz"), QStringLiteral("Status")};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Makes `window` the active window, as a window manager does, and lets its activation run.
void Activate(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 10000 && QApplication::activeWindow() != window; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (QApplication::activeWindow() != window)
        std::abort();
    QCoreApplication::processEvents();
}

// The race window on race 1 of a benchmark file, the boat kBoat without a result there, and kOther with
// a plain time, so both lists hold boats.
struct RaceWindowBench {
    BenchFile& file;
    TData_RaceFile& rf;
    QPointer<TZRGWettfahrt> window;
    QString typed = QStringLiteral("110500"); // what the officer types into the dialog's time
    double dialogMs = 0;

    explicit RaceWindowBench(int entries) : file(File(entries)), rf(*file.rf)
    {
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
        const auto own = window->OpenCorrectionDialog;
        window->OpenCorrectionDialog = [this, own](const QString& ID, int wf, TData_Meldeliste& list, const QString& klick) {
            const double start = ThreadCpuMs();
            own(ID, wf, list, klick);
            dialogMs += ThreadCpuMs() - start;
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
    }
    QStringList original; // the result keys of both boats in race 1, as generated

    // The officer's click on the boat's row in the open list (false when it is not there).
    bool ChooseOpen(const QString& ID)
    {
        for (int row = 0; row < window->ListBox1->count(); ++row) {
            QListWidgetItem* item = window->ListBox1->item(row);
            if (item->data(Qt::UserRole).toString() == ID) {
                window->ListBox1->scrollToItem(item);
                QTest::mouseClick(window->ListBox1->viewport(), Qt::LeftButton, {},
                                  window->ListBox1->visualItemRect(item).center());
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
                return window->SelectedResultID() == ID;
            }
        }
        return false;
    }
    void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Enter on the chosen boat of the open list, the dialog answered; then the race window active again.
    void TypedFinish()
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
    return results.Refresh();
}

// The typed finish of kBoat; `results` (when given) is the results window the officer turns to after it.
void TypedFinishRounds(benchmark::State& state, RaceWindowBench& b, RefreshWindow* results)
{
    double resultsMs = 0;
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
    b.dialogMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (results)
            Activate(b.window);
        const bool chosen = b.ChooseOpen(kBoat);
        state.ResumeTiming();
        if (!chosen) {
            state.SkipWithError("the boat is not in the open list");
            return;
        }
        b.TypedFinish();
        if (results) {
            const double start = ThreadCpuMs();
            if (!TurnToResults(*results)) {
                state.SkipWithError("no page");
                return;
            }
            resultsMs += ThreadCpuMs() - start;
        }
        state.PauseTiming();
        if (results)
            Activate(b.window);
        const bool back = b.PutBack(kBoat);
        state.ResumeTiming();
        if (!back) {
            state.SkipWithError("the boat is not in the result list");
            return;
        }
    }
    state.counters["dialog_ms"] = benchmark::Counter(b.dialogMs, benchmark::Counter::kAvgIterations);
    if (results)
        state.counters["results_ms"] = benchmark::Counter(resultsMs, benchmark::Counter::kAvgIterations);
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

// One change per round (`change`, timed, on a boat chosen untimed by `choose`), `undo` untimed after it.
void EditRounds(benchmark::State& state, RaceWindowBench& b, const std::function<bool()>& choose,
                const std::function<void()>& change, const std::function<bool()>& undo)
{
    b.dialogMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool chosen = choose();
        state.ResumeTiming();
        if (!chosen) {
            state.SkipWithError("the boat is not listed");
            return;
        }
        change();
        state.PauseTiming();
        const bool undone = !undo || undo();
        state.ResumeTiming();
        if (!undone) {
            state.SkipWithError("the change could not be undone");
            return;
        }
    }
    if (b.dialogMs > 0)
        state.counters["dialog_ms"] = benchmark::Counter(b.dialogMs, benchmark::Counter::kAvgIterations);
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

BENCHMARK(BM_TypedFinish)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypedFinishAndResults)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowStatus)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowDelete)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowNudge)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaceWindowCorrection)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
