#pragma once

// Shared by the benchmark programs: runs every benchmark, then prints for each pair
// "ours / baseline" the ratio of their real times per iteration, measured in this run. With
// --benchmark_repetitions=N the program runs every benchmark once per round, N rounds, so that
// each figure and its baseline are measured seconds apart (this machine's host switches
// between two speeds for seconds at a time: repetitions run back to back would set a fast
// baseline against a slow figure). The ratio of each round is taken and min/median/max
// printed; the verdict goes by the median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace OstrelBench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                // The adjusted time is in the run's unit; the multiplier is that unit's per second.
                times[run.benchmark_name()].push_back(run.GetAdjustedRealTime() /
                                                      benchmark::GetTimeUnitMultiplier(run.time_unit));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Seconds per iteration of each round; empty when the benchmark did not run.
    std::vector<double> Seconds(const std::string& name) const {
        const auto it = times.find(name);
        return it == times.end() ? std::vector<double>{} : it->second;
    }

private:
    std::map<std::string, std::vector<double>> times;
};

struct Pair {
    std::string ours;
    std::string baseline;
    double target;
};

// Ratios of the rounds, sorted.
inline std::vector<double> Ratios(const std::vector<double>& ours, const std::vector<double>& base) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < base.size(); ++i) {
        if (base[i] > 0) ratios.push_back(ours[i] / base[i]);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios;
}

inline double Median(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Prints "ratio ours / baseline = median (min min, max max; target <= t): met|MISSED".
inline void PrintRatio(const Pair& pair, const std::vector<double>& ours, const std::vector<double>& base) {
    const std::vector<double> ratios = Ratios(ours, base);
    if (ratios.empty()) return;
    const double median = Median(ratios);
    std::vector<double> sortedOurs = ours, sortedBase = base;
    std::sort(sortedOurs.begin(), sortedOurs.end());
    std::sort(sortedBase.begin(), sortedBase.end());
    // The times beside the ratio: for tiny figures a cycle or two of noise decides the ratio.
    std::printf("ratio %s / %s = %.2f (min %.2f, max %.2f of %zu; target <= %.2f): %s [median %.4g ns vs %.4g ns]\n",
                pair.ours.c_str(), pair.baseline.c_str(), median, ratios.front(), ratios.back(), ratios.size(),
                pair.target, median <= pair.target ? "met" : "MISSED", Median(sortedOurs) * 1e9,
                Median(sortedBase) * 1e9);
}

// Takes --benchmark_repetitions=N out of the arguments: answers N, or 1 without it.
inline int TakeRounds(int& argc, char** argv) {
    static constexpr const char* flag = "--benchmark_repetitions=";
    int rounds = 1;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + std::strlen(flag)));
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

inline int RunWithRatios(int argc, char** argv, const std::vector<Pair>& pairs) {
    const int rounds = TakeRounds(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    for (int round = 1; round <= rounds; ++round) {
        if (rounds > 1) std::printf("round %d of %d\n", round, rounds);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    for (const Pair& pair : pairs) PrintRatio(pair, reporter.Seconds(pair.ours), reporter.Seconds(pair.baseline));
    benchmark::Shutdown();
    return 0;
}

}  // namespace OstrelBench
