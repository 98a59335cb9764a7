/*
 * Answers each settings-link request with nullopt, whatever kind is passed.
 */
#include "VeskKit/Permissions/VeskSystemPermissionKind.hpp"

namespace vesk {

std::optional<std::string> settingsURL(VeskSystemPermissionKind) { return std::nullopt; }

} // namespace vesk
