/*
 * Hands out a constant text, worded to stand inside a sentence.
 */
#include "gui/supportcontact.h"

QString SupportContact()
{
    return QStringLiteral("the support of Ostrel Regatta Scoring");
}
