#include "GlimraCLI/CLIModuleLoading.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/TestEnvironment.hpp"

namespace clitest {

LoadedRun runCLIListingLibraries(const std::vector<std::string>& arguments, CLIOptions options) {
    // The loader writes to files of its own: the tool keeps standard error
    // quiet while a command runs, and modules load then.
    testsupport::TempDir listing;
    options.environment["LD_DEBUG"] = "files";
    options.environment["LD_DEBUG_OUTPUT"] = (listing / "ld").string();
    LoadedRun loaded{runCLI(arguments, options), {}};
    for (const auto& file : std::filesystem::directory_iterator(listing.path())) {
        std::ifstream in(file.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        // Only the tool's own listing, not that of a helper it started.
        if (text.find("/glimra-cli [0]") == std::string::npos) continue;
        // "  1234:\tfile=libQt6Core.so.6 [0];  needed by ..." and
        // "  1234:\tfile=/…/glimra-cli-ocr.so [0];  dynamically loaded by ..."
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const auto start = line.find("file=");
            if (start == std::string::npos || line.find("generating link map") != std::string::npos) continue;
            const auto end = line.find_first_of(" \t", start);
            const std::string path =
                line.substr(start + 5, end == std::string::npos ? std::string::npos : end - start - 5);
            loaded.libraries.insert(std::filesystem::path(path).filename().string());
        }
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
