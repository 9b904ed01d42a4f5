#include "entries/receiptprinter.h"

#include <QEventLoop>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

TReceiptPrinter::TReceiptPrinter(QObject* parent) : QObject(parent), m_view(std::make_unique<QWebEngineView>())
{
    QWebEngineSettings* settings = m_view->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    connect(m_view.get(), &QWebEngineView::loadFinished, this, &TReceiptPrinter::Loaded);
    connect(m_view.get(), &QWebEngineView::printFinished, this, [this](bool ok) {
        // The preview waits for each page itself; only the direct job ends here.
        if (m_direct)
            Finish(ok);
    });
}

TReceiptPrinter::~TReceiptPrinter() = default;

bool TReceiptPrinter::Print(const QString& path, bool direct)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_direct = direct;
    m_view->load(QUrl::fromLocalFile(path));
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
    m_view->print(m_printer.get());
}

void TReceiptPrinter::Preview()
{
    // The preview asks for the pages while it is open; each request waits for its print job, as the
    // engine prints asynchronously.
    const auto paint = [this](QPrinter* printer) {
        QEventLoop loop;
        bool done = false;
        const QMetaObject::Connection c = connect(m_view.get(), &QWebEngineView::printFinished, &loop, [&] {
            done = true;
            loop.quit();
        });
        m_view->print(printer);
        if (!done)
            loop.exec();
        disconnect(c);
    };
    if (RunPreview) {
        RunPreview(*m_printer, paint);
    } else {
        QPrintPreviewDialog dialog(m_printer.get(), m_view.get());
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
