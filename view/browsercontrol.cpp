#include "view/browsercontrol.h"

#include "view/pagerequestfilter.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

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

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget* parent)
    : QObject(parent), m_view(new QWebEngineView(parent)), m_printer(std::make_unique<QPrinter>())
{
    m_view->setObjectName(QStringLiteral("WebBrowserOstrel"));
    // A profile of its own (kept in memory only) carries the request filter, so the guard holds for this
    // view whatever other views of the program do.
    m_profile = new QWebEngineProfile(this);
    m_filter = new TPageRequestFilter(m_profile);
    m_profile->setUrlRequestInterceptor(m_filter);
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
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
    // The view's page must go before the profile it was made with.
    delete m_view.data();
}

QWidget* WebEngineBrowser::widget()
{
    return m_view;
}

void WebEngineBrowser::Navigate(const QString& path)
{
    m_loading = true;
    m_lastLoadOk = false;
    m_view->setUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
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

bool WebEngineBrowser::PrintTo(QPrinter& printer, int timeoutMs)
{
    bool finished = false;
    bool success = false;
    const auto connection = connect(m_view, &QWebEngineView::printFinished, this, [&](bool ok) {
        finished = true;
        success = ok;
    });
    m_view->print(&printer);
    WaitForSignal(m_view.data(), &QWebEngineView::printFinished, timeoutMs, finished);
    disconnect(connection);
    return finished && success;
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
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this, timeoutMs](QPrinter* printer) { PrintTo(*printer, timeoutMs); });
    dialog.exec();
}

void WebEngineBrowser::SetLandscape(bool landscape)
{
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}
