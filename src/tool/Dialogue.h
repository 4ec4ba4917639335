#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace tandrel {

// Runs the tool once: reads "tandrel.ini" and "Tandrel.txt" from `directory`, connects, logs in,
// selects the virtual server, renames itself when asked to, asks for the target channel and
// moves the listed users there. Returns the exit code: 0 after "Done", 1 after an error.
int RunDialogue(std::istream& in, std::ostream& out, const std::string& directory);

}  // namespace tandrel
