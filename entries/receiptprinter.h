#pragma once
// Prints a filled receipt or waiver page: the page is loaded into a web engine view of its own (scripts
// off, no remote access: the page holds entry data from imports), then printed on the default printer or
// shown in a print preview. Loading and printing run asynchronously; `Busy()` is true until the job has
// finished, so the window keeps its print commands disabled meanwhile.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWebEngineView;

class TReceiptPrinter : public QObject {
    Q_OBJECT
public:
    explicit TReceiptPrinter(QObject* parent = nullptr);
    ~TReceiptPrinter() override;

    // Loads `path` (a local file) and prints it: at once with `direct`, otherwise through the preview.
    // False when a job is still running; `finished` is emitted once the job ends.
    bool Print(const QString& path, bool direct);
    bool Busy() const { return m_busy; }

    // The printer of the next jobs; a high-resolution printer on the default printer while unset. Tests
    // hand a PDF printer.
    std::function<std::unique_ptr<QPrinter>()> MakePrinter;
    // Runs the preview for `printer`, calling `paint` to draw the page; a print preview dialog while
    // unset. Tests replace it so no dialog waits.
    std::function<void(QPrinter& printer, const std::function<void(QPrinter*)>& paint)> RunPreview;

Q_SIGNALS:
    // `ok` is false when the page did not load or printing failed.
    void finished(bool ok);

private:
    void Loaded(bool ok);
    void PrintNow();
    void Preview();
    void Finish(bool ok);
    // The view of the jobs, made at the first job: the web engine starts only when something is printed.
    QWebEngineView& View();

    // The view is a window of its own, so closing all windows may delete it; the pointer then clears.
    QPointer<QWebEngineView> m_view;
    std::unique_ptr<QPrinter> m_printer;
    bool m_busy = false;
    bool m_direct = true;
};
