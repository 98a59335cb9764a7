/*
 * Caps glibc's arenas through mallopt, unless the given tunables mention a malloc setting.
 */
#include "Glimra/App/AllocatorSettings.hpp"

#include <malloc.h>

#include <string_view>

bool AllocatorSettings::apply(const char* glibcTunables) {
    if (glibcTunables && std::string_view(glibcTunables).find("glibc.malloc.") != std::string_view::npos) return false;
    return ::mallopt(M_ARENA_MAX, kArenas) == 1;
}
