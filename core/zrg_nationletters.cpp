/*
 * Translates three-letter nation codes into English country names from one constant table.
 * NationTable hands out the rows themselves for callers that want to walk them, while NationName
 * resolves a single code; both read the same array, so they cannot disagree. A lookup first brings
 * the code to capitals, then scans the rows from the top and stops at the first match. Nothing
 * here changes at run time, so the calls need no particular order.
 */
#include "core/zrg_nationletters.h"

namespace {

// The codes must be entered in capitals: the lookup upper-cases the text it is given, not the
// rows, so a row with a small letter would not be found. The rows follow the country names rather
// than the codes ("ALG", "ASA", "AND"), which rules out a binary search by code. If a code stood
// here twice, NationName would give the name of the upper row.
constexpr TNationRow kNations[] = {
    {u"ALG", u"Algeria"},
    {u"ASA", u"American Samoa"},
    {u"AND", u"Andorra"},
    {u"ANG", u"Angola"},
    {u"ANT", u"Antigua"},
    {u"ARG", u"Argentina"},
    {u"ARM", u"Armenia"},
    {u"AUS", u"Australia"},
    {u"AUT", u"Austria"},
    {u"BAH", u"Bahamas"},
    {u"BRN", u"Bahrain"},
    {u"BAR", u"Barbados"},
    {u"BLR", u"Belarus"},
    {u"BEL", u"Belgium"},
    {u"BER", u"Bermuda"},
    {u"BRA", u"Brazil"},
    {u"IVB", u"British Virgin Islands"},
    {u"BRU", u"Brunei"},
    {u"BUL", u"Bulgaria"},
    {u"CAN", u"Canada"},
    {u"CHI", u"Chile"},
    {u"CHN", u"China"},
    {u"TPE", u"Chinese Taipei"},
    {u"COL", u"Columbia"},
    {u"COK", u"Cook Islands"},
    {u"CRO", u"Croatia"},
    {u"CUB", u"Cuba"},
    {u"CYP", u"Cyprus"},
    {u"CZE", u"Czech Republic"},
    {u"DEN", u"Denmark"},
    {u"DOM", u"Dominican Republic"},
    {u"ECU", u"Ecuador"},
    {u"EGY", u"Egypt"},
    {u"ESA", u"El Salvador"},
    {u"EST", u"Estonia"},
    {u"FIJ", u"Fiji"},
    {u"FIN", u"Finland"},
    {u"FRA", u"France"},
    {u"GAB", u"Gabon"},
    {u"GEO", u"Georgia"},
    {u"GER", u"Germany"},
    {u"CAY", u"Grand Cayman"},
    {u"GBR", u"Great Britain"},
    {u"GRE", u"Greece"},
    {u"GRN", u"Grenada"},
    {u"GUM", u"Guam"},
    {u"GUA", u"Guatemala"},
    {u"HKG", u"Hong Kong"},
    {u"HUN", u"Hungary"},
    {u"ISL", u"Iceland"},
    {u"IND", u"India"},
    {u"INA", u"Indonesia"},
    {u"IRL", u"Ireland"},
    {u"ISR", u"Israel"},
    {u"ITA", u"Italy"},
    {u"JAM", u"Jamaica"},
    {u"JPN", u"Japan"},
    {u"KAZ", u"Kazakhstan"},
    {u"KEN", u"Kenya"},
    {u"KOR", u"Korea"},
    {u"KUW", u"Kuwait"},
    {u"KGZ", u"Kyrghyzstan"},
    {u"LAT", u"Latvia"},
    {u"LIB", u"Lebanon"},
    {u"LBA", u"Libya"},
    {u"LIE", u"Liechtenstein"},
    {u"LTU", u"Lithuania"},
    {u"LUX", u"Luxembourg"},
    {u"MAS", u"Malaysia"},
    {u"MLT", u"Malta"},
    {u"MRI", u"Mauritius"},
    {u"MEX", u"Mexico"},
    {u"FSM", u"Micronesia"},
    {u"MDA", u"Moldova"},
    {u"MON", u"Monaco"},
    {u"MAR", u"Morocco"},
    {u"MYA", u"Myanmar"},
    {u"NAM", u"Namibia"},
    {u"NED", u"The Netherlands"},
    {u"AHO", u"Netherlands Antilles"},
    {u"NZL", u"New Zealand"},
    {u"NGR", u"Nigeria"},
    {u"NOR", u"Norway"},
    {u"PAK", u"Pakistan"},
    {u"PNG", u"Papua New Guinea"},
    {u"PAR", u"Paraguay"},
    {u"PER", u"Peru"},
    {u"PHI", u"Philippines"},
    {u"POL", u"Poland"},
    {u"POR", u"Portugal"},
    {u"PUR", u"Puerto Rico"},
    {u"QAT", u"Qatar"},
    {u"ROM", u"Romania"},
    {u"RUS", u"Russia"},
    {u"SMR", u"San Marino"},
    {u"SEY", u"Seychelles"},
    {u"SIN", u"Singapore"},
    {u"SVK", u"Slovak Republic"},
    {u"SLO", u"Slovenia"},
    {u"RSA", u"South Africa"},
    {u"ESP", u"Spain"},
    {u"SRI", u"Sri Lanka"},
    {u"LCA", u"St. Lucia"},
    {u"SUD", u"Sudan"},
    {u"SWE", u"Sweden"},
    {u"SUI", u"Switzerland"},
    {u"TAH", u"Tahiti"},
    {u"THA", u"Thailand"},
    {u"TRI", u"Trinidad & Tobago"},
    {u"TUN", u"Tunisia"},
    {u"TUR", u"Turkey"},
    {u"UKR", u"Ukraine"},
    {u"UAE", u"United Arab Emirates"},
    {u"USA", u"United States of America"},
    {u"URU", u"Uruguay"},
    {u"ISV", u"US Virgin Islands"},
    {u"UZB", u"Uzbekistan"},
    {u"VEN", u"Venezuela"},
    {u"YUG", u"Yugoslavia"},
    {u"ZIM", u"Zimbabwe"},
};

// Adding or removing a row stops the build until this number is changed too; the header's comment
// states the same count.
static_assert(std::size(kNations) == 120);

// Only a to z: the code comparison must not depend on the locale's idea of upper case (no "ß" to "SS").
QString UpperAsciiLetters(const QString& text)
{
    // Works on a copy, so the caller's text stays as it was.
    QString result = text;
    for (QChar& c : result) {
        // The distance between small and capital letters is applied by arithmetic: "g" (0x67) less
        // 0x61 plus 0x41 gives 0x47, "G". Digits, umlauts and capitals pass unchanged.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return result;
}

} // namespace

std::span<const TNationRow> NationTable()
{
    // The array lives as long as the program, so the span and the pointers in its rows stay valid
    // for any caller.
    return kNations;
}

QString NationName(const QString& Code)
{
    const QString code = UpperAsciiLetters(Code);
    for (const TNationRow& row : kNations) {
        // The whole text must equal the code. Nothing is trimmed or cut: "ger" finds Germany, but
        // "GER " or "GER 123" finds nothing, so the caller has to take the three letters out of a
        // sail number first.
        if (code == QStringView(row.code))
            return QString::fromUtf16(row.name);
    }
    return QString();
}
