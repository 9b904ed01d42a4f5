#pragma once
// The flag picture of a nation in the lists: "Flaggen/«Nation».jpg" in the program folder when there is
// one, else the transparent picture "Flaggen/transparent.gif" where that is installed. The flag pictures
// are not shipped with the program: without either picture the cell stays empty, not a broken picture.

#include <QString>

// The picture's path relative to the program folder (`programPath` ends with "/"), empty when neither
// picture is there. Only a nation code of letters names a file: an imported nation is data and must
// never lead out of the flag folder.
QString FlagPictureSource(const QString& programPath, const QString& nation);
