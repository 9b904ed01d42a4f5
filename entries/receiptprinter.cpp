#include "entries/receiptprinter.h"

#include <QEventLoop>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

TReceiptPrinter::TReceiptPrinter(QObject* parent) : QObject(parent) {}

TReceiptPrinter::~TReceiptPrinter()
{
    // No job ends from here: the window that listens to `finished` is going away too.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    delete m_view.data();
}

QWebEngineView& TReceiptPrinter::View()
{
    if (m_view)
        return *m_view;
    m_view = new QWebEngineView;
    QWebEngineSettings* settings = m_view->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    connect(m_view, &QWebEngineView::loadFinished, this, &TReceiptPrinter::Loaded);
    connect(m_view, &QWebEngineView::printFinished, this, [this](bool ok) {
        // The preview waits for each page itself; only the direct job ends here.
        if (m_direct)
            Finish(ok);
    });
    // A view deleted in the middle of a job ends the job, so the print commands come back.
    connect(m_view, &QObject::destroyed, this, [this] {
        if (m_busy)
            Finish(false);
    });
    return *m_view;
}

bool TReceiptPrinter::Print(const QString& path, bool direct)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_direct = direct;
    View().load(QUrl::fromLocalFile(path));
    return true;
}

void TReceiptPrinter::Loaded(bool ok)
{
    if (!m_busy)
        return;
    if (!ok) {
        Finish(false);
        return;
    }
    m_printer = MakePrinter ? MakePrinter() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (m_direct)
        PrintNow();
    else
        Preview();
}

void TReceiptPrinter::PrintNow()
{
    View().print(m_printer.get());
}

void TReceiptPrinter::Preview()
{
    // The preview asks for the pages while it is open; each request waits for its print job, as the
    // engine prints asynchronously.
    const auto paint = [this](QPrinter* printer) {
        QEventLoop loop;
        bool done = false;
        const QMetaObject::Connection c = connect(&View(), &QWebEngineView::printFinished, &loop, [&] {
            done = true;
            loop.quit();
        });
        View().print(printer);
        if (!done)
            loop.exec();
        disconnect(c);
    };
    if (RunPreview) {
        RunPreview(*m_printer, paint);
    } else {
        QPrintPreviewDialog dialog(m_printer.get(), &View());
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.exec();
    }
    Finish(true);
}

void TReceiptPrinter::Finish(bool ok)
{
    m_busy = false;
    Q_EMIT finished(ok);
}
