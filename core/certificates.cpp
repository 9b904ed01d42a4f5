#include "core/certificates.h"

#include "core/zrg_nationletters.h"
#include "core/texthelpers.h"

#include <array>

namespace {

struct RmsColumn {
    QString RMSdatatype::*field;
    int start; // 1-based column
    int length;
};

// The RMS layout. The triple-number blocks TriOff and TriIn span the same columns as the three values
// after each of them, and several 8-column fields reach into the first column of the next one.
const RmsColumn kRmsColumns[] = {
    {&RMSdatatype::nat, 1, 3},          {&RMSdatatype::certnr, 4, 6},       {&RMSdatatype::fileID, 10, 8},
    {&RMSdatatype::sailnumb, 18, 12},   {&RMSdatatype::name, 30, 24},       {&RMSdatatype::type_, 54, 18},
    {&RMSdatatype::builder, 72, 18},    {&RMSdatatype::designer, 90, 18},   {&RMSdatatype::yr1999, 108, 5},
    {&RMSdatatype::club, 113, 36},      {&RMSdatatype::owner, 149, 36},     {&RMSdatatype::adrs1, 185, 36},
    {&RMSdatatype::adrs2, 221, 36},     {&RMSdatatype::c_type, 257, 9},     {&RMSdatatype::d, 266, 2},
    {&RMSdatatype::crew, 268, 5},       {&RMSdatatype::dd_mm_yyyy, 273, 11}, {&RMSdatatype::hh_mm_ss, 284, 9},
    {&RMSdatatype::loa, 293, 6},        {&RMSdatatype::imsl, 299, 7},       {&RMSdatatype::draft, 306, 6},
    {&RMSdatatype::bmax, 312, 7},       {&RMSdatatype::dspl, 319, 8},       {&RMSdatatype::index, 327, 6},
    {&RMSdatatype::da, 333, 7},         {&RMSdatatype::gph, 340, 7},        {&RMSdatatype::tmf, 347, 7},
    {&RMSdatatype::ilcga, 354, 7},      {&RMSdatatype::pltO, 361, 7},       {&RMSdatatype::pldO, 368, 7},
    {&RMSdatatype::pltI, 1255, 6},      {&RMSdatatype::pldI, 1261, 6},      {&RMSdatatype::wl, 375, 49},
    {&RMSdatatype::ol, 424, 49},        {&RMSdatatype::cr, 473, 49},        {&RMSdatatype::nsp, 522, 49},
    {&RMSdatatype::oc, 571, 49},        {&RMSdatatype::uangle, 620, 42},    {&RMSdatatype::dangle, 662, 42},
    {&RMSdatatype::up, 704, 49},        {&RMSdatatype::r52, 753, 49},       {&RMSdatatype::r60, 802, 49},
    {&RMSdatatype::r75, 851, 49},       {&RMSdatatype::r90, 900, 49},       {&RMSdatatype::r110, 949, 49},
    {&RMSdatatype::r120, 998, 49},      {&RMSdatatype::r135, 1047, 49},     {&RMSdatatype::r150, 1096, 49},
    {&RMSdatatype::down, 1145, 49},     {&RMSdatatype::TriOff, 1194, 24},   {&RMSdatatype::TriIn, 1218, 23},
    {&RMSdatatype::OTNLOW, 1194, 8},    {&RMSdatatype::OTNMED, 1202, 8},    {&RMSdatatype::OTNHIG, 1210, 8},
    {&RMSdatatype::ITNLOW, 1218, 8},    {&RMSdatatype::ITNMED, 1226, 8},    {&RMSdatatype::ITNHIG, 1234, 8},
    {&RMSdatatype::DHToD, 1241, 7},     {&RMSdatatype::DHToT, 1248, 7},     {&RMSdatatype::tmf_off, 1267, 7},
    {&RMSdatatype::PLT2H, 1274, 7},     {&RMSdatatype::PLD2H, 1281, 6},     {&RMSdatatype::osn, 1287, 7},
    {&RMSdatatype::referenceno, 1294, 12}, {&RMSdatatype::cdl, 1306, 8},    {&RMSdatatype::dsps, 1313, 8},
    {&RMSdatatype::wss, 1321, 8},       {&RMSdatatype::main, 1329, 8},      {&RMSdatatype::genoa, 1337, 8},
    {&RMSdatatype::sys, 1345, 8},       {&RMSdatatype::asym, 1353, 8},      {&RMSdatatype::OTDLOW, 1361, 8},
    {&RMSdatatype::OTDMED, 1368, 8},    {&RMSdatatype::OTDHIG, 1375, 8},    {&RMSdatatype::ITDLOW, 1382, 8},
    {&RMSdatatype::ITDMED, 1389, 8},    {&RMSdatatype::ITDHIG, 1396, 8},    {&RMSdatatype::NS_TOD, 1403, 8},
    {&RMSdatatype::NS_TOT, 1410, 8},    {&RMSdatatype::GNSTOD, 1417, 8},    {&RMSdatatype::GNSTOT, 1424, 8},
    {&RMSdatatype::GDHTOD, 1431, 8},    {&RMSdatatype::GDHTOT, 1438, 8},
};
static_assert(sizeof(kRmsColumns) / sizeof(kRmsColumns[0]) == 83, "an RMS line has 83 fields");

QString IRCdatatype::*const kIrcFields[] = {
    &IRCdatatype::BoatName,   &IRCdatatype::SailNo,       &IRCdatatype::CertNo,     &IRCdatatype::ValidDate,
    &IRCdatatype::CertYear,   &IRCdatatype::TCC,          &IRCdatatype::E,          &IRCdatatype::tccShortHanded,
    &IRCdatatype::TCCNonspi,  &IRCdatatype::Crew,         &IRCdatatype::HullFactor, &IRCdatatype::DLR,
    &IRCdatatype::LOA,        &IRCdatatype::Beam,         &IRCdatatype::Draft,      &IRCdatatype::Headsails,
    &IRCdatatype::SeriesDate, &IRCdatatype::AgeDate,      &IRCdatatype::Racingarea, &IRCdatatype::SSSBaseValue,
    &IRCdatatype::STIX,       &IRCdatatype::AVS,          &IRCdatatype::Category,
};
static_assert(sizeof(kIrcFields) / sizeof(kIrcFields[0]) == 23, "an IRC line has 23 fields");

bool IsNumberChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.';
}

} // namespace

