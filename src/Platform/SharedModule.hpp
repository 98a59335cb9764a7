#pragma once
// Our shared objects loaded with dlopen on first use: they live in lib/glimra/
// beside the install tree's bin/ and hold the code whose libraries a program
// should not load at start (an engine, a filter library). A module is never
// closed: its statics live until the process exits. Any thread.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The loader's reason a module or one of its functions could not be loaded.
class SharedModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SharedModule {
public:
    SharedModule() = delete;

    // <executable>/../lib/glimra, symbolic links of the executable resolved.
    static std::filesystem::path directory();
    // `fileName` in directory().
    static std::filesystem::path file(std::string_view fileName);

    // Loads the module (lazy binding, its symbols kept to itself) and returns
    // one of its exported functions. Throws SharedModuleError with the
    // loader's reason when either is missing.
    static void* symbol(const std::filesystem::path& module, const char* symbolName);
};

} // namespace platform
