#pragma once

#include "platform/HeapTuning.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// The page faults the calling thread has taken so far: a fault on fresh memory costs
// microseconds, more under a hypervisor, and pictures written whole touch hundreds of pages.
inline long threadFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The body of main() for benchmarks that paint or decode images: Qt's GUI types need an
// application object, and no display is needed for that. Benchmarks of widgets pass
// QApplication as the application type.
template <typename Application = QGuiApplication>
inline int runGuiBenchmarks(int argc, char **argv, benchmark::BenchmarkReporter *reporter = nullptr)
{
    // The allocator takes and gives back memory as the program has it do: a picture written
    // into fresh memory pays a fault for each page.
    HeapTuning::apply();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}
