// glimra-cli: the command-line companion. Only the version answer exists so far.

#include <iostream>
#include <string>

#include "Platform/Bundle.hpp"

int main(int argc, char** argv) {
    const std::string version =
        platform::Bundle::main().infoString("CFBundleShortVersionString").value_or("1.1.8");
    if (argc > 1) {
        const std::string first = argv[1];
        if (first == "--version" || first == "-v" || first == "version") {
            std::cout << "glimra-cli " << version << "\n";
            return 0;
        }
        std::cerr << "error: Unknown command '" << first << "'. Run 'glimra-cli --help'.\n";
        return 1;
    }
    std::cout << "glimra-cli v" << version << "\n";
    return 0;
}
