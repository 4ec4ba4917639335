// The command line the examples share: up to four positional arguments HOST PORT USER PASSWORD
// (defaults 127.0.0.1, the given port, serveradmin, demo-pass) and options "--name VALUE" with
// positive numbers or texts, each example naming the ones it takes.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

struct ExampleArguments {
    std::string host = "127.0.0.1";
    std::uint16_t port = 10011;
    std::string user = "serveradmin";
    std::string password = "demo-pass";
    std::map<std::string, std::string> options;  // "--name" -> its value, as given

    // The option's value as a positive number, or `fallback` when it was not given.
    template <class Number>
    Number Count(const std::string& name, Number fallback) const {
        auto found = options.find(name);
        if (found == options.end()) return fallback;
        Number value{};
        std::from_chars(found->second.data(), found->second.data() + found->second.size(), value);
        return value;
    }
    // The option's text, or `fallback` when it was not given.
    std::string Text(const std::string& name, const std::string& fallback = "") const {
        auto found = options.find(name);
        return found == options.end() ? fallback : found->second;
    }
};

template <class Number>
bool ParsePositive(const std::string& text, Number& out) {
    const auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && last == text.data() + text.size() && out > 0;
}

// Reads the command line; prints `usage` and returns false when it does not fit. `numbers` are
// the options that take a positive number, `texts` those that take any text.
inline bool ReadExampleArguments(int argc, char** argv, std::uint16_t defaultPort,
                                 const std::vector<std::string>& numbers, const std::vector<std::string>& texts,
                                 const std::string& usage, ExampleArguments& out) {
    out.port = defaultPort;
    std::vector<std::string> positional;
    bool good = true;
    const auto takes = [](const std::vector<std::string>& names, const std::string& name) {
        for (const auto& n : names)
            if (n == name) return true;
        return false;
    };
    for (int i = 1; i < argc && good; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with("--")) {
            std::uint64_t number = 0;
            if (i + 1 < argc && takes(numbers, arg) && ParsePositive(argv[i + 1], number))
                out.options[arg] = argv[++i];
            else if (i + 1 < argc && takes(texts, arg))
                out.options[arg] = argv[++i];
            else
                good = false;
        } else if (positional.size() < 4) {
            positional.push_back(arg);
        } else {
            good = false;
        }
    }
    if (positional.size() > 1) good = good && ParsePositive(positional[1], out.port);
    if (!good) {
        std::cerr << "usage: " << usage << '\n';
        return false;
    }
    if (positional.size() > 0) out.host = positional[0];
    if (positional.size() > 2) out.user = positional[2];
    if (positional.size() > 3) out.password = positional[3];
    return true;
}
