// The kit's foundation widgets in the gallery.

#include "GalleryRegistry.hpp"
#include "VeskKitUI/Foundation/VeskVersionBadge.hpp"

namespace {

// The first state expects the version with a "v" in front. The second passes true as well and
// expects the build in brackets: 1.1.8 and 110 give "v1.1.8 (110)".
const gallery::Registration versionBadge(
    "VeskVersionBadge",
    {
        {"tag",
         [](VeskLanguage) {
             return gallery::Scene{std::make_unique<VeskVersionBadge>(VeskAppVersion{"1.1.8", "110"}), {"v1.1.8"}};
         }},
        {"withBuild",
         [](VeskLanguage) {
             return gallery::Scene{std::make_unique<VeskVersionBadge>(VeskAppVersion{"1.1.8", "110"}, true),
                                   {"v1.1.8 (110)"}};
         }},
    });

} // namespace
