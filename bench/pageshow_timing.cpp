// Not a benchmark: how long the officer waits for the results window's page after a change, through the
// real window and its real browser (the web engine, offscreen): from the turn back to the window (its
// activation) and "Aktualisieren" until the engine has the new page laid out, at 500 and 2000 entries.
// The change is made as the race window stores it (the values set, the working copy written). States:
// - cold: the window opened and its first page shown;
// - kept: "Aktualisieren" with nothing changed since the page shown;
// - after an edit, small: one finishing time, toggled between two times;
// - after an edit, into the table: a group's last open boat finished, so its series turns from the
//   "fehlt das Ergebnis" message into its table (the boat's result taken away untimed before, and that
//   page shown);
// - the floor: a bare browser of the program loading the same bytes from a file of their own (a whole
//   load of the page, which every refresh cost before the window's browser changed only what changed).
// The rounds of the timed refresh and of the floor take turns, so both meet the same neighbours on a
// shared machine. Beside the wall time, the processor time of the program and of every engine process it
// started; medians of the rounds. After every timed refresh a stale guard: the page equals the one a
// results window opened afresh on a fresh open of the saved file makes, and the engine's document
// equals that page loaded whole. At the end the peak memory of the program and its largest renderer.
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/pageshow_timing [rounds]

#include "bench/benchracefile.h"
#include "bench/refreshwindow.h"
#include "core/memoryreuse.h"
#include "core/programclock.h"
#include "core/zrgsettings.h"
#include "view/browsercontrol.h"
#include "view/listgenerator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// "VmHWM" of /proc/<pid>/status in MB, 0 when it cannot be read.
double PeakMB(const QString& pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : 0;
}

QString ParentOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromLatin1(stat.readAll());
    const QStringList fields = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
    return fields.value(1);
}

// The highest peak among the renderer processes this program started (children of children too, a
// zygote's forks among them); 0 where the engine runs its renderer inside the program.
double RendererPeakMB()
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    double peak = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        const QByteArray command = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
        if (!command.contains("QtWebEngineProcess"))
            continue;
        // A renderer is named so, or is forked by a zygote (a child of this program) and keeps its name.
        const QString parent = ParentOf(pid);
        if (!command.contains("--type=renderer") && (parent == self || !command.contains("--type=zygote")))
            continue;
        for (QString up = parent; !up.isEmpty() && up != QStringLiteral("1") && up != QStringLiteral("0"); up = ParentOf(up)) {
            if (up == self) {
                peak = std::max(peak, PeakMB(pid));
                break;
            }
        }
    }
    return peak;
}

// The processor time of this program and of every engine process it started, in seconds: the work
// of showing a page wherever the engine does it, which a loaded machine moves less than wall time.
double CpuSeconds()
{
    const QString self = QString::number(QCoreApplication::applicationPid());
    const auto ticks = [](const QString& pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0.0;
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
        return fields.value(11).toDouble() + fields.value(12).toDouble(); // utime, stime
    };
    double total = ticks(self);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0 || pid == self)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("QtWebEngineProcess"))
            continue;
        for (QString up = ParentOf(pid); !up.isEmpty() && up != QStringLiteral("1") && up != QStringLiteral("0"); up = ParentOf(up)) {
            if (up == self) {
                total += ticks(pid);
                break;
            }
        }
    }
    return total / double(sysconf(_SC_CLK_TCK));
}


// What a document is, as the engine holds it.
const QString kDocumentScript = QStringLiteral("document.head.outerHTML + document.body.outerHTML");

QByteArray BytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes `window` the active window and lets its activation run.
bool ActivateWindow(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 10000 && QApplication::activeWindow() != window; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QCoreApplication::processEvents();
    return QApplication::activeWindow() == window;
}

struct Timing {
    std::vector<double> wall, cpu;
    void Add(double w, double c)
    {
        wall.push_back(w);
        cpu.push_back(c);
    }
};

// The page shown and the floor for one size.
class PageShowRounds {
public:
    PageShowRounds(BenchFile& file, RefreshWindow& w, WebEngineBrowser& real, WebEngineBrowser& bare, QWidget& raceWindow)
        : m_file(file), m_w(w), m_real(real), m_bare(bare), m_raceWindow(raceWindow)
    {
    }

    // The officer turns from the race window back to the results window and presses "Aktualisieren";
    // timed until the engine has the page laid out.
    void Show(Timing& timing)
    {
        ActivateWindow(&m_raceWindow);
        QElapsedTimer timer;
        const double cpu = CpuSeconds();
        timer.start();
        ActivateWindow(m_w.window.get());
        m_w.Refresh();
        timing.Add(timer.nsecsElapsed() / 1e9, CpuSeconds() - cpu);
        inPlace += m_real.LastShowChangedInPlace() ? 1 : 0;
        ++shown;
        Guard();
    }
    // The same bytes loaded whole by the bare browser.
    void Floor(Timing& timing)
    {
        const QString copy = m_file.dir.path() + QStringLiteral("/floor.html");
        QFile::remove(copy);
        QFile::copy(m_w.window->htmlDateiName, copy);
        QElapsedTimer timer;
        const double cpu = CpuSeconds();
        timer.start();
        m_bare.Navigate(copy);
        m_bare.WaitReady(BrowserTimeoutMilliseconds);
        timing.Add(timer.nsecsElapsed() / 1e9, CpuSeconds() - cpu);
    }
    // The race window's store of a value: the value set and the working copy written.
    void Store(const QString& ID, const QString& key, const QString& value)
    {
        ActivateWindow(&m_raceWindow);
        m_file.rf->Setkey(ID, key, 1, 0, value);
        m_file.rf->flushfile();
    }