void ParseRMSLine(const QString& Line, RMSdatatype& RMSdata)
{
    const QString line = DosCodePageToAnsi(Line);
    for (const RmsColumn& column : kRmsColumns)
        RMSdata.*column.field = line.mid(column.start - 1, column.length);
}

RmsColumnRange RmsFieldColumns(QString RMSdatatype::*field)
{
    for (const RmsColumn& column : kRmsColumns)
        if (column.field == field)
            return {column.start, column.length};
    return {};
}

QString RMSField(const QString& Line, QString RMSdatatype::*field)
{
    // The code page is translated character by character, so the field's columns translate alone.
    const RmsColumnRange column = RmsFieldColumns(field);
    return column.length == 0 ? QString() : DosCodePageToAnsi(Line.mid(column.start - 1, column.length));
}

namespace {

// Whether a line whose last character that is not a blank stands in a column (1-based) may end there:
// where a value ends. A number stands to the right of its columns, so it ends in its field's last
// column, or in the column before the next field starts (the 8-column fields of 7-column values share
// their eighth with the next). The reference number, the one text beyond the head, stands to the left of
// its columns and may end in any of them.
const std::array<bool, RmsLineLength + 1>& RmsValueEnds()
{
    static const std::array<bool, RmsLineLength + 1> ends = [] {
        std::array<bool, RmsLineLength + 1> e{};
        for (const RmsColumn& column : kRmsColumns) {
            e[size_t(column.start + column.length - 1)] = true;
            if (column.start > 1)
                e[size_t(column.start - 1)] = true;
        }
        // The per-wind blocks hold a number of seven columns for each wind speed.
        for (QString RMSdatatype::*block :
             {&RMSdatatype::wl, &RMSdatatype::ol, &RMSdatatype::cr, &RMSdatatype::nsp, &RMSdatatype::oc,
              &RMSdatatype::uangle, &RMSdatatype::dangle, &RMSdatatype::up, &RMSdatatype::r52, &RMSdatatype::r60,
              &RMSdatatype::r75, &RMSdatatype::r90, &RMSdatatype::r110, &RMSdatatype::r120, &RMSdatatype::r135,
              &RMSdatatype::r150, &RMSdatatype::down}) {
            const RmsColumnRange columns = RmsFieldColumns(block);
            for (int end = columns.start + 6; end < columns.start + columns.length; end += 7)
                e[size_t(end)] = true;
        }
        e[size_t(RmsPublishedWidth)] = true; // the last value's end in the published lines
        const RmsColumnRange text = RmsFieldColumns(&RMSdatatype::referenceno);
        for (int c = text.start; c < text.start + text.length; ++c)
            e[size_t(c)] = true;
        return e;
    }();
    return ends;
}

// The columns of the value a line that ends in `column` (no value's end) is cut in: from the end of the
// value before it to the next value's end.
RmsColumnRange RmsValueAround(qsizetype column)
{
    const std::array<bool, RmsLineLength + 1>& ends = RmsValueEnds();
    qsizetype first = column, last = column;
    while (first > 1 && !ends[size_t(first - 1)])
        --first;
    while (last < RmsLineLength && !ends[size_t(last)])
        ++last;
    return {int(first), int(last - first + 1)};
}

// The last column of `line` that is not a blank; 0 for a line of blanks.
template <typename Unit>
qsizetype LastColumnWithText(const Unit* data, qsizetype size)
{
    while (size > 0 && static_cast<unsigned>(data[size - 1]) <= 0x20)
        --size;
    return size;
}

template <typename Unit>
bool IsCutRmsUnits(const Unit* data, qsizetype size)
{
    const qsizetype last = LastColumnWithText(data, size);
    if (last == 0 || size >= RmsPublishedWidth)
        return false;
    return last < RmsHeadWidth || !RmsValueEnds()[size_t(last)];
}

template <typename Unit>
QString RmsCutUnitsText(int lineNumber, const Unit* data, qsizetype size)
{
    const qsizetype last = LastColumnWithText(data, size);
    if (last < RmsHeadWidth)
        return QStringLiteral("line %1 ends in column %2, before the end of the GPH (column %3), which every "
                              "certificate holds")
            .arg(lineNumber)
            .arg(last)
            .arg(RmsHeadWidth);
    const RmsColumnRange field = RmsValueAround(last);
    return QStringLiteral("line %1 ends in column %2, inside the value of columns %3 to %4")
        .arg(lineNumber)
        .arg(last)
        .arg(field.start)
        .arg(field.start + field.length - 1);
}

} // namespace

