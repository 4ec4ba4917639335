#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <unordered_set>
#include <vector>

#include "VirtualServer.h"
#include "tool/NicknameList.h"

// The tool's matching: the 10,000 online clients of the generated population against a list of
// 10,000 names, half of them online under another letter case, half not online at all. Each
// run builds the list and asks it about every online client, as the tool does. The "raw"
// baseline does the same with exact matching in a plain hash set, without case folding.
namespace quorin::bench {
namespace {

struct TMatchInput {
    std::vector<std::string> online;
    std::vector<std::string> listed;
};

const TMatchInput& Input() {
    static const TMatchInput input = [] {
        const sim::Population population = sim::GeneratedPopulation(10000);
        TMatchInput out;
        for (const auto& client : population.servers[0].clients) out.online.push_back(client.nickname);
        for (std::size_t i = 0; i < out.online.size(); ++i) {
            std::string name = out.online[i];
            if (i % 2 == 0) {
                for (char& c : name)
                    if (std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(c ^ 0x20);
            } else {
                name += " (away)";
            }
            out.listed.push_back(std::move(name));
        }
        return out;
    }();
    return input;
}

void Matching_raw(benchmark::State& state) {
    const TMatchInput& input = Input();
    for (auto _ : state) {
        const std::unordered_set<std::string> listed(input.listed.begin(), input.listed.end());
        std::size_t found = 0;
        for (const auto& name : input.online) found += listed.contains(name);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(input.online.size()) * state.iterations());
}

void Matching_list(benchmark::State& state) {
    const TMatchInput& input = Input();
    std::size_t found = 0;
    for (auto _ : state) {
        const tandrel::TNicknameList listed(input.listed);
        found = 0;
        for (const auto& name : input.online) found += listed.Contains(name);
        benchmark::DoNotOptimize(found);
    }
    if (found != input.online.size() / 2) state.SkipWithError("the list did not find every listed client");
    state.SetItemsProcessed(static_cast<std::int64_t>(input.online.size()) * state.iterations());
}

BENCHMARK(Matching_raw)->Name("matching/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(Matching_list)->Name("matching/TNicknameList")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorin::bench
