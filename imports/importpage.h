#pragma once
// The import window's pages an opener can ask for; the entry list names them without the window.

enum class TImportPage : int { First, Text, Portal, RaceFiles };
