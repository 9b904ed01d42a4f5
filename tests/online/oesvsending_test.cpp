/*
 * Checks the messages shown around sending a results file: the answer by its code, a missing file,
 * and a file without a regatta number.
 */
#include "online/oesvsending.h"

#include "online/oesvconnector.h"

#include <gtest/gtest.h>

TEST(OeSVSending, TheAnswerSaysSentOnlyWhenTheFederationAcceptedTheFile)
{
    // Only OeSVDone says sent, and then an error text is ignored. With another code the text
    // follows the number after a comma, and without a text the comma goes too.
    const struct {
        int code;
        const char* errorText;
        const char* message;
    } cases[] = {
        {OeSVDone, "", "xml-Datei:\n(/r/e.xml) an den OeSV gesendet!\n (Returncode:0)"},
        {OeSVDone, "ignored", "xml-Datei:\n(/r/e.xml) an den OeSV gesendet!\n (Returncode:0)"},
        {3, "", "xml-Datei:\n(/r/e.xml) wurde vom OeSV nicht angenommen!\n (Returncode:3)"},
        {3, "Regatta gesperrt", "xml-Datei:\n(/r/e.xml) wurde vom OeSV nicht angenommen!\n (Returncode:3, Regatta gesperrt)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendAnswerMessage("/r/e.xml", c.code, QString::fromUtf8(c.errorText)), QString::fromUtf8(c.message))
            << c.code << c.errorText;
    EXPECT_EQ(SendFileMissingMessage("/r/e.xml"), "Fehler: xml-Datei (/r/e.xml) existiert nicht!");
    EXPECT_TRUE(SendWithoutRegattaNumberMessage().startsWith(u"ACHTUNG: Datei enthält keine OeSV Regattanummer!"));
}
