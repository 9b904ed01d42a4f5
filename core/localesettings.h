#pragma once
// The user's decimal and digit-group separators, read once from the system locale. Tests set them to
// run the locale cases under "," and "." whatever the machine's own locale is.

#include <QChar>

QChar LocaleDecimalSeparator();
void SetLocaleDecimalSeparator(QChar separator);

// The system locale's digit-group separator: "." in German, a narrow no-break space (U+202F) in French.
QChar LocaleGroupSeparator();
void SetLocaleGroupSeparator(QChar separator);
