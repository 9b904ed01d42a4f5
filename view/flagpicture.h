#pragma once
// The flag picture of a nation in the lists: "Flaggen/«Nation».jpg" in the program folder when there is
// one, else the transparent picture.

#include <QString>

// The picture's path relative to the program folder (`programPath` ends with "/"). Only a nation code of
// letters names a file: an imported nation is data and must never lead out of the flag folder.
QString FlagPictureSource(const QString& programPath, const QString& nation);
