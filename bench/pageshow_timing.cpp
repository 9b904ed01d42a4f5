// Not a benchmark: how long the web engine takes to show the series list page of the results window's
// "Aktualisieren" (the real window and its real browser, offscreen) after an edit (one finishing time
// set as the race window sets it, toggled between two times, so every round shows a changed page, which
// the window's browser changes in place), against the same engine loading the same bytes from a file of
// their own (the floor: what a whole load of these bytes costs to show). Wall times and processor times
// (this program and its engine processes), the median of a few rounds each, the rounds of both taking
// turns, at 500 and 2000 entries; then the peak memory of this program and of the engine's renderer
// processes.
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/pageshow_timing [rounds]

#include "bench/benchracefile.h"
#include "bench/refreshwindow.h"
#include "core/memoryreuse.h"
#include "view/browsercontrol.h"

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

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    std::printf("%8s %10s %10s %7s %10s %10s %7s %8s\n", "entries", "refresh s", "floor s", "ratio", "ref. CPU", "fl. CPU",
                "ratio", "page MB");
    double rendererPeak = 0;
    for (const int entries : {500, 2000}) {
        BenchFile& file = File(entries);
        QElapsedTimer opening;
        opening.start();
        auto engine = std::make_unique<WebEngineBrowser>();
        WebEngineBrowser* real = engine.get();
        RefreshWindow w(*file.rf, std::move(engine));
        w.Refresh(); // the engine started once before the rounds
        // The first at 500 entries is the program's first results window: the engine starts with it.
        std::printf("%8d window opened and its first page shown: %.3f s\n", entries, opening.nsecsElapsed() / 1e9);
        QString page;
        std::vector<double> refresh, floor, refreshCpu, floorCpu;
        // The page the window saved and showed, copied to a file of its own for the floor.
        const QString shown = file.dir.path() + QStringLiteral("/floor.html");
        for (const QString& name : QDir(file.dir.path()).entryList({QStringLiteral("temp*.html")}, QDir::Files, QDir::Time))
            if (page.isEmpty())
                page = file.dir.path() + u'/' + name;
        QFile::remove(shown);
        QFile::copy(page, shown);
        WebEngineBrowser bare;
        bare.widget()->resize(real->widget()->size());
        bare.widget()->show();
        bare.Navigate(shown);
        bare.WaitReady(BrowserTimeoutMilliseconds);
        // The rounds of both take turns, so both meet the same neighbours on a shared machine.
        const QString entry = QStringLiteral("M 1");
        const QString key = QStringLiteral("Zielzeit");
        const QString original = file.rf->Getkey(entry, key, 1, 0);
        const QString other = original == QStringLiteral("11:05:00") ? QStringLiteral("11:05:10") : QStringLiteral("11:05:00");
        int inPlace = 0;
        for (int round = 0; round < rounds; ++round) {
            file.rf->Setkey(entry, key, 1, 0, round % 2 == 0 ? other : original);
            QElapsedTimer timer;
            double cpu = CpuSeconds();
            timer.start();
            w.Refresh();
            inPlace += real->LastShowChangedInPlace() ? 1 : 0;
            refresh.push_back(timer.nsecsElapsed() / 1e9);
            refreshCpu.push_back(CpuSeconds() - cpu);
            cpu = CpuSeconds();
            timer.start();
            bare.Navigate(shown);
            bare.WaitReady(BrowserTimeoutMilliseconds);
            floor.push_back(timer.nsecsElapsed() / 1e9);
            floorCpu.push_back(CpuSeconds() - cpu);
        }
        file.rf->Setkey(entry, key, 1, 0, original);
        if (inPlace != rounds)
            std::printf("%d of %d refreshes loaded their page whole\n", rounds - inPlace, rounds);
        rendererPeak = std::max(rendererPeak, RendererPeakMB());
        const double ours = Median(refresh), base = Median(floor);
        const double oursCpu = Median(refreshCpu), baseCpu = Median(floorCpu);
        std::printf("%8d %10.3f %10.3f %7.2f %10.3f %10.3f %7.2f %8.1f\n", entries, ours, base, base > 0 ? ours / base : 0,
                    oursCpu, baseCpu, baseCpu > 0 ? oursCpu / baseCpu : 0, QFileInfo(shown).size() / 1048576.0);
        std::fflush(stdout);
    }
    std::printf("peak memory: program %.0f MB, renderer %.0f MB\n", PeakMB(QStringLiteral("self")), rendererPeak);
    return 0;
}
