// Storing certificate records into an entry's keys, and the kind of ORC certificate an entry holds.
// Everything goes through Setkey, so values are trimmed, numbers keep "." and a value that a new
// certificate leaves empty deletes the old one.

#include "core/certificates.h"
#include "core/keynames.h"
#include "core/zrg_datetime.h"
#include "core/racefile.h"

namespace {

// Both texts are stored data as well as constants: SetRMSDataToID writes them under
// kImsbriefVersion and GetCertificateType compares them exactly. Changing one makes entries
// already stored with the old text read as _NoCertificate.
const QString kOrcintVersion = QStringLiteral("IMS1.1");
const QString kClubVersion = QStringLiteral("ORC1.1");

// Per-wind certificate columns: seven numbers each, stored in sub-elements 1 to 7 of element 0.
struct PerWindColumn {
    // Must stay a zero-terminated u"" literal, since QString::fromUtf16 is called without a
    // length.
    const char16_t* key;
    // A pointer to member, so one loop can read the same column from whichever record it is given.
    QString RMSdatatype::*field;
};
// A further seven-number column needs only a row here; the loop in SetRMSDataToID picks it up.
const PerWindColumn kPerWindColumns[] = {
    {u"Imsbrief_HandicapWindwardLeeward", &RMSdatatype::wl},
    {u"Imsbrief_HandicapOlympic", &RMSdatatype::ol},
    {u"Imsbrief_HandicapCircularRandom", &RMSdatatype::cr},
    {u"Imsbrief_HandicapOceanCourse", &RMSdatatype::oc},
    {u"Imsbrief_AngleVariableUp", &RMSdatatype::uangle},
    {u"Imsbrief_AngleVariableDown", &RMSdatatype::dangle},
    {u"Imsbrief_HandicapVariableBeat", &RMSdatatype::up},
    {u"Imsbrief_HandicapVariable52", &RMSdatatype::r52},
    {u"Imsbrief_HandicapVariable60", &RMSdatatype::r60},
    {u"Imsbrief_HandicapVariable75", &RMSdatatype::r75},
    {u"Imsbrief_HandicapVariable90", &RMSdatatype::r90},
    {u"Imsbrief_HandicapVariable110", &RMSdatatype::r110},
    {u"Imsbrief_HandicapVariable120", &RMSdatatype::r120},
    {u"Imsbrief_HandicapVariable135", &RMSdatatype::r135},
    {u"Imsbrief_HandicapVariable150", &RMSdatatype::r150},
    {u"Imsbrief_HandicapVariableRun", &RMSdatatype::down},
};

// The certificate's "hh:mm:ss dd.mm.yyyy" from its two fixed-width columns, in the stored form;
// empty when it is no valid date and time.
QString CertificateDateTime(const RMSdatatype& r)
{
    // Only the digits are taken, at positions 0, 3 and 6, and the separators are put in afresh, so
    // whatever the file has between them does not matter: "14.05.09" and "03/07/2019" give
    // "14:05:09 03.07.2019". With blank columns mid() yields nothing and only separators remain,
    // which the conversion below has to reject.
    const QString text = r.hh_mm_ss.mid(0, 2) + u':' + r.hh_mm_ss.mid(3, 2) + u':' + r.hh_mm_ss.mid(6, 2) + u' '
                         + r.dd_mm_yyyy.mid(0, 2) + u'.' + r.dd_mm_yyyy.mid(3, 2) + u'.' + r.dd_mm_yyyy.mid(6, 4);
    QString stored;
    // Anything but 0 means the text was not converted. The empty result then goes through Setkey
    // like any other empty column, so an unreadable date does not leave the previous certificate's
    // date standing.
    if (DateTimeTextToFileFormat(text, stored) != 0)
        return QString();
    return stored;
}

} // namespace

// Judges by the stored version text alone, not by whether any ratings are present. A missing or
// unknown version counts as no certificate.
certificateType TData_RaceFile::GetCertificateType(const QString& id)
{
    const QString version = Getkey(id, kImsbriefVersion, 0, 0);
    if (version == kOrcintVersion)
        return _IMSCertificate;
    if (version == kClubVersion)
        return _ClubCertificate;
    return _NoCertificate;
}

