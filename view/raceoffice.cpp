/*
 * Checks whether a result may go to RaceOffice, builds the heading of the upload file and writes
 * that file. The functions share no state: the checks and the code page question answer with a
 * message, where an empty text means go on, and RaceOfficeSendRefusal includes the rules of
 * RaceOfficeChoiceRefusal. The WriteRaceOfficeFile that takes a path reads the page and hands its
 * bytes to the other one, which goes from folder to write access to writing and stops at the first
 * failure. Its steps go out through `progress`, its outcome through the returned struct.
 */
#include "view/raceoffice.h"

#include "core/ansicodepage.h"
#include "core/errors.h"
#include "core/keynames.h"
#include "core/racefile.h"
#include "core/zrg_tools.h"
#include "core/safefile.h"
#include "gui/supportcontact.h"
#include "view/viewoptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kMsgNurGesamtergebnis = QStringLiteral("Bitte wähle Gesamtergebnisliste für die Übertragung zu %1!");
const QString kMsgEineGruppe =
    QStringLiteral("ACHTUNG: Es kann immer nur eine Wertungsgruppe gewählt werden für die Übertragung zu %1!");
const QString kMsgLoginFehlt = QStringLiteral("Login oder Passwort nicht definiert!");
const QString kMsgKeineEventID = QStringLiteral("Es gibt keine RaceOffice Event ID");
const QString kMsgKeinGesamtergebnis = QStringLiteral("Bitte zuerste eine Gesamtergebnisliste erzeugen!");
const QString kMsgKeineErgebnisdatei = QStringLiteral("Ergebnisdatei existiert nicht! Bitte zuerst Ergebnis erzeugen.");
const QString kMsgKeinServer =
    QStringLiteral("Für %1 ist kein Server eingestellt (\"zrg.ini\", Abschnitt \"RaceOffice\", Schlüssel \"Host\").");
const QString kMsgSchreibfehler = QStringLiteral("Die Ergebnisdatei kann nicht geschrieben werden: %1");
const QString kMsgCodePage = QStringLiteral("%1 kann nicht zu %2 übertragen werden; übertragen wird \"?\" an "
                                            "seiner Stelle. Trotzdem senden?");

QString ContactLine(const QString& head)
{
    return head + QStringLiteral("bitte wende dich mit diesen Zeilen an ") + SupportContact() + u'.';
}

} // namespace

QString RaceOfficeChoiceRefusal(int listType, int entryMode, int tickedGroups)
{
    if (listType != ListGesamtergebnis)
        return kMsgNurGesamtergebnis.arg(RaceOfficeServiceName);
    // With all entries chosen the ticks don't matter: three ticked groups pass there, while two
    // ticked groups in any other mode are refused.
    if (entryMode != ModeAlleMeldungen && tickedGroups > 1)
        return kMsgEineGruppe.arg(RaceOfficeServiceName);
    return QString();
}

QString RaceOfficeSendRefusal(const TRaceOfficeSendInput& input, const TRaceOfficeChoice& choice)
{
    // Trimmed for the test alone, so a password of blanks counts as missing while `input` keeps
    // the text as typed.
    if (input.user.trimmed().isEmpty() || input.password.trimmed().isEmpty())
        return kMsgLoginFehlt;
    if (input.eventID.isEmpty())
        return kMsgKeineEventID;
    if (!input.hasResult)
        return kMsgKeinGesamtergebnis;
    if (input.pageFile.isEmpty() || !QFileInfo::exists(input.pageFile))
        return kMsgKeineErgebnisdatei;
    const QString refusal = RaceOfficeChoiceRefusal(choice.listType, choice.entryMode, choice.tickedGroups);
    if (!refusal.isEmpty())
        return refusal;
    if (input.url.isEmpty())
        return kMsgKeinServer.arg(RaceOfficeServiceName);
    return QString();
}

TRaceOfficeHeader RaceOfficeHeaderFor(TData_RaceFile& racefile, const TRaceOfficeChoice& choice, int starters,
                                      const QDateTime& now)
{
    TRaceOfficeHeader header;
    // Both conditions are needed: a ticked group left over from another mode must not name the
    // heading, and without a ticked group there is no line to take apart.
    if (choice.entryMode == ModeNachWertungsgruppen && !choice.firstGroupLine.isEmpty()) {
        const QString& line = choice.firstGroupLine;
        // "17;Laser" gives the ID "17" for the lookup and "Laser" as the class. Without a
        // semicolon indexOf is -1, and left(-1) and mid(0) both return the whole line.
        header.Sid = racefile.Getkey(line.left(line.indexOf(u';')), kName, 1, 0);
        header.Klasse = line.mid(line.indexOf(u';') + 1);
    } else {
        header.Klasse = QStringLiteral("Alle");
    }
    header.Regatta = racefile.Getkey(kStammdaten, QStringLiteral("regatta"), 0, 0);
    header.Listentyp = choice.listName;
    header.Listenart = choice.listKind;
    header.Streicher = choice.discards;
    header.Jahrgang = racefile.Getkey(kStammdaten, QStringLiteral("Zentral_Vorschoter"), 0, 0);
    header.SumStarter = starters;
    header.DateTime = now;
    header.Rlpunkte = racefile.Getkey(kStammdaten, QStringLiteral("Ranglistenpunkte"), 0, 0);
    return header;
}

