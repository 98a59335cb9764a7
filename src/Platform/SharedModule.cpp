#include "Platform/SharedModule.hpp"

#include <dlfcn.h>

#include "Platform/Bundle.hpp"

namespace platform {

std::filesystem::path SharedModule::directory() {
    return Bundle::executablePath().parent_path().parent_path() / "lib" / "glimra";
}

std::filesystem::path SharedModule::file(std::string_view fileName) { return directory() / fileName; }

void* SharedModule::symbol(const std::filesystem::path& module, const char* symbolName) {
    // Lazy binding: a run binds only the functions it calls (modules are
    // linked with -z defs, so nothing they name is missing).
    void* handle = ::dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* found = handle ? ::dlsym(handle, symbolName) : nullptr;
    if (!found) {
        const char* reason = ::dlerror();
        throw SharedModuleError(reason ? reason : "no entry point");
    }
    return found;
}

} // namespace platform
