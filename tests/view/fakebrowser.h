#pragma once
// A browser that only records what the results window asks of it.

#include "view/browsercontrol.h"

#include <QStringList>
#include <QWidget>

class FakeBrowser : public BrowserControl {
public:
    QStringList calls;        // "navigate <path>", "wait", "pagesetup", "print", "preview"
    QStringList navigated;    // paths, in order
    bool ready = true;        // what WaitReady answers
    QList<Qt::CursorShape> cursorsWhileWaiting; // the browser's cursor at each wait

    QWidget* widget() override { return &m_widget; }
    void Navigate(const QString& path) override
    {
        calls.append("navigate " + path);
        navigated.append(path);
    }
    bool WaitReady(int) override
    {
        calls.append("wait");
        cursorsWhileWaiting.append(m_widget.cursor().shape());
        return ready;
    }
    void PageSetup() override { calls.append("pagesetup"); }
    bool Print(int) override
    {
        calls.append("print");
        return true;
    }
    void PrintPreview(int) override { calls.append("preview"); }
    void SetLandscape(bool on) override
    {
        landscape = on;
        ++landscapeSettings;
    }
    bool landscape = false;   // the printer's orientation as the window set it last
    int landscapeSettings = 0;

private:
    QWidget m_widget;
};
