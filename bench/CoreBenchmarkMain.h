#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The body of main() for benchmarks of the model and the scanner: background work delivers
// its results through the event loop, which needs an application object, but nothing paints.
inline int runCoreBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
