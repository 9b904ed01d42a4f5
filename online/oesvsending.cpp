/*
 * Words the German messages about sending a results file from the arguments alone; no function
 * here touches the file or the server.
 */
#include "online/oesvsending.h"

#include "online/oesvconnector.h"

QString SendWithoutRegattaNumberMessage()
{
    return QStringLiteral("ACHTUNG: Datei enthält keine OeSV Regattanummer!\nDas senden der Datei ist nicht "
                          "möglich!\n(OeSV Regatta in den Stammdaten auswählen)");
}

QString SendFileMissingMessage(const QString& path)
{
    return QStringLiteral("Fehler: xml-Datei (") + path + QStringLiteral(") existiert nicht!");
}

QString SendAnswerMessage(const QString& path, int code, const QString& errorText)
{
    if (code == OeSVDone)
        return QStringLiteral("xml-Datei:\n(") + path + QStringLiteral(") an den OeSV gesendet!\n (Returncode:") +
               QString::number(code) + u')';
    // The comma comes only with a server text: "abc" ends the message as ", abc)", an empty text
    // as ")" right after the code.
    return QStringLiteral("xml-Datei:\n(") + path + QStringLiteral(") wurde vom OeSV nicht angenommen!\n (Returncode:") +
           QString::number(code) + (errorText.isEmpty() ? QString() : QStringLiteral(", ") + errorText) + u')';
}
