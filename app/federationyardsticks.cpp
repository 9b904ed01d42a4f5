/*
 * Sets the shared connector's credentials, then sends the request and converts the reply's records
 * into the window's items.
 */
#include "app/federationyardsticks.h"

#include "online/oesvconnector.h"

TSoapCallHandle RequestFederationYardsticks(const QString& user, const QString& storedPassword,
                                            TYardstickDownloadDone done)
{
    setOeSVCredentials(user, OeSVStoredPassword(storedPassword));
    return getOeSVConnector()->requestYardstick(
        [done = std::move(done)](const TOeSVReply<Coesv_YardStickListe>& reply) {
            QList<TYardstickDownloadItem> items;
            if (reply.code == OeSVDone)
                for (const Coesv_YardStickDO& item : reply.list)
                    items.append({item.YS_Klasse, item.YS_Tiefwasser, item.YS_NeusiedlerSee});
            // Runs for failures too; the list is then empty, so the receiver must look at the
            // code.
            done(reply.code, reply.errorText, items);
        });
}
