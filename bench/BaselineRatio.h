#pragma once

// Shared by the benchmark programs: runs every benchmark, then prints for each pair
// "ours / baseline" the ratio of their real times per iteration, measured in this run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace OstrelBench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                times[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration, or a negative value when the benchmark did not run.
    double Seconds(const std::string& name) const {
        const auto it = times.find(name);
        return it == times.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> times;
};

struct Pair {
    std::string ours;
    std::string baseline;
    double target;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<Pair>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Pair& pair : pairs) {
        const double ours = reporter.Seconds(pair.ours);
        const double base = reporter.Seconds(pair.baseline);
        if (ours < 0 || base <= 0) continue;
        std::printf("ratio %s / %s = %.2f (target <= %.2f): %s\n", pair.ours.c_str(), pair.baseline.c_str(),
                    ours / base, pair.target, ours / base <= pair.target ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace OstrelBench
