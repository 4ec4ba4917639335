#include <iostream>

#include "Dialogue.h"
#include "Platform.h"

int main() { return tandrel::RunDialogue(std::cin, std::cout, quorin::platform::ExecutableDirectory()); }
