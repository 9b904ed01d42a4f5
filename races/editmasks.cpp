/*
 * Translates a form's input mask into Qt's notation, character by character. The text is first
 * split at the semicolons into the mask and its options; the blank character, if there is one, is
 * added again at the end. For example, "99/99/0000;1;_" becomes "00.00.9999;_" with the default
 * separators.
 */
#include "races/editmasks.h"

#include <QStringList>

namespace {

// Every character Qt's input masks give a meaning of their own.
bool IsQtMaskCharacter(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#><!\\;[]{}");
    return special.contains(c);
}

QString QtLiteral(QChar c)
{
    return IsQtMaskCharacter(c) ? QStringLiteral("\\") + c : QString(c);
}

} // namespace

QString FormMaskToQtMask(const QString& formMask, QChar dateSeparator, QChar timeSeparator)
{
    // "mask;saveLiterals;blank": the blank character is the last field when there are three.
    const QStringList fields = formMask.split(u';');
    const QString mask = fields.first();
    QString blank;
    // With two fields the second can be the blank or the save flag: "00:00;_" gives the blank "_",
    // while "00:00;1" gives none, as a digit is taken for the flag.
    if (fields.size() >= 3)
        blank = fields.at(2);
    else if (fields.size() == 2 && fields.at(1).size() == 1 && !fields.at(1).at(0).isDigit())
        blank = fields.at(1);

    QString result;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case u'0': result += u'9'; break;
        case u'9': result += u'0'; break;
        case u'#': result += u'#'; break;
        case u'L': result += u'A'; break;
        case u'l': result += u'a'; break;
        case u'A': result += u'N'; break;
        case u'a': result += u'n'; break;
        case u'C': result += u'X'; break;
        case u'c': result += u'x'; break;
        case u'>': result += u'>'; break;
        case u'<':
            // "<>" switches case conversion off again.
            if (i + 1 < mask.size() && mask.at(i + 1) == u'>') {
                result += u'!';
                ++i;
            } else {
                result += u'<';
            }
            break;
        case u'!': break;
        case u'/': result += QtLiteral(dateSeparator); break;
        case u':': result += QtLiteral(timeSeparator); break;
        case u'\\':
            // The index moves past the escaped character, so it is not read as a placeholder in
            // the next round. A backslash at the very end adds nothing.
            if (i + 1 < mask.size())
                result += QtLiteral(mask.at(++i));
            break;
        default: result += QtLiteral(c); break;
        }
    }
    if (!blank.isEmpty())
        result += u';' + blank.left(1);
    return result;
}
