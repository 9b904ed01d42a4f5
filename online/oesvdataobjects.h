#pragma once
// The federation's records as the connector hands them to the windows: plain data objects in ordered
// lists. A list owns what it holds; appending keeps the order of the answer.

#include <QDate>
#include <QString>
#include <vector>

// An append-only list of data objects: `add` appends, iteration walks in order, `clear` empties.
template <class T>
class CListLinkedSimple {
public:
    void add(T data) { m_items.push_back(std::move(data)); }
    void clear() { m_items.clear(); }
    bool isEmpty() const { return m_items.empty(); }
    int size() const { return int(m_items.size()); }
    const T& at(int index) const { return m_items.at(std::size_t(index)); }
    const T* first() const { return m_items.empty() ? nullptr : &m_items.front(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};

struct Coesv_KlasseDO {
    QString KL_KLKBez; // class short name
    QString KL_Bez;    // class name
    int KL_LKader = 0;
    int KL_Oly = 99; // the federation's "not set"
    int KL_Crew = 0;
    int KL_Jugend = 0;
    void Clear() { *this = Coesv_KlasseDO(); }
};

struct Coesv_YardStickDO {
    QString YS_Klasse;
    int YS_Tiefwasser = 0;    // yardstick number for deep water
    int YS_NeusiedlerSee = 0; // yardstick number for the shallow lake
    void clear() { *this = Coesv_YardStickDO(); }
};

// Dates that an answer lacks (or gives unreadably) are null dates, shown as empty text.
struct Coesv_RegattaDO {
    int RH_No = 0; // the federation's regatta number
    QString RH_Bezeichnung;
    QString RH_YCKBez; // organising club's short name
    QDate RH_DatVon;
    QDate RH_DatBis;
    QString RH_KLKBez; // boat class
    QString RH_Type;   // regatta type; "YST" for a yardstick regatta
    void clear() { *this = Coesv_RegattaDO(); }
};

struct Coesv_MitgliedDO {
    qint64 AD_AdrID = 0; // address ID, the member number
    QString AD_Anrede;
    QString AD_Nachname;
    QString AD_Vorname;
    QDate AD_Geburtsd;
    QString ADYC_YCKBez; // club short name
    QString YC_ID;       // club ID
    QString MA_Geschlecht;
    QString AD_LandId;
    void clear() { *this = Coesv_MitgliedDO(); }
};

using Coesv_KlassenListe = CListLinkedSimple<Coesv_KlasseDO>;
using Coesv_YardStickListe = CListLinkedSimple<Coesv_YardStickDO>;
using Coesv_RegattaListe = CListLinkedSimple<Coesv_RegattaDO>;
using Coesv_MitgliedListe = CListLinkedSimple<Coesv_MitgliedDO>;
