/*
 * Turns the federation service's answers into lists and result codes. A request passes its
 * arguments to the SOAP port and returns the call's handle; when the call ends, the callback sorts
 * out failed calls with Unreachable, then empty answers and plain refusal texts, and only then
 * reads the content. The three list requests share ListReply, the two person requests
 * ParsePersonenXML. The callbacks hold a shared pointer to their connector, so it outlives a
 * release of the shared one. That shared connector is made on demand from the login last given to
 * setOeSVCredentials and let go when the application ends.
 */
#include "online/oesvconnector.h"

#include "core/protectedtext.h"
#include "core/protectedlogin.h"
#include "online/errlogger.h"
#include "online/oesvxml.h"

#include <QCoreApplication>

namespace {

const QString kLoginError = QStringLiteral("LOGIN ERROR");
const QString kParameterError = QStringLiteral("PARAMETER ERROR");

// The log lines of one list request.
struct TListLines {
    // The constants below fill these by position, so a new or moved member must be changed in all
    // three of them.
    QString noAnswer, loginRefused, fetched, dump, item, unreadable;
};

const TListLines kKlassenLines = {
    QStringLiteral("OESV Konnektor kontte getKlassen nicht ausführen."),
    QStringLiteral("OESV Konnektor kontte getKlassen nicht ausführen. Prüfen Sie Benutzername und Passwort."),
    QStringLiteral("OESV Konnektor hat die XML für die Klassen geholt. Beginnt mit: "),
    QStringLiteral("Klassen XML geholt und als dump gespeichert"),
    QStringLiteral("oesv Klasse gelesen: "),
    QStringLiteral("oesv Klassen. Fehler beim interpretieren der abgeholten Daten.")};
const TListLines kYardstickLines = {
    QStringLiteral("OESV Konnektor kontte getYardStick nicht ausführen."),
    QStringLiteral("OESV Konnektor kontte getYardStick nicht ausführen. Prüfen Sie Benutzername und Passwort."),
    QStringLiteral("OESV Konnektor hat die XML für die Yardsticks geholt. Beginnt mit: "),
    QStringLiteral("YardStick XML geholt und als dump gespeichert"),
    QStringLiteral("oesv YardStick gelesen: "),
    QStringLiteral("oesv getYardStick. Fehler beim interpretieren der abgeholten Daten.")};
const TListLines kRegattenLines = {
    QStringLiteral("OESV Konnektor kontte getRegatten nicht ausführen."),
    QStringLiteral("OESV Konnektor kontte getRegatten nicht ausführen. Prüfen Sie Benutzername und Passwort."),
    QStringLiteral("OESV Konnektor hat die XML für getRegatten geholt. Beginnt mit: "),
    QStringLiteral("getRegatten XML geholt und als dump gespeichert"),
    QStringLiteral("oesv Regatta gelesen: "),
    QStringLiteral("oesv getRegatten. Fehler beim interpretieren der abgeholten Daten.")};

Coesv_RegattaDO RegattaFromXML(const TXMLItem& item)
{
    Coesv_RegattaDO r;
    r.RH_No = int(XMLVarToInt(item.value(QStringLiteral("RH_No"))));
    r.RH_Bezeichnung = XMLVarToStr(item.value(QStringLiteral("RH_Bezeichnung")));
    r.RH_YCKBez = XMLVarToStr(item.value(QStringLiteral("RH_YCKBez")));
    // These keys are spelled with a small "von" and "bis", unlike the members they fill; renaming
    // a member must not change the key.
    r.RH_DatVon = XMLVarToDate(item.value(QStringLiteral("RH_Datvon")));
    r.RH_DatBis = XMLVarToDate(item.value(QStringLiteral("RH_Datbis")));
    r.RH_KLKBez = XMLVarToStr(item.value(QStringLiteral("RH_KLKBez")));
    r.RH_Type = XMLVarToStr(item.value(QStringLiteral("RH_Type")));
    return r;
}

Coesv_YardStickDO YardstickFromXML(const TXMLItem& item)
{
    Coesv_YardStickDO y;
    y.YS_Klasse = XMLVarToStr(item.value(QStringLiteral("YS_Klasse")));
    y.YS_Tiefwasser = int(XMLVarToInt(item.value(QStringLiteral("YS_Tiefwasser"))));
    y.YS_NeusiedlerSee = int(XMLVarToInt(item.value(QStringLiteral("YS_Neusiedlersee"))));
    return y;
}

Coesv_KlasseDO KlasseFromXML(const TXMLItem& item)
{
    Coesv_KlasseDO k;
    k.KL_KLKBez = XMLVarToStr(item.value(QStringLiteral("KL_KLKBez")));
    // The service's documents have named this element both ways.
    const QVariant name = item.value(QStringLiteral("KL_Bez"));
    k.KL_Bez = XMLVarToStr(name.isNull() ? item.value(QStringLiteral("KL_BEZ")) : name);
    k.KL_LKader = int(XMLVarToInt(item.value(QStringLiteral("KL_LKader"))));
    k.KL_Oly = int(XMLVarToInt(item.value(QStringLiteral("KL_Oly"))));
    k.KL_Crew = int(XMLVarToInt(item.value(QStringLiteral("KL_Crew"))));
    k.KL_Jugend = int(XMLVarToInt(item.value(QStringLiteral("KL_Jugend"))));
    return k;
}

Coesv_MitgliedDO PersonFromXML(const TXMLItem& item)
{
    Coesv_MitgliedDO m;
    m.AD_AdrID = XMLVarToInt(item.value(QStringLiteral("AD_AdrID")));
    m.AD_Anrede = XMLVarToStr(item.value(QStringLiteral("AD_Anrede")));
    m.AD_Nachname = XMLVarToStr(item.value(QStringLiteral("AD_Nachname")));
    m.AD_Vorname = XMLVarToStr(item.value(QStringLiteral("AD_Vorname")));
    m.AD_LandId = XMLVarToStr(item.value(QStringLiteral("AD_LandId")));
    m.AD_Geburtsd = XMLVarToDate(item.value(QStringLiteral("AD_Geburtsdatum")));
    m.ADYC_YCKBez = XMLVarToStr(item.value(QStringLiteral("ADYC_YCKBez")));
    m.YC_ID = QString::number(XMLVarToInt(item.value(QStringLiteral("YC_Id"))));
    m.MA_Geschlecht = XMLVarToStr(item.value(QStringLiteral("MA_Geschlecht")));
    return m;
}

// The most of a refusing answer a message shows: a service's sentence, not a page of its output.
constexpr qsizetype kShownAnswerLength = 500;

QString Beginning(const QString& answer)
{
    return answer.left(64);
}

// A call that brought no answer string: code 2 with the reason for a transport failure or fault, 3 for
// an answer that cannot be read, 6 when cancelled; logged as an error.
template <class R>
bool Unreachable(const TSoapResult& soap, R& reply)
{
    if (soap.ok)
        return false;
    // Cancelled is tested first, so a cancelled call is never reported as unreadable or
    // unreachable.
    reply.code = soap.cancelled ? OeSVCancelled : soap.unreadable ? OeSVUnreadable : OeSVUnreachable;
    reply.errorText = soap.errorText;
    LogMessage(QStringLiteral("OESV Konnektor: ") + soap.errorText, 1);
    return true;
}

// The common road of the three list requests.
template <class L, class Map>
TOeSVReply<L> ListReply(const TSoapResult& soap, const TListLines& lines,
                        TXMLAnswerDocument (*read)(const QString&), const QString& firstField, Map map, bool keep)
{
    // The caller supplies what differs: the log texts, the reader of the document, the field named
    // in the log and the mapping of one item. The tests run from the failed call over the empty
    // and the refusing answer to the XML itself, and each way out has its code set.
    TOeSVReply<L> reply;
    if (Unreachable(soap, reply))
        return reply;
    if (soap.answer.isEmpty()) {
        LogMessage(lines.noAnswer, 1);
        reply.code = OeSVNoAnswer;
        return reply;
    }
    if (soap.answer == kLoginError) {
        LogMessage(lines.loginRefused, 2);
        reply.code = OeSVLoginRefused;
        return reply;
    }
    // With the threshold at 2, this line (level 3) and the dump (level 4) are dropped by the
    // logger, as are the item lines below; only refusals and failures are written.
    LogMessage(lines.fetched + Beginning(soap.answer), 3);
    LogDump(lines.dump, soap.answer, 4);
    const TXMLAnswerDocument document = read(soap.answer);
    // Items are added before `document.ok` is tested, so a list that comes with OeSVUnreadable may
    // already hold some. Without `keep` the items are walked for the log alone.
    for (const TXMLItem& item : document.items) {
        if (keep)
            reply.list.add(map(item));
        LogMessage(lines.item + XMLVarToStr(item.value(firstField)), 4);
    }
    if (!document.ok) {
        LogMessage(lines.unreadable, 1);
        reply.code = OeSVUnreadable;
        return reply;
    }
    reply.code = OeSVDone;
    return reply;
}

// `connector` is null until it is asked for; `user` and `password` are what the next one will be
// made with.
struct TSharedConnector {
    std::shared_ptr<COeSVConnector> connector;
    QString user;
    QString password;
};

TSharedConnector& Shared()
{
    static TSharedConnector shared;
    // The proxy's network manager must go while the application object still exists, not among the
    // static objects after it.
    static const bool released = [] {
        // Registered while the static is set up, hence once, at the first use of the shared
        // connector. Qt runs post routines when the application object is destroyed.
        qAddPostRoutine(releaseOeSVConnector);
        return true;
    }();
    Q_UNUSED(released)
    return shared;
}

} // namespace

