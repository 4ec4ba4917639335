/*
 * Measures escaping and unescaping over two sets of 10,000 strings, each beside a plain copy of
 * the same input. The sets and their escaped forms are function-local statics, built on first use
 * and shared by later runs. Every benchmark passes one set and one transform to RunOverValues,
 * which holds the only timed loop. The registered names pair each codec figure with its copy in
 * the ratio report.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "VirtualServer.h"
#include "query/protocol/Escaping.h"
#include "query/protocol/Numbers.h"
#include "query/protocol/Utf8.h"

// Escape and Unescape throughput, value by value as the library calls them, next to a plain
// std::string copy of the same values (the "copy" baseline of each group). Bytes processed are
// the input bytes.
namespace quorin::bench {
namespace {

// The 10,000 nicknames of the generated population: mostly letters, some non-ASCII, some
// blanks, "|", "/", backslashes and TABs.
const std::vector<std::string>& Nicknames() {
    static const std::vector<std::string> names = [] {
        const sim::Population population = sim::GeneratedPopulation(10000);
        std::vector<std::string> out;
        for (const auto& client : population.servers[0].clients) out.push_back(client.nickname);
        return out;
    }();
    return names;
}

// 10,000 values of 24 bytes in which every other byte must be escaped.
const std::vector<std::string>& EscapeHeavy() {
    static const std::vector<std::string> values = [] {
        // A char array without a terminating zero, so sizeof is the number of characters to choose
        // from, 11.
        constexpr char Escaped[] = {'\\', '/', ' ', '|', '\a', '\b', '\f', '\n', '\r', '\t', '\v'};
        std::vector<std::string> out;
        for (std::size_t i = 0; i < 10000; ++i) {
            std::string value;
            for (std::size_t j = 0; j < 12; ++j) {
                // Each round adds a letter and a character to escape, so 12 rounds give 24 bytes.
                // Value 0 starts with "a" and a backslash; value 1 starts with "b" and, at index
                // 7, a newline. In round 11 of value 0 the index wraps from 10 back to 0.
                value += static_cast<char>('a' + (i + j) % 26);
                value += Escaped[(i * 7 + j) % sizeof(Escaped)];
            }
            out.push_back(std::move(value));
        }
        return out;
    }();
    return values;
}

// Prepares the input for the unescape benchmarks, in the same order as the plain values.
std::vector<std::string> EscapedAll(const std::vector<std::string>& values) {
    std::vector<std::string> out;
    for (const auto& value : values) out.push_back(EscapeValue(value));
    return out;
}

std::int64_t TotalBytes(const std::vector<std::string>& values) {
    std::int64_t total = 0;
    for (const auto& value : values) total += static_cast<std::int64_t>(value.size());
    return total;
}

// One iteration is a pass over the whole set. The set is built while the caller evaluates the
// arguments, before the timed loop starts.
template <class Transform>
void RunOverValues(benchmark::State& state, const std::vector<std::string>& values, Transform transform) {
    for (auto _ : state)
        for (const auto& value : values) {
            // A fresh string for each value, so the copy baseline also pays for creating and
            // destroying its result.
            std::string out = transform(value);
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(TotalBytes(values) * state.iterations());
}

// These three share one signature, so RunOverValues is instantiated once and calls each of them in
// the same way.
std::string Copy(const std::string& value) { return value; }
std::string Escape(const std::string& value) { return EscapeValue(value); }
std::string Unescape(const std::string& value) { return UnescapeValue(value); }

void EscapeNicknames_copy(benchmark::State& state) { RunOverValues(state, Nicknames(), Copy); }
void EscapeNicknames(benchmark::State& state) { RunOverValues(state, Nicknames(), Escape); }
void UnescapeNicknames_copy(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the escaping is done once, outside the timed loop.
    static const auto escaped = EscapedAll(Nicknames());
    RunOverValues(state, escaped, Copy);
}
void UnescapeNicknames(benchmark::State& state) {
    static const auto escaped = EscapedAll(Nicknames());
    RunOverValues(state, escaped, Unescape);
}
void EscapeHeavy_copy(benchmark::State& state) { RunOverValues(state, EscapeHeavy(), Copy); }
void EscapeHeavy_escape(benchmark::State& state) { RunOverValues(state, EscapeHeavy(), Escape); }
void UnescapeHeavy_copy(benchmark::State& state) {
    static const auto escaped = EscapedAll(EscapeHeavy());
    // Copies the escaped text, not the plain values, so that baseline and unescaping read the same
    // bytes.
    RunOverValues(state, escaped, Copy);
}
void UnescapeHeavy(benchmark::State& state) {
    static const auto escaped = EscapedAll(EscapeHeavy());
    RunOverValues(state, escaped, Unescape);
}

// The part before the slash must be the same for a codec and its copy, or the report finds no
// baseline and leaves the ratio out.
BENCHMARK(EscapeNicknames_copy)->Name("escape_nicknames/copy");
BENCHMARK(EscapeNicknames)->Name("escape_nicknames/EscapeValue");
BENCHMARK(UnescapeNicknames_copy)->Name("unescape_nicknames/copy");
BENCHMARK(UnescapeNicknames)->Name("unescape_nicknames/UnescapeValue");
BENCHMARK(EscapeHeavy_copy)->Name("escape_heavy/copy");
BENCHMARK(EscapeHeavy_escape)->Name("escape_heavy/EscapeValue");
BENCHMARK(UnescapeHeavy_copy)->Name("unescape_heavy/copy");
BENCHMARK(UnescapeHeavy)->Name("unescape_heavy/UnescapeValue");

}  // namespace
}  // namespace quorin::bench
