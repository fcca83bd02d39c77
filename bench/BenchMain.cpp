// Entry of the benchmark program: every *.cpp here registers its own benchmarks.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
