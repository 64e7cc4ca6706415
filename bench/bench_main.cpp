// The one main of the benchmark binary; each bench/*.cpp only registers its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
