#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tandrel {

// What the command line asks for. Nothing given: the dialogue as it always was.
struct TCommandLine {
    std::optional<std::string> settingsFile;  // --config
    std::optional<std::string> listFile;      // --list
    std::optional<std::int32_t> channelId;    // --channel
    bool dryRun = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program name: long options only, a value either as the next
// argument ("--list FILE") or after "=" ("--list=FILE"). A next argument that starts with "--" is
// not taken as a value (it is the option whose value was forgotten). Raises TUsageError, with the
// reason, for an unknown option, a missing or unusable value, a value given to a switch, an
// option given twice and any argument that is not an option.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The help text, ending in a line break.
std::string UsageText();

}  // namespace tandrel
