#pragma once
// Stateless permission helpers: which grants the session gives, how the
// program is signed, and which folders a folder walk should not enter
// because another platform's privacy system guards them. Any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/EnumTable.hpp"
#include "VeskKit/Permissions/VeskCodeSignatureStatus.hpp"
#include "VeskKit/Permissions/VeskSystemPermissionKind.hpp"

enum class VeskProtectedFolderCategory {
    desktop,
    documents,
    downloads,
    removableVolume,
    networkVolume,
    libraryAppData,
    photosLibrary,
    mediaLibrary,
};

template <> struct platform::RawValueTable<VeskProtectedFolderCategory> {
    static constexpr platform::EnumRawValues<VeskProtectedFolderCategory, 8> table{{{
        {VeskProtectedFolderCategory::desktop, "desktop"},
        {VeskProtectedFolderCategory::documents, "documents"},
        {VeskProtectedFolderCategory::downloads, "downloads"},
        {VeskProtectedFolderCategory::removableVolume, "removableVolume"},
        {VeskProtectedFolderCategory::networkVolume, "networkVolume"},
        {VeskProtectedFolderCategory::libraryAppData, "libraryAppData"},
        {VeskProtectedFolderCategory::photosLibrary, "photosLibrary"},
        {VeskProtectedFolderCategory::mediaLibrary, "mediaLibrary"},
    }}};
};

class VeskPermissionCenter {
public:
    VeskPermissionCenter() = delete;

    // Nothing on Linux asks for these grants: each answers whether the display
    // session lets the facility work (input monitors for accessibility,
    // capture for screen recording). Never prompts.
    static bool isAccessibilityGranted(bool prompt);
    static bool isScreenRecordingGranted();

    // Opens the guarded files a full-disk-access grant would unlock; true when
    // one opens, or when none of them exists to refuse (nothing is guarded on
    // Linux). Opens never block (a FIFO planted there cannot hang it).
    static bool isFullDiskAccessGranted(const std::string& homeDirectory, bool includeSystemTCCProbe);

    // `unsignedCode` for an existing file (builds are not signed), `unknown`
    // for a path with nothing there.
    static VeskCodeSignatureStatus codeSignatureStatus(const std::filesystem::path& url);
    static VeskCodeSignatureStatus classifyCodeRequirement(std::string_view requirement);

    static std::optional<VeskProtectedFolderCategory> classifyProtectedFolder(const std::string& path,
                                                                              const std::string& homeDirectory);
    static bool shouldSkipSubdirectoryToAvoidTCCPrompts(const std::string& path, const std::string& explicitRootPath,
                                                        bool hasFullDiskAccess, const std::string& homeDirectory);

    // No kind has a settings page on Linux: opens nothing.
    static void openSystemSettings(VeskSystemPermissionKind kind);

    // "~" and "~user" expanded, absolute, "." and ".." resolved, no trailing
    // slash, NFC.
    static std::string normalizedPath(std::string_view path);
};