// Returns the result code and adds the members to `list`. Members ahead of a faulty item stay in
// the list although the code is then OeSVUnreadable; the items behind it are not looked at.
int ParsePersonenXML(const QString& answer, Coesv_MitgliedListe& list)
{
    const TXMLAnswerDocument document = GetPersonen(answer);
    bool ok = document.ok;
    for (const TXMLItem& item : document.items) {
        // The member number must be a number: an item without one is not a member record.
        bool isNumber = false;
        // toLongLong accepts only a complete number: " 42 " passes after trimming, "42a" and an
        // empty text do not. The check stands before PersonFromXML, whose plain integer no longer
        // shows whether the text was a number.
        XMLVarToStr(item.value(QStringLiteral("AD_AdrID"))).trimmed().toLongLong(&isNumber);
        if (!isNumber) {
            ok = false;
            break;
        }
        const Coesv_MitgliedDO member = PersonFromXML(item);
        list.add(member);
        LogMessage(QStringLiteral("oesv Person/Mitglied gelesen: ") + QString::number(member.AD_AdrID), 4);
    }
    if (!ok) {
        LogMessage(QStringLiteral("oesv getPerson. Fehler beim interpretieren der abgeholten Daten."), 1);
        return OeSVUnreadable;
    }
    // No hit is a valid answer: the code is still OeSVDone, and the caller recognises the case by
    // nothing having been added to the list.
    if (document.items.empty())
        LogDump(QStringLiteral("Die Abfrage der Person  lieferte keinen Treffer."), answer, 3);
    return OeSVDone;
}