bool IsCutRmsLine(QByteArrayView line)
{
    return IsCutRmsUnits(reinterpret_cast<const unsigned char*>(line.data()), line.size());
}

bool IsCutRmsLine(QStringView line)
{
    return IsCutRmsUnits(line.utf16(), line.size());
}

QString RmsCutLineText(int lineNumber, QByteArrayView line)
{
    return RmsCutUnitsText(lineNumber, reinterpret_cast<const unsigned char*>(line.data()), line.size());
}

QString RmsCutLineText(int lineNumber, QStringView line)
{
    return RmsCutUnitsText(lineNumber, line.utf16(), line.size());
}

bool IsRMSHeaderLine(const RMSdatatype& RMSdata)
{
    const auto hasDigit = [](const QString& text) {
        for (const QChar c : text)
            if (c >= u'0' && c <= u'9')
                return true;
        return false;
    };
    // A title line names its columns up to the end of the line, the date and GPH columns included. A
    // real line that ends before them is a short line, whose fields are stored as far as it goes.
    const QString gph = TrimBlanks(RMSdata.gph), date = TrimBlanks(RMSdata.dd_mm_yyyy);
    if (gph.isEmpty() && date.isEmpty()) {
        for (const RmsColumn& column : kRmsColumns)
            if (!TrimBlanks(RMSdata.*column.field).isEmpty())
                return false;
        return true; // nothing at all: no certificate either
    }
    return !hasDigit(gph) && !hasDigit(date);
}

