/*
 * Turns the command line into run options and hands them, with the three standard streams, to the
 * dialogue, whose result becomes the exit code. Bad usage, help and version end the program before
 * any option is built.
 */
#include <iostream>
#include <string>
#include <vector>

#include "../query/transport/Platform.h"
#include "CommandLine.h"
#include "Dialogue.h"
#include "ToolErrors.h"

namespace {

constexpr int kUsageError = 2;

tandrel::TRunOptions RunOptions(const tandrel::TCommandLine& commandLine) {
    const std::string beside = quorin::platform::ExecutableDirectory();
    tandrel::TRunOptions options;
    // A path from the command line is used as given; only the default is placed in the
    // executable's directory.
    options.settingsFile = commandLine.settingsFile.value_or(beside + "tandrel.ini");
    // Kept because the path alone no longer shows whether the user chose it or the default filled
    // it in.
    options.settingsFileNamed = commandLine.settingsFile.has_value();
    options.listFile = commandLine.listFile.value_or(beside + "Tandrel.txt");
    options.channelId = commandLine.channelId;
    options.dryRun = commandLine.dryRun;
    options.verbose = commandLine.verbose;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    tandrel::TCommandLine commandLine;
    try {
        commandLine = tandrel::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const tandrel::TUsageError& e) {
        std::cerr << "tandrel: " << e.what() << "\n\n" << tandrel::UsageText() << std::flush;
        return kUsageError;
    }
    // Tested before the version, so help wins when both are set.
    if (commandLine.help) {
        std::cout << tandrel::UsageText() << std::flush;
        return 0;
    }
    if (commandLine.version) {
        std::cout << "tandrel " << QUORIN_VERSION << "\n" << std::flush;
        return 0;
    }
    return tandrel::RunDialogue(std::cin, std::cout, std::cerr, RunOptions(commandLine));
}
