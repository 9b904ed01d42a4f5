#pragma once
// The results window as the refresh benchmarks and the page timing drive it: offscreen, on the series
// list of every group of the benchmark file, races 1-20, the window's default options otherwise.

#include "bench/benchracefile.h"
#include "view/browsercontrol.h"
#include "view/listselection.h"
#include "view/zrg_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <memory>

// Takes the page's file name and shows nothing.
class StandInBrowser : public BrowserControl {
public:
    QString shown;
    QWidget* widget() override { return &m_widget; }
    void Navigate(const QString& path) override { shown = path; }
    bool WaitReady(int) override { return true; }
    void PageSetup() override {}
    bool Print(int) override { return true; }
    void PrintPreview(int) override {}
    void SetLandscape(bool) override {}

private:
    QWidget m_widget;
};

// The window of a file, on the series list of every group.
struct RefreshWindow {
    StandInBrowser* browser = nullptr;
    std::unique_ptr<TZRGView> window;

    // With the stand-in, or with `real` (the web engine) where given.
    explicit RefreshWindow(TData_RaceFile& rf, std::unique_ptr<BrowserControl> real = {})
    {
        auto stand = std::make_unique<StandInBrowser>();
        browser = stand.get();
        if (real)
            browser = nullptr;
        window = std::make_unique<TZRGView>(rf, real ? std::move(real) : std::unique_ptr<BrowserControl>(std::move(stand)));
        window->show();
        QCoreApplication::processEvents();
        window->FormActivate();
        window->CheckListBoxlisten->setCurrentRow(ListGesamtergebnis);
        window->CheckListBoxlistenClick(ListGesamtergebnis);
        window->CheckListBoxMeldungen->setCurrentRow(ModeNachWertungsgruppen);
        window->CheckListBoxMeldungenClick(ModeNachWertungsgruppen);
        for (int i = 0; i < window->CheckListBoxgruppen->count(); ++i) {
            QListWidgetItem* item = window->CheckListBoxgruppen->item(i);
            item->setCheckState(Qt::Checked);
            window->CheckListBoxgruppenClick(item);
        }
        window->EditWfs->setText(QStringLiteral("1-%1").arg(kBenchRaces));
    }

    // True when a page was handed over (always with the web engine).
    bool Refresh()
    {
        if (browser)
            browser->shown.clear();
        window->ActionRefresh->trigger();
        return !browser || !browser->shown.isEmpty();
    }
};

