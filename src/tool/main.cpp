#include <iostream>
#include <string_view>

#include "../query/transport/Platform.h"
#include "Dialogue.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "tandrel " << QUORIN_VERSION << "\n";
        return 0;
    }
    return tandrel::RunDialogue(std::cin, std::cout, quorin::platform::ExecutableDirectory());
}
