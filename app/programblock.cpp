#include "app/programblock.h"

#include "app/splashscreen.h"
#include "app/zrg_main.h"
#include "core/coreui.h"
#include "core/errors.h"
#include "scoring/orchandicaps.h"

#include <QApplication>
#include <QEvent>

ProgramBlock::ProgramBlock(ProgramStartOptions options, CoreUi& ui) : m_options(std::move(options)), m_ui(ui) {}

ProgramBlock::~ProgramBlock()
{
    m_main.reset();
    // Windows closed for good are deleted by the event loop; after it there is none left to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ProgramBlock::SecondInstanceMessage()
{
    return QStringLiteral(
        "This instance will be terminated because another instance of OstrelNG or OstrelRS is already running.");
}

bool ProgramBlock::Start()
{
    // First of all, so that a second instance shows no window and touches no file.
    if (!m_options.lockDirectory.isEmpty()) {
        m_lock = std::make_unique<SingleInstanceLock>(m_options.lockDirectory);
        if (!m_lock->TryLock()) {
            m_lock.reset();
            m_refused = true;
            m_ui.InfoBox(SecondInstanceMessage());
            return false;
        }
    }

    // The entry list sorts by ORC handicaps, which only the engine computes.
    static const bool orcSortInstalled = [] {
        InstallOrcHandicapSort();
        return true;
    }();
    Q_UNUSED(orcSortInstalled);

    auto splash = std::make_unique<TSplashScreen>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    try {
        m_main = std::make_unique<TZRGMain>(m_options.programPath, m_options.arguments, m_ui);
    } catch (const EZrgError& e) {
        splash.reset();
        m_ui.ErrorBox(e.message());
        return false;
    } catch (const std::exception& e) {
        splash.reset();
        m_ui.ErrorBox(QString::fromLocal8Bit(e.what()));
        return false;
    }
    splash->hide();
    splash.reset();
    m_main->show();
    return true;
}

int ProgramBlock::Run()
{
    const int code = QApplication::exec();
    // Calls posted late (a network proxy lets go of itself after its last reply) run while the application
    // is still up: destroyed with the application, a network manager can hang the program's end.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
