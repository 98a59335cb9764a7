#include "GlimraCLI/CLIModuleLoading.hpp"

#include <filesystem>
#include <sstream>

namespace clitest {

LoadedRun runCLIListingLibraries(const std::vector<std::string>& arguments, CLIOptions options) {
    options.environment["LD_DEBUG"] = "files";
    LoadedRun loaded{runCLI(arguments, options), {}};
    // "  1234:\tfile=libQt6Core.so.6 [0];  needed by ..." and
    // "  1234:\tfile=/…/glimra-cli-ocr.so [0];  dynamically loaded by ..."
    std::istringstream lines(loaded.run.err);
    std::string line;
    while (std::getline(lines, line)) {
        const auto start = line.find("file=");
        if (start == std::string::npos || line.find("generating link map") != std::string::npos) continue;
        const auto end = line.find_first_of(" \t", start);
        const std::string path = line.substr(start + 5, end == std::string::npos ? std::string::npos : end - start - 5);
        loaded.libraries.insert(std::filesystem::path(path).filename().string());
    }
    return loaded;
}

std::vector<std::string> loadedOf(const LoadedRun& loaded, const std::vector<std::string>& prefixes) {
    std::vector<std::string> found;
    for (const auto& library : loaded.libraries)
        for (const auto& prefix : prefixes)
            if (library.rfind(prefix, 0) == 0) found.push_back(library);
    return found;
}

} // namespace clitest