bool OeSVResultsAccepted(const QString& answer)
{
    // The service's success answers, taken as a whole: one that begins with "Kein Fehler", or one that
    // tells of results written without a "nicht" or "Fehler" in it. A refusal that happens to name the
    // word ("nichts geschrieben", "0 Ergebnisse geschrieben, 12 Fehler") is a refusal.
    const QString text = answer.trimmed();
    // Must come before the test below, which refuses a text with the word "Fehler" in it.
    if (text.startsWith(QLatin1String("Kein Fehler")))
        return true;
    // "12 Ergebnisse geschrieben" passes. "Nicht geschrieben" fails because "nicht" is looked for
    // in either case, while "geschrieben" must stand in small letters.
    return text.contains(QLatin1String("geschrieben")) && !text.contains(QLatin1String("nicht"), Qt::CaseInsensitive)
           && !text.contains(QLatin1String("Fehler"), Qt::CaseInsensitive);
}

// Gives text only for OeSVUnreachable and OeSVUnreadable; for other codes the result is empty and
// the caller needs words of its own. An unreachable service shows `errorText` alone, an unreadable
// answer shows it below a fixed sentence.
QString OeSVFailureMessage(int code, const QString& errorText)
{
    const QString detail = errorText.isEmpty() ? QString() : u'\n' + errorText;
    // The reason names its cause itself: no connection, a refused certificate, a server error with its
    // status, a fault the server reports, an answer cut off.
    if (code == OeSVUnreachable)
        return errorText.isEmpty() ? QStringLiteral("Keine Verbindung zum OeSV-Server.") : errorText;
    if (code == OeSVUnreadable)
        return QStringLiteral("Die Antwort des OeSV-Servers ist nicht lesbar.") + detail;
    return QString();
}

