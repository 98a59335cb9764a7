#include "VeskKit/Permissions/VeskSystemPermissionKind.hpp"

#include <utility>

namespace {

constexpr std::pair<VeskSystemPermissionKind, std::string_view> kRawValues[] = {
    {VeskSystemPermissionKind::accessibility, "accessibility"},
    {VeskSystemPermissionKind::screenRecording, "screenRecording"},
    {VeskSystemPermissionKind::systemAudio, "systemAudio"},
    {VeskSystemPermissionKind::fullDiskAccess, "fullDiskAccess"},
    {VeskSystemPermissionKind::filesAndFolders, "filesAndFolders"},
    {VeskSystemPermissionKind::automation, "automation"},
    {VeskSystemPermissionKind::camera, "camera"},
    {VeskSystemPermissionKind::microphone, "microphone"},
    {VeskSystemPermissionKind::localNetwork, "localNetwork"},
};

} // namespace

namespace vesk {

std::string_view rawValue(VeskSystemPermissionKind kind) {
    for (const auto& [value, raw] : kRawValues)
        if (value == kind) return raw;
    return {};
}

std::optional<VeskSystemPermissionKind> veskSystemPermissionKind(std::string_view raw) {
    for (const auto& [value, text] : kRawValues)
        if (text == raw) return value;
    return std::nullopt;
}

std::optional<std::string> settingsURL(VeskSystemPermissionKind) { return std::nullopt; }

} // namespace vesk
