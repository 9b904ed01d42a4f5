#include "app/federationyardsticks.h"

#include "online/oesvconnector.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>

int RequestFederationYardsticks(const QString& user, const QString& storedPassword,
                                QList<TYardstickDownloadItem>& items, int waitMs)
{
    items.clear();
    setOeSVCredentials(user, OeSVStoredPassword(storedPassword));
    // The answer may come after the wait gave up; it then lands in state nobody reads any more.
    struct State {
        bool answered = false;
        int code = OeSVUnreachable;
        QList<TYardstickDownloadItem> items;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    getOeSVConnector()->requestYardstick([state](const TOeSVReply<Coesv_YardStickListe>& reply) {
        state->answered = true;
        state->code = reply.code;
        for (const Coesv_YardStickDO& item : reply.list)
            state->items.append({item.YS_Klasse, item.YS_Tiefwasser, item.YS_NeusiedlerSee});
        state->loop.quit();
    });
    if (!state->answered) {
        QTimer::singleShot(waitMs, &state->loop, [state] { state->loop.quit(); });
        state->loop.exec();
    }
    if (!state->answered)
        return OeSVUnreachable;
    if (state->code == OeSVDone)
        items = state->items;
    return state->code;
}
