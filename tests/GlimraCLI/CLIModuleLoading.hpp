#pragma once
// Which shared objects a run of the tool loads, read from the dynamic loader's
// own account (LD_DEBUG=files on standard error).

#include <set>
#include <string>
#include <vector>

#include "GlimraCLI/CLIProcess.hpp"

namespace clitest {

struct LoadedRun {
    CLIRun run;
    std::set<std::string> libraries; // file names: "libQt6Core.so.6", "glimra-cli-ocr.so"
};

LoadedRun runCLIListingLibraries(const std::vector<std::string>& arguments, CLIOptions options = {});

// The engine libraries a light command must not load, as file-name prefixes.
inline const std::vector<std::string> kEngineLibraries{
    "libtesseract", "liblept",       "libavcodec", "libavformat", "libavutil", "libavdevice", "libavfilter",
    "libswscale",   "libswresample", "libopencv",  "libheif",     "libraw",    "libZXing"};

// The loaded libraries whose names start with one of the prefixes.
std::vector<std::string> loadedOf(const LoadedRun& loaded, const std::vector<std::string>& prefixes);

} // namespace clitest
