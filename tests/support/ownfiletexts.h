#pragma once
// Texts every file the program writes and reads back itself must give back as they were written: letters
// of the race file's code page only, letters whose bytes in the code page pair up as UTF-8 ("ß–" is 0xDF
// 0x96, "Ã¤" 0xC3 0xA4), and letters beyond the code page.

#include <QString>
#include <vector>

struct TOwnFileText {
    const char* name;
    QString text;
    bool staysInCodePage; // the file holds it in the code page, byte for byte; else in UTF-8 with its mark
};

inline const std::vector<TOwnFileText>& OwnFileTexts()
{
    static const std::vector<TOwnFileText> texts = {
        {"letters of the code page", QStringLiteral("Segelclub München € Ærø"), true},
        {"no pair of UTF-8", QStringLiteral("Ãx ßa àé"), true},
        {"a pair of UTF-8 (ß–)", QStringLiteral("Segelclub Groß–Glienicke"), false},
        {"a pair of UTF-8 (Ã¤)", QStringLiteral("Ã¤rger"), false},
        {"pairs of UTF-8 (Ã©)", QStringLiteral("Cup Ã©tÃ©"), false},
        {"letters beyond the code page", QStringLiteral("Łódź Čapek ćwierć Жуков"), false},
    };
    return texts;
}
