#pragma once
// The privacy grants the suite's applications ask about. On Linux none of them
// has a settings page of its own, so no kind carries a settings link.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"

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

// The raw value, which is also the kind's id: the case name.
template <> struct platform::RawValueTable<VeskSystemPermissionKind> {
    static constexpr platform::EnumRawValues<VeskSystemPermissionKind, 9> table{{{
        {VeskSystemPermissionKind::accessibility, "accessibility"},
        {VeskSystemPermissionKind::screenRecording, "screenRecording"},
        {VeskSystemPermissionKind::systemAudio, "systemAudio"},
        {VeskSystemPermissionKind::fullDiskAccess, "fullDiskAccess"},
        {VeskSystemPermissionKind::filesAndFolders, "filesAndFolders"},
        {VeskSystemPermissionKind::automation, "automation"},
        {VeskSystemPermissionKind::camera, "camera"},
        {VeskSystemPermissionKind::microphone, "microphone"},
        {VeskSystemPermissionKind::localNetwork, "localNetwork"},
    }}};
};

namespace vesk {

// Nothing on Linux: there is no settings page to link to.
std::optional<std::string> settingsURL(VeskSystemPermissionKind kind);

} // namespace vesk
