#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace tandrel {

struct TRunOptions {
    std::string settingsFile;
    bool settingsFileNamed = false;  // named by the user: a missing file is an error, not the defaults
    std::string listFile;
    std::optional<std::int32_t> channelId;  // given: no prompt, the input is not read
    bool dryRun = false;                    // everything but the move; names who would move
    bool verbose = false;                   // names who moved and counts the listed names
};

// Runs the tool once: reads the settings and the list, connects, logs in, selects the virtual
// server, renames itself when asked to, asks for the target channel (unless given) and moves the
// listed users there. The dialogue goes to `out`; findings about the settings file to `err`.
// Text that came from the server or a file is shown through ConsoleText.
// Returns the exit code: 0 after "Done", 1 after an error.
int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err, const TRunOptions& options);

}  // namespace tandrel
