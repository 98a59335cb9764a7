/*
 * Keeps the renderings in one list, created on first use so that registrations during static
 * initialization can append in any order.
 */
#include "GalleryRegistry.hpp"

namespace gallery {

std::vector<Rendering>& registry() {
    static std::vector<Rendering> renderings;
    return renderings;
}

Registration::Registration(const std::string& view, std::vector<std::pair<std::string, SceneFactory>> states) {
    for (auto& [state, make] : states) registry().push_back(Rendering{view, state, std::move(make)});
}

} // namespace gallery
