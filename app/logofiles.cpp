/*
 * Provides the settings keys of the logo places and finds out how large a logo file is, in pixels
 * and in bytes. For the pixel size the whole file is loaded and passed to a parser, which steps
 * from marker to marker through a bounds-checked reader until a frame header gives the measures.
 * The size in bytes comes from the file system without opening the file.
 */
#include "app/logofiles.h"

#include <QFile>
#include <QFileInfo>

const QList<Logos::Place>& Logos::Places()
{
    static const QList<Place> places = {
        {QStringLiteral("Top"), QStringLiteral("oben"), QStringLiteral("BreiteLo"), QStringLiteral("HoeheLo"),
         QStringLiteral("Zoomo")},
        {QStringLiteral("Top (Links)"), QStringLiteral("links"), QStringLiteral("BreiteLol"),
         QStringLiteral("HoeheLol"), QStringLiteral("ZoomOl")},
        {QStringLiteral("Top (Rechts)"), QStringLiteral("rechts"), QStringLiteral("BreiteLor"),
         QStringLiteral("HoeheLor"), QStringLiteral("ZoomOr")},
        {QStringLiteral("Unten"), QStringLiteral("unten"), QStringLiteral("BreiteLu"), QStringLiteral("HoeheLu"),
         QStringLiteral("ZoomU")},
    };
    return places;
}

namespace {

// Reads the data front to back; every read past the end fails instead of returning garbage.
class ByteReader {
public:
    // Only a reference is kept, so the data must outlive the reader.
    explicit ByteReader(const QByteArray& data) : m_data(data) {}
    bool Byte(quint8& value)
    {
        if (m_pos >= m_data.size())
            return false;
        value = quint8(m_data[m_pos++]);
        return true;
    }
    bool WordBE(int& value)
    {
        quint8 high = 0, low = 0;
        if (!Byte(high) || !Byte(low))
            return false;
        // The high byte comes first: 0x02 0x58 gives 600.
        value = high << 8 | low;
        return true;
    }
    bool Skip(qsizetype count)
    {
        // Compared with what is left instead of adding to the position first, so a large count
        // cannot overflow the sum.
        if (count < 0 || count > m_data.size() - m_pos)
            return false;
        m_pos += count;
        return true;
    }

private:
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

} // namespace

bool GetJpegSize(const QByteArray& data, int& Width, int& Height)
{
    ByteReader in(data);
    quint8 b = 0, m = 0;
    if (!in.Byte(b) || b != 0xFF || !in.Byte(m) || m != 0xD8)
        return false;
    if (!in.Byte(b))
        return false;
    // At the top of each round b is the 0xFF that starts a marker and m becomes its code. Any
    // other byte there ends the walk without a size.
    while (b == 0xFF) {
        if (!in.Byte(m))
            return false;
        if (m == 0xFF)
            continue; // a fill byte
        if (m == 0xC0 || m == 0xC1) {
            int h = 0, w = 0;
            // Skips the segment length (2 bytes) and the sample precision (1 byte); the height is
            // stored before the width.
            if (!in.Skip(3) || !in.WordBE(h) || !in.WordBE(w))
                return false;
            Height = h;
            Width = w;
            return true;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7))
            continue; // a code without a segment: the next byte is read as a marker again
        int length = 0;
        // The length counts its own two bytes, so 16 means 14 more to skip. The byte after the
        // segment must again be 0xFF.
        if (!in.WordBE(length) || length < 2 || !in.Skip(length - 2) || !in.Byte(b))
            return false;
    }
    return false;
}

bool GetJpegFileSize(const QString& FileName, int& Width, int& Height)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return GetJpegSize(file.readAll(), Width, Height);
}

QString LogoSizeText(qint64 bytes, bool InKB)
{
    if (!InKB)
        return QString::number(bytes);
    if (bytes < 1000)
        return QStringLiteral("1");
    qint64 kb = bytes / 1000;
    const qint64 rest = bytes % 1000;
    // 2500 gives 2, 2501 gives 3 and 3500 gives 4.
    if (rest > 500 || (rest == 500 && kb % 2 == 1))
        ++kb;
    return QString::number(kb);
}

QString GetLogoFileSize(const QString& FileName, bool InKB)
{
    const QFileInfo info(FileName);
    if (!info.isFile())
        return QString();
    return LogoSizeText(info.size(), InKB);
}
