#include "view/browsercontrol.h"

#include "view/pagerequestfilter.h"

#include "core/errors.h"
#include "core/safefile.h"

#include <QBuffer>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPaintEngine>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <memory>

namespace {

// Runs a local event loop until `finished` is emitted by `sender` or `timeoutMs` passed; true when the
// signal came first.
template <class Sender, class Signal>
bool WaitForSignal(Sender* sender, Signal signal, int timeoutMs, bool& arrived)
{
    if (arrived)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto connection = QObject::connect(sender, signal, &loop, [&loop] { loop.quit(); });
    timer.start(qMax(0, timeoutMs));
    if (!arrived)
        loop.exec();
    QObject::disconnect(connection);
    return arrived;
}

// Why a print into `path` wrote nothing: the print engine keeps its reason to itself.
QString PrintFileFailureReason(const QString& path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable() || (QFileInfo::exists(path) && !QFileInfo(path).isWritable()))
        return QStringLiteral("Keine Berechtigung, in den Ordner \"%1\" zu schreiben")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    return QStringLiteral("Der Druck in die Datei ist nicht gelungen");
}

// The page of a list: the engine loads only what the window hands it. Its own ways to load a page again
// or to go back (the context menu, the mouse's back and forward buttons) would read the page file anew,
// which another results window may have written since, and a print would then print that list. A refused
// navigation ends as a failed load: the next refresh loads its page whole.
class TListPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (type == NavigationTypeReload || type == NavigationTypeBackForward)
            return false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget* parent)
    : QObject(parent), m_view(new QWebEngineView(parent)), m_printer(std::make_unique<QPrinter>())
{
    // The engine hands each page over as a picture at the printer's resolution: sharp on paper, and
    // still small enough for a long list.
    m_printer->setResolution(300);
    m_view->setObjectName(QStringLiteral("WebBrowserOstrel"));
    // A profile of its own (kept in memory only) carries the request filter, so the guard holds for this
    // view whatever other views of the program do.
    m_profile = new QWebEngineProfile(this);
    m_filter = new TPageRequestFilter(m_profile);
    m_profile->setUrlRequestInterceptor(m_filter);
    // Esc in the page belongs to the window (the page has nothing to cancel): the control the engine
    // puts into the view for the page's keys is watched from the start.
    m_view->installEventFilter(this);
    m_view->setPage(new TListPage(m_profile, m_view));
    for (QWidget* child : m_view->findChildren<QWidget*>())
        child->installEventFilter(this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowContextMenu(at); });
    QWebEngineSettings* settings = m_view->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // A list page is a local file whose flags and logos are local files too: with file access off the
    // engine shows none of them. Scripts stay off, so the page can only show those pictures; remote access
    // stays off and the request filter lets nothing but local files and inline data through.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_loading = true; });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loading = false;
        m_lastLoadOk = ok;
    });
}

WebEngineBrowser::~WebEngineBrowser()
{
    if (!m_view)
        return;
    // The view's page must go before the profile it was made with; its keys are no longer watched.
    m_view->removeEventFilter(this);
    for (QWidget* child : m_view->findChildren<QWidget*>())
        child->removeEventFilter(this);
    delete m_view.data();
}

QWidget* WebEngineBrowser::widget()
{
    return m_view;
}

bool WebEngineBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // The event's kind first: while the view is being destroyed (its children removed) it is no longer a
    // view, and the guarded pointer to it must not be read.
    if (event->type() != QEvent::ChildAdded && event->type() != QEvent::KeyPress)
        return false;
    if (event->type() == QEvent::ChildAdded && watched == m_view) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
        return false;
    }
    // Only the page's own keys: the engine's menu is a child of the view too, and its Esc closes it.
    if (event->type() != QEvent::KeyPress || watched == m_view || watched != m_view->focusProxy())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    // The engine takes every key it is given: the Esc goes to the control around the view, and from
    // there up to the window, as an Esc no control took.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->parentWidget() ? m_view->parentWidget() : m_view.data(), &escape);
    return true;
}

void WebEngineBrowser::ShowContextMenu(const QPoint& at)
{
    // Of the engine's menu only the commands that copy stay: going back, loading again, saving the page
    // and showing its source are not the engine's to do here (the window prints, saves and refreshes).
    QMenu* menu = m_view->createStandardContextMenu();
    QList<QAction*> copying;
    for (const QWebEnginePage::WebAction action :
         {QWebEnginePage::Copy, QWebEnginePage::SelectAll, QWebEnginePage::Unselect, QWebEnginePage::CopyLinkToClipboard,
          QWebEnginePage::CopyImageToClipboard, QWebEnginePage::CopyImageUrlToClipboard,
          QWebEnginePage::CopyMediaUrlToClipboard})
        copying.append(m_view->pageAction(action));
    for (QAction* action : menu->actions())
        if (!copying.contains(action))
            menu->removeAction(action);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(at));
}

