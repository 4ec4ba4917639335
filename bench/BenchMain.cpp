#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "BenchServers.h"
#include "PeakMemory.h"

// Runs the benchmarks and prints, after the usual table, each figure as a ratio to its baseline:
// a benchmark named "<group>/<variant>" is compared with "<group>/raw" (the raw socket client)
// or "<group>/copy" (a plain copy of the same bytes) of the same group. Peak memory figures are
// printed as multiples of the reply's size, rates of items (notification rows) per second as such.
// A variant "<group>/<form>-value" or "<group>/<form>-rows" is also compared with "<group>/<form>"
// (the value-returning form of a call, and the walk of its Rows(), with its filling form).
namespace {

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions the median of each figure counts, otherwise its only run. Figures of
    // benchmarks that run on the wall clock (sockets, threads) use real time, the others the
    // CPU time, which a busy machine disturbs less.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string& name = run.run_name.function_name;
            if (const auto peak = run.counters.find("peak_x_reply"); peak != run.counters.end()) {
                memory_[name] = {run.counters.at("first_MB"), run.counters.at("repeated_MB"),
                                 run.counters.at("first_x_reply"), peak->second, run.counters.at("reply_MB")};
                continue;
            }
            const bool realTime = run.run_name.time_type == "real_time" || run.run_name.time_type == "manual_time";
            TFigure& figure = figures_[name];
            figure.seconds =
                (realTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) * TimeUnitSeconds(run.time_unit);
            if (const auto rate = run.counters.find("bytes_per_second"); rate != run.counters.end())
                figure.megabytesPerSecond = rate->second / 1e6;
            if (const auto rate = run.counters.find("items_per_second"); rate != run.counters.end())
                figure.itemsPerSecond = rate->second;
            if (const auto paired = run.counters.find("paired_s"); paired != run.counters.end())
                figure.pairedSeconds = paired->second;
        }
    }

    void PrintRatios() const {
        std::printf("\nPlacement: %s\n", quorin::bench::Placement().c_str());
        std::printf(
            "\nRatios (baseline time / variant time; 1.0 = as fast as the raw socket client or a plain copy):\n");
        for (const auto& [name, figure] : figures_) {
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            const std::string group = name.substr(0, slash);
            const std::string variant = name.substr(slash + 1);
            if (variant == "raw" || variant == "copy") continue;
            auto baseline = figures_.find(group + "/raw");
            if (baseline == figures_.end()) baseline = figures_.find(group + "/copy");
            if (baseline == figures_.end()) continue;
            const double ratio = baseline->second.seconds / figure.seconds;
            std::printf("  %-34s %6.2f  = %5.2fx the time  (%.4g ms vs %.4g ms %s)", name.c_str(), ratio, 1.0 / ratio,
                        figure.seconds * 1e3, baseline->second.seconds * 1e3,
                        baseline->first.substr(slash + 1).c_str());
            if (figure.megabytesPerSecond > 0)
                std::printf("  %.0f MB/s vs %.0f MB/s", figure.megabytesPerSecond, baseline->second.megabytesPerSecond);
            if (figure.itemsPerSecond > 0)
                std::printf("  %.3g/s vs %.3g/s", figure.itemsPerSecond, baseline->second.itemsPerSecond);
            std::printf("\n");
        }
        bool formsHeaded = false;
        for (const auto& [name, figure] : figures_) {
            const auto slash = name.find('/');
            const auto dash = name.rfind('-');
            if (slash == std::string::npos || dash == std::string::npos || dash < slash) continue;
            if (const std::string form = name.substr(dash + 1); form != "value" && form != "rows") continue;
            const std::string formName = name.substr(0, dash);
            const auto form = figures_.find(formName);
            const double formSeconds =
                figure.pairedSeconds > 0 ? figure.pairedSeconds : (form == figures_.end() ? 0 : form->second.seconds);
            if (formSeconds <= 0) continue;
            if (!formsHeaded)
                std::printf(
                    "\nForms against the form they are named after (1.0 = the same time; \"paired\": timed in turns "
                    "with it, in the same iterations):\n");
            formsHeaded = true;
            std::printf("  %-34s %6.2f  (%.4g ms vs %.4g ms %s%s)\n", name.c_str(), formSeconds / figure.seconds,
                        figure.seconds * 1e3, formSeconds * 1e3, formName.substr(slash + 1).c_str(),
                        figure.pairedSeconds > 0 ? ", paired" : "");
        }
        if (memory_.empty()) return;
        std::printf("\nPeak memory above the baseline, as a multiple of the reply's size:\n");
        for (const auto& [name, m] : memory_)
            std::printf(
                "  %-34s first fetch %5.1f MB = %4.2fx, over three fetches %5.1f MB = %4.2fx  (reply %.2f MB)\n",
                name.c_str(), m.firstMB, m.firstTimes, m.repeatedMB, m.repeatedTimes, m.replyMB);
    }

private:
    struct TFigure {
        double seconds = 0;
        double megabytesPerSecond = 0;
        double itemsPerSecond = 0;
        double pairedSeconds = 0;  // the form it is named after, timed in the same iterations
    };
    struct TMemory {
        double firstMB, repeatedMB, firstTimes, repeatedTimes, replyMB;
    };

    static double TimeUnitSeconds(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-9;
            case benchmark::kMicrosecond:
                return 1e-6;
            case benchmark::kMillisecond:
                return 1e-3;
            default:
                return 1.0;
        }
    }
    std::map<std::string, TFigure> figures_;
    std::map<std::string, TMemory> memory_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--memory-probe")
        return quorin::bench::RunMemoryProbe(argv[2], static_cast<std::uint16_t>(std::atoi(argv[3])));
    if (argc == 2 && std::string(argv[1]) == "--serve") return quorin::bench::ServePrepared();
    quorin::bench::TakeServerArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