QString RaceOfficeCodePageQuestion(const QStringList& headLines)
{
    // Joined into one text so that a single question covers the characters lost from all heading
    // lines.
    const QString lost = CharactersOutsideCodePage(headLines.join(u'\n'));
    if (lost.isEmpty())
        return QString();
    return kMsgCodePage.arg(QuotedCharacterList(lost), RaceOfficeServiceName);
}

TRaceOfficeFile WriteRaceOfficeFile(const QString& folder, const QString& fileName, const QStringList& headLines,
                                    const QString& pageFile, const std::function<void(const QString&)>& progress)
{
    QFile page(pageFile);
    if (!page.open(QIODevice::ReadOnly)) {
        // Returned before any progress line is sent; `error` carries the reason and `fileName`
        // stays empty.
        TRaceOfficeFile result;
        result.error = QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden: %2").arg(pageFile, page.errorString());
        return result;
    }
    return WriteRaceOfficeFile(folder, fileName, headLines, page.readAll(), progress);
}

TRaceOfficeFile WriteRaceOfficeFile(const QString& folder, const QString& fileName, const QStringList& headLines,
                                    const QByteArray& page, const std::function<void(const QString&)>& progress)
{
    TRaceOfficeFile result;
    progress(QStringLiteral("Verzeichnis prüfen: ") + folder);
    if (!QFileInfo(folder).isDir()) {
        // mkpath makes missing parent folders too, so a nested path needs no preparation.
        if (QDir().mkpath(folder)) {
            progress(QStringLiteral("Verzeichnis angelegt: ") + folder);
        } else {
            progress(QStringLiteral("Verzeichnis Problem!: ") + folder);
            progress(ContactLine(QStringLiteral("ABBRUCH1, ")));
            return result;
        }
    }
    progress(QStringLiteral("Verzeichnis prüfen: OK (") + folder + u')');

    const QString file = folder + u'/' + fileName;
    result.fileName = file;
    progress(QStringLiteral("Prüfen ob Schreibrechte vorhanden: (") + file + u')');
    {
        // Asked of the folder and the file, not by opening it: an open for writing would empty it.
        const QFileInfo probe(file);
        // A file that doesn't exist yet is judged by its folder alone. Where the name is taken it
        // must be a plain writable file, so a folder of that name ends the send here.
        if (!QFileInfo(folder).isWritable() || (probe.exists() && (!probe.isFile() || !probe.isWritable()))) {
            // Without write access there is nothing to upload.
            const QString line = QStringLiteral("Keine Schreibrechte vorhanden: (") + file + u')';
            progress(line);
            progress(ContactLine(QStringLiteral("ABBRUCH2, ")));
            result.error = line;
            return result;
        }
    }
    progress(QStringLiteral("Prüfen ob Schreibrechte: OK"));

    progress(QStringLiteral("START  Datei anlegen (") + file + u')');
    try {
        QStringList lines = headLines;
        // toBase64 puts in no line breaks, so the page is exactly one line, the last one, whatever
        // its size.
        lines.append(QString::fromLatin1(page.toBase64()));
        progress(QStringLiteral("START  Datei Umgewandelt (") + file + u')');
        try {
            // Two lines A and B become "A\r\nB\r\n": the last line is ended like the others.
            WriteFileSafely(file, ToAnsi(lines.join(QStringLiteral("\r\n")) + "\r\n"));
        } catch (const EFileWriteError& failure) {
            // Turned into EZrgError so that the handler below is the one place that fills `error`;
            // the file name and the writer's own reason both reach the message.
            throw EZrgError(kMsgSchreibfehler.arg(file) + u'\r' + failure.message());
        }
        // Set after the write, so a failed result has its `fileName` but no lines.
        result.lines = lines;
    } catch (const EZrgError& e) {
        result.error = e.message();
        return result;
    }
    result.written = true;
    return result;
}