// Works in two stages: the yacht's identity is filled in first, then the certificate's kind
// decides whether the rating keys are written at all. A record of an unknown kind can therefore
// still supply name, owner or address.
void TData_RaceFile::SetRMSDataToID(const RMSdatatype& RMSdata, const QString& id)
{
    // Has to come before the first write, or the column titles would end up as a yacht's data.
    if (IsRMSHeaderLine(RMSdata))
        return;
    // Each key is tested on its own, so an entry with a typed name but no owner keeps the name and
    // gains the certificate's owner.
    const auto setIfEmpty = [&](const QString& key, const QString& value) {
        if (Getkey(id, key, 0, 0).isEmpty())
            Setkey(id, key, 0, 0, value);
    };
    // Overwrites without a look at the old value, unlike setIfEmpty; meant for values that belong
    // to the certificate.
    const auto set = [&](const QString& key, const QString& value) { Setkey(id, key, 0, 0, value); };

    // The yacht's identity only fills gaps: what the race officer typed stays.
    const SplitSailNumber sail = SplitCertificateSailNumber(RMSdata.sailnumb);
    // A sail number without a nation causes no write to Nation, while its number can still fill
    // Segelnr.
    if (!sail.nation.isEmpty())
        setIfEmpty(QStringLiteral("Nation"), sail.nation);
    setIfEmpty(QStringLiteral("Segelnr"), sail.number);
    setIfEmpty(QStringLiteral("Bootsname"), RMSdata.name);
    setIfEmpty(QStringLiteral("Bootsklasse"), RMSdata.type_);
    setIfEmpty(QStringLiteral("Bootslaenge"), RMSdata.loa);
    setIfEmpty(QStringLiteral("ClubKz"), RMSdata.club);
    setIfEmpty(QStringLiteral("Eigner"), RMSdata.owner);
    setIfEmpty(QStringLiteral("Strasse"), RMSdata.adrs1);
    // Postcode and town are filled as a pair, only when both are empty. Tested singly, a typed
    // town could end up beside the postcode of another place.
    if (Getkey(id, QStringLiteral("PLZ"), 0, 0).isEmpty() && Getkey(id, QStringLiteral("Ort"), 0, 0).isEmpty()) {
        const SplitAddress address = SplitCertificateAddressLine(RMSdata.adrs2);
        set(QStringLiteral("PLZ"), address.plz);
        set(QStringLiteral("Ort"), address.ort);
    }

    // "D" and "I" are ORCint certificates, "C" ORC Club; a line of any other kind leaves the entry's
    // certificate as it was.
    const QChar kind = RMSdata.c_type.isEmpty() ? QChar() : RMSdata.c_type[0].toUpper();
    // The kind was put in upper case, so "d" counts as "D". An empty column gives a null QChar,
    // which matches neither branch and ends in the return below.
    if (kind == u'D' || kind == u'I')
        set(kImsbriefVersion, kOrcintVersion);
    else if (kind == u'C')
        set(kImsbriefVersion, kClubVersion);
    else
        return;

    set(QStringLiteral("Imsbrief_YachtTyp"), RMSdata.d);
    set(QStringLiteral("Imsbrief_nat"), RMSdata.nat);
    set(QStringLiteral("Imsbrief_certnr"), RMSdata.certnr);
    set(QStringLiteral("Imsbrief_fileID"), RMSdata.fileID);
    set(QStringLiteral("Imsbrief_baujahr"), RMSdata.yr1999);
    set(QStringLiteral("Imsbrief_crwgt"), RMSdata.crew);
    set(QStringLiteral("Imsbrief_datum"), CertificateDateTime(RMSdata));
    set(QStringLiteral("Imsbrief_da"), RMSdata.da);
    set(QStringLiteral("Imsbrief_gp"), RMSdata.gph);
    set(QStringLiteral("Imsbrief_CDL"), RMSdata.cdl);
    set(QStringLiteral("Imsbrief_ilcga"), RMSdata.ilcga);
    set(QStringLiteral("Imsbrief_tmf"), RMSdata.tmf);
    set(QStringLiteral("Imsbrief_tmfoff"), RMSdata.tmf_off);
    set(QStringLiteral("Imsbrief_pltO"), RMSdata.pltO);
    set(QStringLiteral("Imsbrief_pldO"), RMSdata.pldO);
    set(QStringLiteral("Imsbrief_pltI"), RMSdata.pltI);
    set(QStringLiteral("Imsbrief_pldI"), RMSdata.pldI);
    set(QStringLiteral("Imsbrief_plt2h"), RMSdata.PLT2H);
    set(QStringLiteral("Imsbrief_pld2h"), RMSdata.PLD2H);
    set(QStringLiteral("Imsbrief_osn"), RMSdata.osn);
    set(QStringLiteral("Imsbrief_referenceNo"), RMSdata.referenceno);

    for (const PerWindColumn& column : kPerWindColumns) {
        const QString key = QString::fromUtf16(column.key);
        // The index serves twice, as the number's place in the column and as the sub-element: the
        // third number of uangle goes to element 0, sub-element 3 of Imsbrief_AngleVariableUp.
        for (int i = 1; i <= 7; ++i)
            Setkey(id, key, 0, i, NthCertificateNumber(RMSdata.*column.field, i));
    }

    const QString triOff = QStringLiteral("Imsbrief_TriNumOff");
    const QString triIn = QStringLiteral("Imsbrief_TriNumIn");
    // These numbers occupy element 0 of the two keys; the loop over elements below starts at 1 and
    // so leaves them alone.
    for (int i = 1; i <= 3; ++i) {
        Setkey(id, triOff, 0, i, NthCertificateNumber(RMSdata.TriOff, i));
        Setkey(id, triIn, 0, i, NthCertificateNumber(RMSdata.TriIn, i));
    }
    // Elements 1 to 3 hold the time-on-time triple, 4 to 6 the time-on-distance triple.
    const QString* const offshore[] = {&RMSdata.OTNLOW, &RMSdata.OTNMED, &RMSdata.OTNHIG,
                                       &RMSdata.OTDLOW, &RMSdata.OTDMED, &RMSdata.OTDHIG};
    // Must keep the same order as the offshore list, because one index reads both.
    const QString* const inshore[] = {&RMSdata.ITNLOW, &RMSdata.ITNMED, &RMSdata.ITNHIG,
                                      &RMSdata.ITDLOW, &RMSdata.ITDMED, &RMSdata.ITDHIG};
    // Elements count from 1 and the arrays from 0: element 4 takes offshore[3], which is OTDLOW.
    for (int element = 1; element <= 6; ++element) {
        Setkey(id, triOff, element, 0, *offshore[element - 1]);
        Setkey(id, triIn, element, 0, *inshore[element - 1]);
    }

    set(QStringLiteral("Imsbrief_DHToD"), RMSdata.DHToD);
    set(QStringLiteral("Imsbrief_DHToT"), RMSdata.DHToT);
    // Here time-on-distance comes first, in element 1, and time-on-time second, the reverse of the
    // triples above.
    Setkey(id, QStringLiteral("Imsbrief_HandicapNonSpi"), 1, 0, RMSdata.NS_TOD);
    Setkey(id, QStringLiteral("Imsbrief_HandicapNonSpi"), 2, 0, RMSdata.NS_TOT);
    // These four keys are written in element 2 only; their other elements keep what the entry had.
    Setkey(id, QStringLiteral("GNSTOD"), 2, 0, RMSdata.GNSTOD);
    Setkey(id, QStringLiteral("GNSTOT"), 2, 0, RMSdata.GNSTOT);
    Setkey(id, QStringLiteral("GDHTOD"), 2, 0, RMSdata.GDHTOD);
    Setkey(id, QStringLiteral("GDHTOT"), 2, 0, RMSdata.GDHTOT);
}