void WebEngineBrowser::Navigate(const QString& path)
{
    m_loading = true;
    m_lastLoadOk = false;
    m_changedInPlace = false;
    m_shownPath = QFileInfo(path).absoluteFilePath();
    m_shownBytes.clear();
    m_view->setUrl(QUrl::fromLocalFile(m_shownPath));
}

namespace {

// Parses the new page as the engine parses a page it loads (decoded in the shown document's character
// set, the same parser and mode), then walks both documents from the body down: a node equal to its new
// one stays, a node of another kind, name or attributes is replaced by the new one, a text takes the new
// text, and an element whose children changed in number keeps those equal at both ends and gets the
// new ones between. Only the changed parts
// are laid out again, and the view keeps its scroll position. Answers "changed" when the document then
// equals the new page (head and body), "frame" when the head, the body's own attributes, the mode or
// the character set differ (a whole load shows such a page), "differs" when the result is not the new
// page after all.
const char* const kChangeShownPage = R"JS(
(function (encoded) {
  var bytes = atob(encoded), data = new Uint8Array(bytes.length);
  for (var i = 0; i < bytes.length; ++i) data[i] = bytes.charCodeAt(i);
  var html = new TextDecoder(document.characterSet).decode(data);
  var next = new DOMParser().parseFromString(html, 'text/html');
  function sameShell(a, b) {
    if (a.nodeType !== b.nodeType || a.nodeName !== b.nodeName) return false;
    if (a.nodeType !== 1) return true;
    if (a.attributes.length !== b.attributes.length) return false;
    for (var k = 0; k < a.attributes.length; ++k) {
      var at = a.attributes[k];
      if (b.getAttributeNS(at.namespaceURI, at.localName) !== at.value) return false;
    }
    return true;
  }
  function change(a, b) {
    if (a.nodeType !== 1) {
      if (a.nodeValue !== b.nodeValue) a.nodeValue = b.nodeValue;
      return;
    }
    var ac = a.childNodes, bc = b.childNodes, n = ac.length, m = bc.length;
    if (n === m) {
      for (var c = 0; c < m; ++c) {
        var x = ac[c], y = bc[c];
        if (x.isEqualNode(y)) continue;
        if (sameShell(x, y)) change(x, y);
        else a.replaceChild(document.importNode(y, true), x);
      }
      return;
    }
    // Children came or went (a group's table in place of its message, a row more): the equal ones at
    // both ends stay, the ones between are replaced by the new ones.
    var head = 0, tail = 0;
    while (head < n && head < m && ac[head].isEqualNode(bc[head])) ++head;
    while (tail < n - head && tail < m - head && ac[n - 1 - tail].isEqualNode(bc[m - 1 - tail])) ++tail;
    var after = tail > 0 ? ac[n - tail] : null;
    for (var r = n - tail - 1; r >= head; --r) a.removeChild(ac[r]);
    for (var k = head; k < m - tail; ++k) a.insertBefore(document.importNode(bc[k], true), after);
  }
  if (next.compatMode !== document.compatMode || !document.head || !document.body || !next.body
      || !document.head.isEqualNode(next.head) || !sameShell(document.body, next.body))
    return 'frame';
  change(document.body, next.body);
  if (!document.body.isEqualNode(next.body)) return 'differs';
  void document.body.offsetHeight; // laid out before the answer, as a finished load is
  return 'changed';
})('%1')
)JS";

} // namespace

void WebEngineBrowser::ShowPage(const QString& path, const QByteArray& bytes)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const bool shown = !m_loading && m_lastLoadOk && !m_shownBytes.isEmpty() && absolute == m_shownPath
                       && m_view->url() == QUrl::fromLocalFile(absolute);
    if (shown && bytes == m_shownBytes) {
        m_changedInPlace = true;
        return;
    }
    if (shown) {
        const QVariant answer = RunScript(QString::fromLatin1(kChangeShownPage).arg(QString::fromLatin1(bytes.toBase64())),
                                          BrowserTimeoutMilliseconds);
        if (answer.toString() == u"changed") {
            m_shownBytes = bytes;
            m_changedInPlace = true;
            return;
        }
    }
    Navigate(path);
    m_shownBytes = bytes;
}

bool WebEngineBrowser::WaitReady(int timeoutMs)
{
    bool finished = !m_loading;
    const auto connection = connect(m_view, &QWebEngineView::loadFinished, this, [&finished] { finished = true; });
    m_view->setCursor(Qt::WaitCursor);
    WaitForSignal(m_view.data(), &QWebEngineView::loadFinished, timeoutMs, finished);
    m_view->unsetCursor();
    disconnect(connection);
    return finished && m_lastLoadOk;
}

