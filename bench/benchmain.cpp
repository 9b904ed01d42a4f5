// The benchmarks' entry point: the program's own memory settings, then every benchmark.

#include "core/memoryreuse.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
