#pragma once
// The results window's browser, behind an interface of our own: the program shows list pages in a web
// engine view, window tests put a light recorder in its place. Every wait for the engine is bounded:
// a page that does not load, or a print job that never ends, gives up after a time-out.

#include <QByteArray>
#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWebEngineView>
#include <memory>
#include <utility>

class QPrinter;
class QWebEngineProfile;
class TPageRequestFilter;

class QWidget;

class BrowserControl {
public:
    virtual ~BrowserControl() = default;

    // The control to place in the window.
    virtual QWidget* widget() = 0;
    // Starts loading the local page `path` (absolute).
    virtual void Navigate(const QString& path) = 0;
    // Shows the page `bytes` just written to `path`: a browser that shows that file's page already may
    // change what changed in it; by default the file is loaded whole. WaitReady follows either way.
    virtual void ShowPage(const QString& path, const QByteArray& bytes)
    {
        static_cast<void>(bytes);
        Navigate(path);
    }
    // Waits, handling pending events, until the last navigation finished loading or `timeoutMs` passed.
    // True when the page loaded; false on a failed load or the time-out.
    virtual bool WaitReady(int timeoutMs) = 0;
    // The printer set-up dialog; the choice is kept for the following prints.
    virtual void PageSetup() = 0;
    // The print dialog, then the page shown is printed. False when cancelled, failed or timed out.
    virtual bool Print(int timeoutMs) = 0;
    // The print preview with its own dialog.
    virtual void PrintPreview(int timeoutMs) = 0;
    // Why the last print into a file (a PDF printer) wrote nothing, as the message to show; empty when it
    // was written or went to paper. Taking it clears it.
    virtual QString TakePrintFailure() { return {}; }
    // The orientation the printer starts from ("Ausrichtung Drucker"); the page set-up may change it, and
    // the printer's orientation is what prints.
    virtual void SetLandscape(bool landscape) = 0;
};

// The zoom that brings content `contentWidth` wide onto a page `pageWidth` wide: 1 when it fits, never
// larger (a narrow list is not blown up).
qreal PrintZoom(qreal contentWidth, qreal pageWidth);
// The printable width of `printer`'s page in the engine's CSS pixels.
qreal PrintableCssWidth(const QPrinter& printer);
// A page as large as `printer`'s printable area, without margins, in its orientation: the engine's PDF
// of such pages goes onto that area.
QPageLayout PrintableAreaLayout(const QPrinter& printer);
// Draws every page of the PDF document `pdf` onto `printer`'s printable area, each filling it; false
// when the document cannot be read (bounded by `timeoutMs`) or the printer refuses a page.
bool DrawPdfPages(const QByteArray& pdf, QPrinter& printer, int timeoutMs);
// True while `printer` paints the pages of a print preview, not a printer's or a file's.
bool PaintsPreview(QPrinter& printer);

// How long the window waits for a page or a print job, in milliseconds.
constexpr int BrowserTimeoutMilliseconds = 30000;

// The web engine browser. Pages are generated from user and imported data, so scripts are off and a
// local page cannot reach the network; it may load local files, which its flag and logo pictures are.
// It shows the pages it is handed and no other: the engine neither loads a page again nor goes back or
// forward, and its menu offers only what copies. Esc in the page goes to the window.
class WebEngineBrowser : public QObject, public BrowserControl {
    Q_OBJECT
public:
    explicit WebEngineBrowser(QWidget* parent = nullptr);
    ~WebEngineBrowser() override;

    QWidget* widget() override;
    void Navigate(const QString& path) override;
    // The page shown is the one `path` held before: what changed in it is changed in the engine's
    // document, which then equals the new page loaded afresh; the whole file is loaded when the page's
    // frame (its head, the body's own attributes, its character set) changed, when another page or none
    // is shown, or when the engine could not take the change.
    void ShowPage(const QString& path, const QByteArray& bytes) override;
    bool WaitReady(int timeoutMs) override;
    // How the last ShowPage showed its page: the shown document changed in place, else a whole load.
    bool LastShowChangedInPlace() const { return m_changedInPlace; }
    // A script in the program's own world (the page's scripts stay off); its answer, invalid after
    // `timeoutMs`.
    QVariant RunScript(const QString& script, int timeoutMs);
    void PageSetup() override;
    bool Print(int timeoutMs) override;
    void PrintPreview(int timeoutMs) override;
    void SetLandscape(bool landscape) override;
    QString TakePrintFailure() override { return std::exchange(m_printFailure, QString()); }

    // Prints the page shown on `printer` without a dialog (a PDF printer writes a file); bounded. The
    // printer's orientation is the one printed; content wider than its page is scaled down to the
    // page width.
    bool PrintTo(QPrinter& printer, int timeoutMs);
    // The two ways a page is printed: the engine writes a PDF file itself, or its PDF is drawn page by
    // page onto a printer's printable area (a paper printer, the preview, or a printer writing a PDF
    // file of those pictures). The preview paints its pages the printer's way, whatever file its
    // printer names; printed from the preview, a PDF file is the engine's own.
    enum class PrintWay { PdfFile, Printer };
    bool PrintTo(QPrinter& printer, int timeoutMs, PrintWay way);
    // The scale the last print used (1 when the page fitted).
    qreal LastPrintZoom() const { return m_lastPrintZoom; }
    QWebEngineView* view() const { return m_view; }
    // The printer the page set-up, the print dialog and the preview work with.
    QPrinter& Printer() { return *m_printer; }
    // The guard of the page's requests (for tests: what it blocked).
    const TPageRequestFilter& RequestFilter() const { return *m_filter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowContextMenu(const QPoint& at);
    // The engine's PDF of the page shown, on pages of `layout`; empty on failure or after `timeoutMs`.
    QByteArray EnginePdf(const QPageLayout& layout, const QPageRanges& ranges, int timeoutMs);
    qreal FitPageWidth(qreal pageWidth, int timeoutMs);
    void SetDocumentZoom(qreal zoom, int timeoutMs);
    void FollowPrinterOrientation(const QPrinter& printer, int timeoutMs);
    void DropPrinterOrientation(int timeoutMs);

    QPointer<QWebEngineView> m_view;
    QWebEngineProfile* m_profile = nullptr;
    TPageRequestFilter* m_filter = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    bool m_loading = false;
    bool m_lastLoadOk = false;
    // The file loaded last and the bytes of the page shown from it (empty while none is known).
    QString m_shownPath;
    QByteArray m_shownBytes;
    bool m_changedInPlace = false;
    qreal m_lastPrintZoom = 1.0;
    QString m_printFailure;
};
