#pragma once
// The privacy grants the suite's applications ask about. On Linux none of them
// has a settings page of its own, so no kind carries a settings link.

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class VeskSystemPermissionKind {
    accessibility,
    screenRecording,
    systemAudio,
    fullDiskAccess,
    filesAndFolders,
    automation,
    camera,
    microphone,
    localNetwork,
};

inline constexpr std::array<VeskSystemPermissionKind, 9> kAllVeskSystemPermissionKinds{
    VeskSystemPermissionKind::accessibility,   VeskSystemPermissionKind::screenRecording,
    VeskSystemPermissionKind::systemAudio,     VeskSystemPermissionKind::fullDiskAccess,
    VeskSystemPermissionKind::filesAndFolders, VeskSystemPermissionKind::automation,
    VeskSystemPermissionKind::camera,          VeskSystemPermissionKind::microphone,
    VeskSystemPermissionKind::localNetwork,
};

namespace vesk {

// The raw value, which is also the kind's id: the case name.
std::string_view rawValue(VeskSystemPermissionKind kind);
std::optional<VeskSystemPermissionKind> veskSystemPermissionKind(std::string_view raw);
// Nothing on Linux: there is no settings page to link to.
std::optional<std::string> settingsURL(VeskSystemPermissionKind kind);

} // namespace vesk