// Fills identity gaps as SetRMSDataToID does, but leaves kImsbriefVersion alone, so
// GetCertificateType answers the same before and after. An entry can hold IRC values beside an ORC
// certificate.
void TData_RaceFile::SetIRCDataToID(const IRCdatatype& IRCdata, const QString& id)
{
    const SplitSailNumber sail = SplitCertificateSailNumber(IRCdata.SailNo);
    if (!sail.nation.isEmpty() && Getkey(id, QStringLiteral("Nation"), 0, 0).isEmpty())
        Setkey(id, QStringLiteral("Nation"), 0, 0, sail.nation);
    if (Getkey(id, QStringLiteral("Segelnr"), 0, 0).isEmpty())
        Setkey(id, QStringLiteral("Segelnr"), 0, 0, sail.number);
    if (Getkey(id, QStringLiteral("Bootsname"), 0, 0).isEmpty())
        Setkey(id, QStringLiteral("Bootsname"), 0, 0, IRCdata.BoatName);

    struct IrcKey {
        const char16_t* key;
        // The const lets the table only read the record's fields.
        const QString IRCdatatype::*field;
    };
    // BoatName and SailNo are stored here a second time, unsplit and regardless of what was typed,
    // so the certificate's own wording is kept even where Bootsname or Segelnr differ.
    static const IrcKey keys[] = {
        {u"IRCbrief_BoatName", &IRCdatatype::BoatName},       {u"IRCbrief_SailNo", &IRCdatatype::SailNo},
        {u"IRCbrief_CertNo", &IRCdatatype::CertNo},           {u"IRCbrief_ValidDate", &IRCdatatype::ValidDate},
        {u"IRCbrief_CertYear", &IRCdatatype::CertYear},       {u"IRCbrief_TCC", &IRCdatatype::TCC},
        {u"IRCbrief_E", &IRCdatatype::E},                     {u"IRCbrief_Short_Handed", &IRCdatatype::tccShortHanded},
        {u"IRCbrief_TCCNonspi", &IRCdatatype::TCCNonspi},     {u"IRCbrief_Crew", &IRCdatatype::Crew},
        {u"IRCbrief_HullFactor", &IRCdatatype::HullFactor},   {u"IRCbrief_DLR", &IRCdatatype::DLR},
        {u"IRCbrief_LOA", &IRCdatatype::LOA},                 {u"IRCbrief_Beam", &IRCdatatype::Beam},
        {u"IRCbrief_Draft", &IRCdatatype::Draft},             {u"IRCbrief_Headsails", &IRCdatatype::Headsails},
        {u"IRCbrief_SeriesDate", &IRCdatatype::SeriesDate},   {u"IRCbrief_AgeDate", &IRCdatatype::AgeDate},
        {u"IRCbrief_Racingarea", &IRCdatatype::Racingarea},   {u"IRCbrief_SSSBaseValue", &IRCdatatype::SSSBaseValue},
        {u"IRCbrief_STIX", &IRCdatatype::STIX},               {u"IRCbrief_AVS", &IRCdatatype::AVS},
        {u"IRCbrief_Category", &IRCdatatype::Category},
    };
    for (const IrcKey& k : keys)
        Setkey(id, QString::fromUtf16(k.key), 0, 0, IRCdata.*k.field);
}
