#include "core/memoryreuse.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the text and line records of a large race file, an import's rows) come from the
    // heap and are reused when freed; up to 64 MB free at the heap's top stay with the program.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
