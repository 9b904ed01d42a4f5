#pragma once
// The user's decimal separator, read once from the system locale. Tests set it to run the locale cases
// under "," and ".".

#include <QChar>

QChar LocaleDecimalSeparator();
void SetLocaleDecimalSeparator(QChar separator);