QStringView IrcFieldReader::Next()
{
    const qsizetype n = m_line.size();
    m_fieldFollows = false;
    if (m_pos >= n)
        return {};
    qsizetype first = m_pos;
    while (first < n && m_line[first] == u' ')
        ++first;
    if (first < n && m_line[first] == u'"') {
        // A quoted field only counts as such when its closing quote is there; an unmatched quote is read
        // like any other character, so a stray quote cannot swallow the rest of the line.
        m_unquoted.clear();
        qsizetype i = first + 1;
        bool closed = false;
        while (i < n) {
            if (m_line[i] == u'"') {
                if (i + 1 < n && m_line[i + 1] == u'"') {
                    m_unquoted += u'"';
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            m_unquoted += m_line[i++];
        }
        if (closed) {
            const qsizetype comma = m_line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            m_unquoted += m_line.sliced(i, end - i); // text between the closing quote and the ","
            m_pos = comma < 0 ? n : comma + 1;
            m_fieldFollows = comma >= 0;
            return TrimBlanksView(m_unquoted);
        }
    }
    const qsizetype comma = m_line.indexOf(u',', m_pos);
    const qsizetype end = comma < 0 ? n : comma;
    const QStringView value = TrimBlanksView(m_line.sliced(m_pos, end - m_pos));
    m_pos = comma < 0 ? n : comma + 1;
    m_fieldFollows = comma >= 0;
    return value;
}

int IrcFieldCount(QStringView line)
{
    if (TrimBlanksView(line).isEmpty())
        return 0;
    IrcFieldReader reader(line);
    int count = 0;
    do {
        reader.Next();
        ++count;
    } while (reader.FieldFollows() && count <= IrcLineFieldCount); // more than that is whole enough
    return count;
}

void ParseIRCLine(const QString& Line, IRCdatatype& IRCdata)
{
    IrcFieldReader reader(Line);
    for (QString IRCdatatype::*field : kIrcFields)
        IRCdata.*field = reader.Next().toString();
}

SplitSailNumber SplitCertificateSailNumber(const QString& sailNumber)
{
    const QString code = sailNumber.left(3);
    if (code.size() == 3 && !NationName(code).isEmpty()) {
        QString rest = TrimBlanks(sailNumber.mid(3));
        qsizetype dashes = 0;
        while (dashes < rest.size() && rest[dashes] == u'-')
            ++dashes;
        return {code, rest.mid(dashes)};
    }
    return {QString(), sailNumber};
}

SplitAddress SplitCertificateAddressLine(const QString& line)
{
    qsizetype runStart = -1;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool digit = i < line.size() && line[i] >= u'0' && line[i] <= u'9';
        if (digit) {
            if (runStart < 0)
                runStart = i;
        } else if (runStart >= 0) {
            if (i - runStart >= 4)
                return {line.left(i), TrimBlanks(line.mid(i, 100))};
            runStart = -1;
        }
    }
    return {QString(), line};
}

QString NthCertificateNumber(const QString& field, int n)
{
    int count = 0;
    qsizetype i = 0;
    while (i < field.size()) {
        if (!IsNumberChar(field[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < field.size() && IsNumberChar(field[i]))
            ++i;
        if (++count == n)
            return field.mid(start, i - start);
    }
    return QString();
}
