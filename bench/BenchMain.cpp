#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

// Runs the benchmarks and prints, after the usual table, each figure as a ratio to its baseline:
// a benchmark named "<group>/<variant>" is compared with "<group>/raw" of the same group.
namespace {

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            std::string name = run.benchmark_name();
            if (const auto suffix = name.find("/real_time"); suffix != std::string::npos) name.erase(suffix);
            seconds_[name] = run.GetAdjustedRealTime() * TimeUnitSeconds(run.time_unit);
        }
    }
    void PrintRatios() const {
        std::printf("\nRatios (time of the raw socket client / time of the variant; 1.0 = the physical limit):\n");
        for (const auto& [name, seconds] : seconds_) {
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            const std::string group = name.substr(0, slash);
            const std::string variant = name.substr(slash + 1);
            const auto raw = seconds_.find(group + "/raw");
            if (variant == "raw" || raw == seconds_.end()) continue;
            std::printf("  %-40s %6.2f  (%.3f ms vs %.3f ms raw)\n", name.c_str(), raw->second / seconds,
                        seconds * 1e3, raw->second * 1e3);
        }
    }

private:
    static double TimeUnitSeconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond: return 1e-9;
            case benchmark::kMicrosecond: return 1e-6;
            case benchmark::kMillisecond: return 1e-3;
            default: return 1.0;
        }
    }
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
