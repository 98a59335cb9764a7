/*
 * Applies allocator settings from the environment before the launcher takes over the process.
 */
#include <cstdlib>

#include "Glimra/App/AllocatorSettings.hpp"
#include "Glimra/App/GlimraAppLauncher.hpp"

int main(int argc, char** argv) {
    AllocatorSettings::apply(std::getenv("GLIBC_TUNABLES"));
    return GlimraAppLauncher::main(argc, argv);
}
