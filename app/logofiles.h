#pragma once
// The printout logos' files: their pixel size read from the JPEG header, their size as shown, and the
// four places of "zrg.ini" section "Logos" that the result pages print.

#include <QByteArray>
#include <QList>
#include <QString>

namespace Logos {
inline const QString Section = QStringLiteral("Logos");
struct Place {
    QString caption; // the tab
    QString path, width, height, zoom; // the keys
};
// In tab order: "Top", "Top (Links)", "Top (Rechts)", "Unten".
const QList<Place>& Places();
} // namespace Logos

// The pixel size from the first baseline or extended frame header (C0 or C1) of JPEG data. False, with
// width and height unchanged, when the data is no JPEG, has no such header (a progressive file) or ends
// early; a segment length below 2 ends the walk, so broken data can neither loop nor read past its end.
bool GetJpegSize(const QByteArray& data, int& Width, int& Height);
// The same for a file; false when it cannot be read.
bool GetJpegFileSize(const QString& FileName, int& Width, int& Height);
// The size in bytes as decimal text; in kilobytes "1" below 1000 bytes, else bytes / 1000 rounded with
// halves to the even number. Empty when the file cannot be read.
QString GetLogoFileSize(const QString& FileName, bool InKB);
QString LogoSizeText(qint64 bytes, bool InKB);
