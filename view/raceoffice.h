#pragma once
// Sending the overall result to RaceOffice: which choice may be sent, what must be there before a send,
// the file's heading from the regatta and the chosen group, and the file itself (its folder, the write
// test, the page in Base64). Plain rules beside the results window, which holds the panel and the
// transfer; the file's lines come from online/raceofficeresult.h.

#include "online/raceofficeresult.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TData_RaceFile;

// What the results window's controls say about the list to send.
struct TRaceOfficeChoice {
    int listType = -1;
    int entryMode = -1;
    int tickedGroups = 0;
    QString firstGroupLine; // "ID;Name" of the first ticked group, empty without one
    QString listName;       // the list's name as chosen for its heading
    QString listKind;       // the ticked list type's caption
    int discards = 0;
};

// Only the overall result goes, and of one group at most. Empty when the choice may be sent, else the
// message that says why not.
QString RaceOfficeChoiceRefusal(int listType, int entryMode, int tickedGroups);

// What a send needs besides the choice.
struct TRaceOfficeSendInput {
    QString user;
    QString password;
    QString eventID;
    bool hasResult = false; // an overall result was generated
    QString pageFile;       // the page generated last
    QString url;            // the service's address, empty when no server is set
};

// The first missing piece of a send, in the order the officer supplies them; empty when all is there.
QString RaceOfficeSendRefusal(const TRaceOfficeSendInput& input, const TRaceOfficeChoice& choice);

// The heading of the file: by scoring groups with a ticked group it names that group (its RaceOffice
// ID, element 1 of its "Name"), otherwise "Alle".
TRaceOfficeHeader RaceOfficeHeaderFor(TData_RaceFile& racefile, const TRaceOfficeChoice& choice, int starters,
                                      const QDateTime& now);

// The file written for the upload.
struct TRaceOfficeFile {
    bool written = false;
    QString fileName;
    QStringList lines; // the heading, then the page in Base64
    QString error;     // what the officer is told in a message box; empty where the progress lines tell it
};

// The question put before the file is written when `headLines` hold characters the code page of the
// file, which the service reads, cannot hold ("Łódź" would arrive as "?ód?"); empty when they hold none.
QString RaceOfficeCodePageQuestion(const QStringList& headLines);

// Writes `headLines` and the page `pageFile` in Base64 to `fileName` in `folder`, creating the folder
// and testing the write access first; every step is told through `progress`. A failure leaves no file
// half written.
TRaceOfficeFile WriteRaceOfficeFile(const QString& folder, const QString& fileName, const QStringList& headLines,
                                    const QString& pageFile, const std::function<void(const QString&)>& progress);
// The same with the page's bytes as the window generated them.
TRaceOfficeFile WriteRaceOfficeFile(const QString& folder, const QString& fileName, const QStringList& headLines,
                                    const QByteArray& page, const std::function<void(const QString&)>& progress);
