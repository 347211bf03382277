#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <vector>

namespace tavelo::bench {

// A bench program's arguments: "--school=DIR" (else TAVELO_STRESS_HOME, else the build's default)
// names the stress school; the rest is for Google Benchmark.
struct BenchArguments
{
    QString school;
    std::vector<char *> rest;

    BenchArguments(int argc, char **argv, const QString &defaultSchool)
        : school(qEnvironmentVariable("TAVELO_STRESS_HOME", defaultSchool))
    {
        for (char *arg : std::vector<char *>(argv, argv + argc)) {
            if (std::strncmp(arg, "--school=", 9) == 0)
                school = QString::fromLocal8Bit(arg + 9);
            else
                rest.push_back(arg);
        }
    }
};

// Hands the other arguments to Google Benchmark, registers what `registerAll` adds and runs it
// all; the program's exit status.
inline int runBenchmarks(BenchArguments &args, const std::function<void()> &registerAll = {})
{
    int count = int(args.rest.size());
    benchmark::Initialize(&count, args.rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.rest.data()))
        return 1;
    if (registerAll)
        registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tavelo::bench