// The login is taken with the object, so another login takes another connector. The requests call
// shared_from_this, which demands that the object is held by a std::shared_ptr, as the make_shared
// calls here see to.
COeSVConnector::COeSVConnector(const QString& AUserName, const QString& APassW)
    : fOESVConnector(GetsoapserverPortType(true)), fUserName(AUserName), fPassWord(APassW)
{
}

// Tries a login without touching this connector's own: a second connector asks for the classes,
// and a refused login arrives as OeSVLoginRefused. The callback holds `check`, so the second
// connector lives on after this method has returned.
TSoapCallHandle COeSVConnector::checkUserCredentials(const QString& ACheckUserName, const QString& ACheckUserPassW,
                                                     std::function<void(int, const QString&)> done) const
{
    auto check = std::make_shared<COeSVConnector>(ACheckUserName, ACheckUserPassW);
    return check->requestKlassen(false, [check, done = std::move(done)](const TOeSVReply<Coesv_KlassenListe>& reply) {
        done(reply.code, reply.errorText);
    });
}

TSoapCallHandle COeSVConnector::requestKlassen(bool withList,
                                               std::function<void(const TOeSVReply<Coesv_KlassenListe>&)> done)
{
    // `self` keeps the connector alive as long as the callback exists, even if
    // releaseOeSVConnector or a new login lets it go meanwhile.
    return fOESVConnector->getklassen(
        fUserName, fPassWord, [self = shared_from_this(), withList, done = std::move(done)](const TSoapResult& soap) {
            done(ListReply<Coesv_KlassenListe>(soap, kKlassenLines, GetKlassen, QStringLiteral("KL_KLKBez"),
                                               KlasseFromXML, withList));
        });
}

TSoapCallHandle COeSVConnector::requestYardstick(std::function<void(const TOeSVReply<Coesv_YardStickListe>&)> done)
{
    return fOESVConnector->getyardstick(
        fUserName, fPassWord, [self = shared_from_this(), done = std::move(done)](const TSoapResult& soap) {
            done(ListReply<Coesv_YardStickListe>(soap, kYardstickLines, GetYSKlassen, QStringLiteral("YS_Klasse"),
                                                 YardstickFromXML, true));
        });
}

TSoapCallHandle COeSVConnector::requestRegatten(const QDate& ADate,
                                                std::function<void(const TOeSVReply<Coesv_RegattaListe>&)> done)
{
    return fOESVConnector->getregatten(fUserName, fPassWord, DateToXMLDate(ADate),
                                       [self = shared_from_this(), done = std::move(done)](const TSoapResult& soap) {
                                           done(ListReply<Coesv_RegattaListe>(soap, kRegattenLines, GetRegatten,
                                                                              QStringLiteral("RH_Bezeichnung"),
                                                                              RegattaFromXML, true));
                                       });
}

// Sends the member number and surname without the login, so no test for a refused login follows.
// ParsePersonenXML takes the place of ListReply, since here each item has to prove its member
// number.
TSoapCallHandle COeSVConnector::requestPerson(qint64 AAdrId, const QString& ANachName,
                                              std::function<void(const TOeSVReply<Coesv_MitgliedListe>&)> done)
{
    return fOESVConnector->getperson(
        AAdrId, ANachName, [self = shared_from_this(), AAdrId, done = std::move(done)](const TSoapResult& soap) {
            TOeSVReply<Coesv_MitgliedListe> reply;
            if (!Unreachable(soap, reply)) {
                if (soap.answer.isEmpty()) {
                    LogMessage(QStringLiteral("OESV Konnektor kontte gerPerson nicht ausführen."), 1);
                    reply.code = OeSVNoAnswer;
                } else {
                    LogMessage(QStringLiteral("OESV Konnektor hat die XML für die Person geholt. "
                                              "AdrId:") +
                                   QString::number(AAdrId) + QStringLiteral("Beginnt mit: ") + Beginning(soap.answer),
                               3);
                    LogDump(QStringLiteral("Person XML geholt und als dump gespeichert"), soap.answer, 4);
                    reply.code = ParsePersonenXML(soap.answer, reply.list);
                }
            }
            done(reply);
        });
}

