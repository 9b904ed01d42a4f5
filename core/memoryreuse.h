#pragma once
// How the program asks the C library to treat freed memory.

// By default the C library maps every block above a size it adapts afresh and gives the top of the heap
// back to the system as soon as it is free, so each import or opening of a large race file faults its pages
// in again (in a 20,000-row import that was more time than the import's own work). Called once at start.
void KeepFreedMemoryForReuse();