void WebEngineBrowser::PageSetup()
{
    QPageSetupDialog dialog(m_printer.get(), m_view);
    dialog.exec();
}

qreal PrintZoom(qreal contentWidth, qreal pageWidth)
{
    if (contentWidth <= pageWidth || contentWidth <= 0 || pageWidth <= 0)
        return 1.0;
    return pageWidth / contentWidth;
}

bool PaintsPreview(QPrinter& printer)
{
    // While a preview paints, the printer draws with the preview's engine, which records pictures; a
    // printer or a PDF file draws with a PDF engine (the system's printers take PDF too).
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() != QPaintEngine::Pdf;
}

qreal PrintableCssWidth(const QPrinter& printer)
{
    // The engine lays a printed page out in CSS pixels, 96 to the inch, over the page's printable width.
    return printer.pageLayout().paintRect(QPageLayout::Inch).width() * 96.0;
}

namespace {

// Asks the engine through `ask`, which hands the callback the engine calls with its answer, and waits at
// most `timeoutMs` for it. The answer may come after the time-out, when this call is gone: it only
// touches shared state then. No answer in time gives T's empty value.
template <class T, class Ask>
T AwaitEngineAnswer(int timeoutMs, Ask ask)
{
    struct Answer {
        bool finished = false;
        T value;
        QPointer<QEventLoop> loop;
    };
    const auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    ask([answer](const T& value) {
        answer->finished = true;
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    timer.start(qMax(0, timeoutMs));
    if (!answer->finished)
        loop.exec();
    return answer->finished ? answer->value : T();
}

} // namespace

QVariant WebEngineBrowser::RunScript(const QString& script, int timeoutMs)
{
    // The program's own world: the page's scripts stay off, and nothing of the page can reach this one.
    return AwaitEngineAnswer<QVariant>(timeoutMs, [&](auto done) {
        m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    });
}

qreal WebEngineBrowser::FitPageWidth(qreal pageWidth, int timeoutMs)
{
    // Laid out at the page's width, the content reaches as far as its widest table needs: a series of
    // many races is wider than a portrait page, and the part past the edge would be cut off.
    const QString measure = QStringLiteral(
        "(function(){var d=document.documentElement;var w=d.style.width;d.style.width='%1px';"
        "var need=d.scrollWidth;d.style.width=w;return need;})()")
                                .arg(pageWidth, 0, 'f', 1);
    const QVariant needed = RunScript(measure, timeoutMs);
    const qreal zoom = needed.isValid() ? PrintZoom(needed.toDouble(), pageWidth) : 1.0;
    SetDocumentZoom(zoom, timeoutMs);
    return zoom;
}

void WebEngineBrowser::SetDocumentZoom(qreal zoom, int timeoutMs)
{
    const QString value = zoom == 1.0 ? QString() : QString::number(zoom, 'f', 4);
    RunScript(QStringLiteral("document.documentElement.style.zoom='%1';").arg(value), timeoutMs);
}

void WebEngineBrowser::FollowPrinterOrientation(const QPrinter& printer, int timeoutMs)
{
    // The page head asks for the orientation the list was made with; the printer's own choice (the page
    // set-up's) is what prints, so a sheet of the printer's orientation goes last in the page's styles
    // for the print. The page itself, as saved, keeps its head.
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    RunScript(QStringLiteral("(function(){var s=document.getElementById('zrgPrintOrientation');"
                             "if(!s){s=document.createElement('style');s.id='zrgPrintOrientation';"
                             "(document.head||document.documentElement).appendChild(s);}"
                             "s.textContent='@page {size:%1;}"
                             // The protocol and the legend under a group's table are small blocks read
                             // with their heading: a page ends before them, not inside.
                             "div[style*=\\'text-align:left\\']{break-inside:avoid;page-break-inside:avoid;}"
                             "caption{break-after:avoid;page-break-after:avoid;}';})()")
                  .arg(landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")),
              timeoutMs);
}

void WebEngineBrowser::DropPrinterOrientation(int timeoutMs)
{
    RunScript(QStringLiteral("(function(){var s=document.getElementById('zrgPrintOrientation');"
                             "if(s)s.parentNode.removeChild(s);})()"),
              timeoutMs);
}

bool WebEngineBrowser::PrintTo(QPrinter& printer, int timeoutMs)
{
    const bool file = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    return PrintTo(printer, timeoutMs, file ? PrintWay::PdfFile : PrintWay::Printer);
}

bool WebEngineBrowser::PrintTo(QPrinter& printer, int timeoutMs, PrintWay way)
{
    FollowPrinterOrientation(printer, timeoutMs);
    m_lastPrintZoom = FitPageWidth(PrintableCssWidth(printer), timeoutMs);
    bool success = false;
    m_printFailure.clear();
    const QString outputFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (way == PrintWay::PdfFile) {
        // A PDF file is written by the engine itself, as drawn text and lines on pages of the printer's
        // layout, margins included; its bytes go to the file through the safe writer, so a file that
        // cannot be written is told with its reason and the one that was there stays.
        const QByteArray pdf = EnginePdf(printer.pageLayout(), printer.pageRanges(), timeoutMs);
        success = !pdf.isEmpty();
        if (success) {
            try {
                WriteChosenFileSafely(outputFile, pdf);
            } catch (const EFileWriteError& e) {
                m_printFailure = e.message();
                success = false;
            }
        }
    } else {
        // The engine's own page pictures come scaled to the whole paper, without the printer's margins.
        // Its PDF of pages as large as the printable area is drawn there instead, page by page, so the
        // ink stays within the margins on paper and in the preview alike. A preview's printer paints into
        // the preview only: looking at a list never writes a file.
        const QByteArray pdf = EnginePdf(PrintableAreaLayout(printer), printer.pageRanges(), timeoutMs);
        success = !pdf.isEmpty() && DrawPdfPages(pdf, printer, timeoutMs);
    }
    if (!success && !outputFile.isEmpty() && m_printFailure.isEmpty())
        m_printFailure = EFileWriteError(outputFile, PrintFileFailureReason(outputFile)).message();
    if (m_lastPrintZoom != 1.0)
        SetDocumentZoom(1.0, timeoutMs); // the screen shows the page as it was
    DropPrinterOrientation(timeoutMs);
    return success;
}

QPageLayout PrintableAreaLayout(const QPrinter& printer)
{
    // The printable area as the whole page, in the printer's orientation: its size given upright.
    const QPageLayout layout = printer.pageLayout();
    QSizeF area = layout.paintRect(QPageLayout::Point).size();
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    if (landscape)
        area.transpose();
    return QPageLayout(QPageSize(area, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QByteArray WebEngineBrowser::EnginePdf(const QPageLayout& layout, const QPageRanges& ranges, int timeoutMs)
{
    return AwaitEngineAnswer<QByteArray>(timeoutMs, [&](auto done) { m_view->page()->printToPdf(done, layout, ranges); });
}

bool DrawPdfPages(const QByteArray& pdf, QPrinter& printer, int timeoutMs)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // The whole document is at hand, so it is read at once; a reader that still loads gets its time.
    QElapsedTimer waited;
    waited.start();
    while (document.status() == QPdfDocument::Status::Loading && waited.elapsed() < timeoutMs) {
        bool changed = false;
        const auto connection = QObject::connect(&document, &QPdfDocument::statusChanged, [&changed] { changed = true; });
        WaitForSignal(&document, &QPdfDocument::statusChanged, int(timeoutMs - waited.elapsed()), changed);
        QObject::disconnect(connection);
    }
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        return false;
    // The painter starts at the printable area's corner (the printer is not set to the full page).
    const bool fullPage = printer.fullPage();
    printer.setFullPage(false);
    const QRect area(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    QPainter painter;
    bool drawn = painter.begin(&printer);
    for (int page = 0; drawn && page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) {
            drawn = false;
            break;
        }
        // Rendered at the printer's resolution, as the engine would hand its pictures over, without
        // transparency, which a printer's file would carry as a mask of its own.
        const QImage rendered = document.render(page, area.size());
        if (rendered.isNull()) {
            drawn = false;
            break;
        }
        QImage sheet(rendered.size(), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter(&sheet).drawImage(0, 0, rendered);
        painter.drawImage(area, sheet);
    }
    if (painter.isActive())
        painter.end();
    printer.setFullPage(fullPage);
    return drawn;
}

bool WebEngineBrowser::Print(int timeoutMs)
{
    QPrintDialog dialog(m_printer.get(), m_view);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintTo(*m_printer, timeoutMs);
}

void WebEngineBrowser::PrintPreview(int timeoutMs)
{
    QPrintPreviewDialog dialog(m_printer.get(), m_view);
    // The preview paints its own pages, whatever file its printer names; its "Print" then hands the
    // printer the dialog set up, which for "In PDF-Datei drucken" gets the engine's own PDF.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, timeoutMs](QPrinter* printer) {
        if (PaintsPreview(*printer))
            PrintTo(*printer, timeoutMs, PrintWay::Printer);
        else
            PrintTo(*printer, timeoutMs);
    });
    dialog.exec();
}

void WebEngineBrowser::SetLandscape(bool landscape)
{
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}
