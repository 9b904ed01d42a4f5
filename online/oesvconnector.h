#pragma once
// The program's client of the federation's service: one proxy and one login, one method per query,
// a small result code for every answer, the answer's items as data objects, and debug lines. Beside
// the class lives one process-wide connector with the login last set, shared by the federation,
// member-search and yardstick windows.
//
// Result codes: 0 done (the list holds what the answer carried, possibly nothing); 1 no answer or, for
// results sent, not accepted; 2 the service could not be reached or answered with a fault (no
// connection, time-out, TLS error, unusable service description) - never a question of the login;
// 3 the answer is not readable (no XML of the expected kind, no SOAP answer, too large); 4 the login was
// refused; 5 the parameters were refused; 6 the caller cancelled the request.
//
// Every request answers through its callback on the event loop, never inside the call. A request
// keeps its connector alive until it has answered, even when the shared connector is replaced
// meanwhile; a window that may close before the answer guards its callback itself. Each request gives
// back the handle of its call, for a progress display and a cancel button.

#include "online/oesvdataobjects.h"
#include "online/oesvwebservice.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

enum TOeSVResultCode : int {
    OeSVDone = 0,
    OeSVNoAnswer = 1,
    OeSVUnreachable = 2,
    OeSVUnreadable = 3,
    OeSVLoginRefused = 4,
    OeSVParametersRefused = 5,
    OeSVCancelled = 6,
};

template <class L>
struct TOeSVReply {
    int code = OeSVNoAnswer;
    QString errorText; // for codes 2 and 3: what the transport or the service said; for results refused, the answer
    L list;
};

// The members of a "Personen" answer appended to `list`; the code 0 or 3.
int ParsePersonenXML(const QString& answer, Coesv_MitgliedListe& list);

// Whether the answer to results sent tells that the service took them (code 0); any other answer is a
// refusal, which the caller shows with the answer's own text.
bool OeSVResultsAccepted(const QString& answer);

// The message for a request that failed before the service could judge the login or the query: the
// service not reached (code 2) or its answer unreadable (code 3); empty for every other code.
QString OeSVFailureMessage(int code, const QString& errorText);

class COeSVConnector : public std::enable_shared_from_this<COeSVConnector> {
public:
    COeSVConnector(const QString& AUserName, const QString& APassW);

    // Tries the given login with a connector of its own (not this one's login or proxy); 0 when valid.
    TSoapCallHandle checkUserCredentials(const QString& ACheckUserName, const QString& ACheckUserPassW,
                                         std::function<void(int code, const QString& errorText)> done) const;
    // Without `withList` the answer is read but no class is kept (the login check).
    TSoapCallHandle requestKlassen(bool withList, std::function<void(const TOeSVReply<Coesv_KlassenListe>&)> done);
    TSoapCallHandle requestYardstick(std::function<void(const TOeSVReply<Coesv_YardStickListe>&)> done);
    TSoapCallHandle requestRegatten(const QDate& ADate,
                                    std::function<void(const TOeSVReply<Coesv_RegattaListe>&)> done);
    TSoapCallHandle requestPerson(qint64 AAdrId, const QString& ANachName,
                                  std::function<void(const TOeSVReply<Coesv_MitgliedListe>&)> done);
    TSoapCallHandle searchPerson(const QString& AVorname, const QString& ANachname,
                                 std::function<void(const TOeSVReply<Coesv_MitgliedListe>&)> done);
    // Sends a results document; AAcceptOnlyTest is passed on by nobody and changes nothing.
    TSoapCallHandle sendRegatta(const QString& ARegattaXML, bool AAcceptOnlyTest,
                                std::function<void(int code, const QString& errorText)> done);

    const QString& userName() const { return fUserName; }
    const std::shared_ptr<soapserverPortType>& proxy() const { return fOESVConnector; }

private:
    std::shared_ptr<soapserverPortType> fOESVConnector;
    QString fUserName;
    QString fPassWord;
};

// The federation password as kept in the race file ("OeSV_PW"): the protected form opened, or an
// older file's readable text as it stands.
QString OeSVStoredPassword(const QString& stored);

// Stores the login; a changed login (exact comparison) replaces the shared connector. 0 when a shared
// connector exists afterwards.
int setOeSVCredentials(const QString& user, const QString& password);
// The shared connector, made from the stored login when there is none.
std::shared_ptr<COeSVConnector> getOeSVConnector();
// Lets go of the shared connector and the stored login (at program end, and between tests).
void releaseOeSVConnector();
