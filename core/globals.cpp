/*
 * Defines both globals; the pointer starts null, the language as German.
 */
#include "core/globals.h"

TData_RaceFile* Racefile = nullptr;
int LanguageIndex = 0;