// Searches by name and with the login. The answer PARAMETER ERROR must be caught before
// ParsePersonenXML, which expects a document of persons.
TSoapCallHandle COeSVConnector::searchPerson(const QString& AVorname, const QString& ANachname,
                                             std::function<void(const TOeSVReply<Coesv_MitgliedListe>&)> done)
{
    return fOESVConnector->searchperson(
        fUserName, fPassWord, AVorname, ANachname,
        [self = shared_from_this(), done = std::move(done)](const TSoapResult& soap) {
            TOeSVReply<Coesv_MitgliedListe> reply;
            if (!Unreachable(soap, reply)) {
                if (soap.answer.isEmpty()) {
                    LogMessage(QStringLiteral("OESV Konnektor kontte searchPerson nicht ausführen."), 1);
                    reply.code = OeSVNoAnswer;
                } else if (soap.answer == kParameterError) {
                    LogMessage(QStringLiteral("OESV Konnektor kontte searchperson nicht ausführen. Prüfen Sie die "
                                              "Aufrufparameter"),
                               2);
                    reply.code = OeSVParametersRefused;
                } else {
                    LogMessage(QStringLiteral("OESV Konnektor hat die XML für die searchPerson geholt. Beginnt mit: ") +
                                   Beginning(soap.answer),
                               3);
                    LogDump(QStringLiteral("searchPerson XML geholt und als dump gespeichert"), soap.answer, 4);
                    reply.code = ParsePersonenXML(soap.answer, reply.list);
                }
            }
            done(reply);
        });
}

TSoapCallHandle COeSVConnector::sendRegatta(const QString& ARegattaXML, bool AAcceptOnlyTest,
                                            std::function<void(int, const QString&)> done)
{
    Q_UNUSED(AAcceptOnlyTest)
    return fOESVConnector->importregatten(
        fUserName, fPassWord, ARegattaXML,
        [self = shared_from_this(), done = std::move(done)](const TSoapResult& soap) {
            TOeSVReply<int> reply;
            // Nothing is left to do in this branch: Unreachable has already filled code and text,
            // and the tests below must not judge an answer that never came.
            if (Unreachable(soap, reply)) {
            } else if (soap.answer == kLoginError) {
                LogMessage(QStringLiteral("OESV Konnektor kontte importRegatten nicht ausführen. Prüfen Sie "
                                          "Benutzername und Passwort."),
                           2);
                reply.code = OeSVLoginRefused;
            } else if (OeSVResultsAccepted(soap.answer)) {
                LogMessage(QStringLiteral("OESV Konnektor: importRegatta ohne Fehler ausgefuehrt. Rueckmeldung") +
                               Beginning(soap.answer),
                           3);
                reply.code = OeSVDone;
            } else {
                LogMessage(QStringLiteral("OESV Konnektor: importRegatta nicht erfolgreich ausgefuehrt. Fehler! "
                                          "Rueckmeldung") +
                               Beginning(soap.answer),
                           1);
                // This code also covers an empty answer, which then carries no text; a refusal
                // such as "nichts geschrieben" arrives with its own words, at most 500 characters
                // of them.
                reply.code = OeSVNoAnswer;
                // The officer reads why the service refused, in its own words.
                reply.errorText = soap.answer.trimmed().left(kShownAnswerLength);
            }
            done(reply.code, reply.errorText);
        });
}

// Lets a stored password be either protected or plain: only a text that IsProtectedText recognises
// is unprotected, and a plain one is returned as it is.
QString OeSVStoredPassword(const QString& stored)
{
    return IsProtectedText(stored) ? UnprotectPassword(stored) : stored;
}

// Drops the shared connector only when the login differs, so repeating the same login keeps the
// present one; requests under way finish with the connector they hold. The login is not tried with
// the service here; checkUserCredentials does that.
int setOeSVCredentials(const QString& user, const QString& password)
{
    TSharedConnector& shared = Shared();
    if (user != shared.user || password != shared.password)
        shared.connector.reset();
    shared.user = user;
    shared.password = password;
    return getOeSVConnector() ? OeSVDone : OeSVNoAnswer;
}

// Makes the connector when it is first asked for, and again after a release or a changed login.
// Before setOeSVCredentials has been called, it is made with an empty name and password.
std::shared_ptr<COeSVConnector> getOeSVConnector()
{
    TSharedConnector& shared = Shared();
    if (!shared.connector)
        shared.connector = std::make_shared<COeSVConnector>(shared.user, shared.password);
    return shared.connector;
}

// Forgets the login together with the connector. A later getOeSVConnector makes one without a
// login until setOeSVCredentials is called again.
void releaseOeSVConnector()
{
    Shared() = TSharedConnector();
}