    int inPlace = 0, shown = 0, stale = 0;

private:
    // The page equals the one the window's options make on a fresh open of the saved file, and the
    // engine's document equals the page loaded whole.
    void Guard()
    {
        const QByteArray page = m_w.window->pageBytes;
        {
            QTemporaryDir dir;
            const QString path = dir.path() + QStringLiteral("/bench.zrg");
            QFile copy(path);
            if (!copy.open(QIODevice::WriteOnly) || copy.write(BytesOf(m_file.rf->WorkFileName())) < 0)
                std::abort();
            copy.close();
            SilentUi ui;
            TData_RaceFile fresh(dir.path() + u'/', QStringList{path}, ui);
            ViewOptions options = m_w.window->CurrentOptions();
            options.listType = ListGesamtergebnis;
            if (GenerateList(options, fresh, ListOutput::Html).pageBytes != page) {
                ++stale;
                std::printf("stale: the page differs from a fresh open's\n");
            }
        }
        const QString shownDocument = m_real.RunScript(kDocumentScript, BrowserTimeoutMilliseconds).toString();
        const QString copy = m_file.dir.path() + QStringLiteral("/guard.html");
        QFile::remove(copy);
        QFile::copy(m_w.window->htmlDateiName, copy);
        m_bare.Navigate(copy);
        m_bare.WaitReady(BrowserTimeoutMilliseconds);
        if (shownDocument.isEmpty() || shownDocument != m_bare.RunScript(kDocumentScript, BrowserTimeoutMilliseconds).toString()) {
            ++stale;
            std::printf("stale: the engine's document differs from the page loaded whole\n");
        }
    }

    BenchFile& m_file;
    RefreshWindow& m_w;
    WebEngineBrowser& m_real;
    WebEngineBrowser& m_bare;
    QWidget& m_raceWindow;
};

void PrintRow(int entries, const char* state, const Timing& t, const Timing& floor)
{
    const double wall = Median(t.wall), cpu = Median(t.cpu), floorWall = Median(floor.wall);
    std::printf("%8d %-28s %9.3f s %9.3f s %9.3f s %7.2f\n", entries, state, wall, cpu, floorWall,
                floorWall > 0 ? wall / floorWall : 0);
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pages name the time they were made: the window's and the fresh one's are made at one.
    SetProgramNowFunction([] { return QDateTime(QDate(2026, 6, 1), QTime(12, 0)); });
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::printf("%8s %-28s %11s %11s %11s %7s\n", "entries", "state", "wall", "CPU", "floor wall", "ratio");
    double rendererPeak = 0;
    int stale = 0;
    for (const int entries : {500, 2000}) {
        BenchFile& file = File(entries);
        SetProgramFolder(file.dir.path() + u'/');
        QWidget raceWindow; // the window the officer turns from
        raceWindow.setWindowTitle(QStringLiteral("race window"));
        raceWindow.resize(400, 300);
        raceWindow.show();
        QElapsedTimer opening;
        opening.start();
        auto engine = std::make_unique<WebEngineBrowser>();
        WebEngineBrowser* real = engine.get();
        RefreshWindow w(*file.rf, std::move(engine));
        w.Refresh();
        // The first at 500 entries is the program's first results window: the engine starts with it.
        std::printf("%8d %-28s %9.3f s\n", entries, "cold: opened, first page", opening.nsecsElapsed() / 1e9);
        WebEngineBrowser bare;
        bare.widget()->resize(real->widget()->size());
        bare.widget()->show();
        PageShowRounds page(file, w, *real, bare, raceWindow);
        const QString entry = QStringLiteral("M 1");
        const QString key = QStringLiteral("Zielzeit");
        const QString original = file.rf->Getkey(entry, key, 1, 0);
        const QString status = file.rf->Getkey(entry, QStringLiteral("Status"), 1, 0);
        const QString place = file.rf->Getkey(entry, QStringLiteral("Zielplatz"), 1, 0);
        const QString other = original == QStringLiteral("11:05:00") ? QStringLiteral("11:05:10") : QStringLiteral("11:05:00");
        Timing kept, small, table, message, floor;
        for (int round = 0; round < rounds; ++round) {
            page.Show(kept);
            page.Floor(floor);
            page.Store(entry, key, round % 2 == 0 ? other : original);
            page.Show(small);
        }
        page.Store(entry, QStringLiteral("Status"), QString());
        page.Store(entry, QStringLiteral("Zielplatz"), QString());
        for (int round = 0; round < rounds; ++round) {
            page.Store(entry, key, QString());
            page.Show(message);
            page.Store(entry, key, original);
            page.Show(table);
        }
        page.Store(entry, QStringLiteral("Status"), status);
        page.Store(entry, QStringLiteral("Zielplatz"), place);
        rendererPeak = std::max(rendererPeak, RendererPeakMB());
        PrintRow(entries, "kept: nothing changed", kept, floor);
        PrintRow(entries, "after an edit: small", small, floor);
        PrintRow(entries, "after an edit: into table", table, floor);
        PrintRow(entries, "after an edit: into message", message, floor);
        std::printf("%8d %-28s %9.3f s %9.3f s (floor CPU)   page %.1f MB\n", entries, "floor: the page loaded whole",
                    Median(floor.wall), Median(floor.cpu), QFileInfo(w.window->htmlDateiName).size() / 1048576.0);
        if (page.inPlace != page.shown)
            std::printf("%d of %d refreshes loaded their page whole\n", page.shown - page.inPlace, page.shown);
        stale += page.stale;
        std::fflush(stdout);
        SetProgramFolder(QString());
    }
    std::printf("peak memory: program %.0f MB, renderer %.0f MB; stale pages: %d\n", PeakMB(QStringLiteral("self")),
                rendererPeak, stale);
    SetProgramNowFunction({});
    return stale == 0 ? 0 : 1;
}
