#pragma once
// The program's two globals: the one race-file object and the language index (0 German, 1 English).

class TData_RaceFile;

extern TData_RaceFile* Racefile;
extern int LanguageIndex;
