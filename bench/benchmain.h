#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <cstring>
#include <functional>
#include <vector>

namespace tavelo::bench {

// A bench program's arguments: "--school=DIR" (else TAVELO_STRESS_HOME, else the build's default)
// names the stress school; "--unordered-payments" asks for the school whose payments are stored
// in no date order (by default beside the other, its folder ending in "-unordered"); the rest is
// for Google Benchmark.
struct BenchArguments
{
    QString school;
    bool paymentsByDate = true;
    std::vector<char *> rest;

    BenchArguments(int argc, char **argv, const QString &defaultSchool)
    {
        QString named = qEnvironmentVariable("TAVELO_STRESS_HOME");
        for (char *arg : std::vector<char *>(argv, argv + argc)) {
            if (std::strncmp(arg, "--school=", 9) == 0)
                named = QString::fromLocal8Bit(arg + 9);
            else if (std::strcmp(arg, "--unordered-payments") == 0)
                paymentsByDate = false;
            else
                rest.push_back(arg);
        }
        school = !named.isEmpty() ? named
            : paymentsByDate      ? defaultSchool
                                  : defaultSchool + QStringLiteral("-unordered");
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
