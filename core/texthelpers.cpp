#include "core/texthelpers.h"

int TrimmedStrToIntDef(const QString& text, int def)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return def;
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    return ok ? value : def;
}

QString TrimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}
