/*
 * Only a count of exactly 1 takes the singular, so 0 gives "0 lines".
 */
#include "VeskKit/Localization/VeskCount.hpp"

namespace vesk {

std::string englishCount(std::size_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

} // namespace vesk
