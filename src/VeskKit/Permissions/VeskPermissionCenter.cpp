/*
 * Answers permission questions without keeping state between calls. The input and capture checks
 * ask the current display session, while the disk-access check opens known paths and judges by how
 * they fail. The folder functions compare text only: each path first goes through
 * normalizedPath(), then below() and inside() test it by whole components. The skip test takes the
 * disk-access answer as a parameter and does not probe for itself.
 */
#include "VeskKit/Permissions/VeskPermissionCenter.hpp"

#include <array>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/DisplaySession.hpp"
#include "Platform/Text.hpp"
#include "Platform/XdgPaths.hpp"

namespace {

// Folders below the home Library whose contents the other platform's privacy
// system guards, in the order they are tested.
constexpr std::array<std::string_view, 20> kTrapLibrarySubpaths{
    "Accounts",
    "Application Support/AddressBook",
    "Application Support/CallHistoryDB",
    "Application Support/MobileSync",
    "Application Support/com.apple.TCC",
    "Biome",
    "Calendars",
    "CloudStorage",
    "Contacts",
    "Containers",
    "Cookies",
    "Group Containers",
    "HomeKit",
    "Mail",
    "Messages",
    "Mobile Documents",
    "PersonalizationPortrait",
    "Reminders",
    "Safari",
    "Suggestions",
};

constexpr const char* kSystemPrivacyDatabase = "/Library/Application Support/com.apple.TCC/TCC.db";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
// The size test comes first: for a shorter text the subtraction would wrap around and substr would
// throw.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
// Strictly below `folder`; everything but "/" itself is below "/".
bool below(const std::string& path, const std::string& folder) {
    // Appending "/" to the root would give "//", which no normalized path starts with.
    if (folder == "/") return path != "/";
    // The added slash keeps "/home/ann/Documents2" from counting as below "/home/ann/Documents".
    return startsWith(path, folder + "/");
}
bool inside(const std::string& path, const std::string& folder) { return path == folder || below(path, folder); }

// Only `refused` counts against access; `absent` leaves the question open.
enum class ProbeResult { opened, refused, absent };

ProbeResult probe(const std::string& path, int extraFlags) {
    // Non-blocking: a FIFO or device planted at a probed path must not stall.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags);
    if (fd < 0) {
        // Tested before lstat: a parent folder that may not be searched makes lstat fail as well,
        // and the path would then pass for absent.
        if (errno == EACCES || errno == EPERM) return ProbeResult::refused;
        // Something is there that does not open as asked (a dangling link, a
        // file where a folder belongs): it refuses too.
        struct stat st {};
        // lstat does not follow links, so a dangling link still counts as something there.
        return ::lstat(path.c_str(), &st) == 0 ? ProbeResult::refused : ProbeResult::absent;
    }
    ::close(fd);
    return ProbeResult::opened;
}

} // namespace

// The tilde is expanded first, since absolute() would take "~" for a name in the working
// directory. Normalizing is textual, so symbolic links stay unresolved: "/home/ann/x/../Desktop/"
// becomes "/home/ann/Desktop". The size test keeps "/" itself. A failing absolute() throws
// filesystem_error.
std::string VeskPermissionCenter::normalizedPath(std::string_view path) {
    std::string text = std::filesystem::absolute(platform::XdgPaths::expandTilde(path)).lexically_normal().string();
    while (text.size() >= 2 && text.back() == '/') text.pop_back();
    return platform::text::nfc(text);
}

// The prompt flag is ignored; the answer is the same either way.
bool VeskPermissionCenter::isAccessibilityGranted(bool) {
    return platform::DisplaySession::current().canMonitorInput();
}

bool VeskPermissionCenter::isScreenRecordingGranted() { return platform::DisplaySession::current().canCapture(); }

bool VeskPermissionCenter::isFullDiskAccessGranted(const std::string& homeDirectory, bool includeSystemTCCProbe) {
    const std::string home = normalizedPath(homeDirectory);
    std::vector<std::string> files;
    if (includeSystemTCCProbe) files.emplace_back(kSystemPrivacyDatabase);
    files.push_back(home + "/Library/Safari/Bookmarks.plist");
    files.push_back(home + "/Library/Messages/chat.db");
    // Linux guards none of these paths behind a grant, so access counts as
    // granted unless a guarded path exists and refuses to open.
    bool refused = false;
    // Remembers any refusal across the probes while reporting only success to its caller.
    auto opens = [&refused](const std::string& path, int flags) {
        const ProbeResult result = probe(path, flags);
        refused = refused || result == ProbeResult::refused;
        return result == ProbeResult::opened;
    };
    // One path that opens settles it, even after an earlier refusal.
    for (const auto& file : files)
        if (opens(file, 0)) return true;
    // O_DIRECTORY makes a plain file at either place fail to open, which probe() reports as
    // refused.
    if (opens(home + "/Library/Mail", O_DIRECTORY) || opens(home + "/.Trash", O_DIRECTORY)) return true;
    // With every path absent this is true; with one refused and the others absent it is false.
    return !refused;
}

VeskCodeSignatureStatus VeskPermissionCenter::codeSignatureStatus(const std::filesystem::path& url) {
    std::error_code error;
    // The error_code overload does not throw; a failed lookup gives false and so `unknown`.
    return std::filesystem::exists(url, error) ? VeskCodeSignatureStatus::unsignedCode()
                                               : VeskCodeSignatureStatus::unknown();
}

VeskCodeSignatureStatus VeskPermissionCenter::classifyCodeRequirement(std::string_view requirement) {
    const std::string trimmed = platform::text::trimmed(requirement);
    if (trimmed.empty()) return VeskCodeSignatureStatus::unknown();
    // Matching uses the lower-cased copy, while the status keeps the trimmed text with its
    // capitals.
    const std::string lower = platform::text::toLower(trimmed);
    // Certificate anchors are tried before "cdhash", so a requirement that mentions both is
    // classed as stable.
    for (std::string_view anchor : {"certificate root", "certificate leaf", "anchor apple"})
        if (contains(lower, anchor)) return VeskCodeSignatureStatus::stableCertificate(trimmed);
    if (contains(lower, "cdhash")) return VeskCodeSignatureStatus::adHocCDHash(trimmed);
    return VeskCodeSignatureStatus::unknown();
}

// The first match wins, so the order matters: a ".photoslibrary" bundle on the Desktop is
// photosLibrary, not desktop. Bundle suffixes match in any letter case, the home folders only as
// spelled. This function does not return the two volume categories.
std::optional<VeskProtectedFolderCategory>
VeskPermissionCenter::classifyProtectedFolder(const std::string& path, const std::string& homeDirectory) {
    const std::string p = normalizedPath(path);
    const std::string lower = platform::text::toLower(p);
    const std::string home = normalizedPath(homeDirectory);

    if (endsWith(lower, ".photoslibrary") || contains(lower, ".photoslibrary/"))
        return VeskProtectedFolderCategory::photosLibrary;
    for (std::string_view suffix : {".musiclibrary", ".tvlibrary"})
        if (endsWith(lower, suffix) || contains(lower, std::string(suffix) + "/"))
            return VeskProtectedFolderCategory::mediaLibrary;
    if (inside(p, home + "/Desktop")) return VeskProtectedFolderCategory::desktop;
    if (inside(p, home + "/Documents")) return VeskProtectedFolderCategory::documents;
    if (inside(p, home + "/Downloads")) return VeskProtectedFolderCategory::downloads;
    // Library itself and its unlisted folders get no category: "Library/Mail/V10" is
    // libraryAppData, "Library/Fonts" is nullopt.
    if (inside(p, home + "/Library"))
        for (std::string_view trap : kTrapLibrarySubpaths)
            if (inside(p, home + "/Library/" + std::string(trap))) return VeskProtectedFolderCategory::libraryAppData;
    return std::nullopt;
}

// Decides for one folder of a walk that starts at explicitRootPath. Most tests match the guarded
// folder itself and not what lies below it, so the caller must not descend into a skipped folder.
bool VeskPermissionCenter::shouldSkipSubdirectoryToAvoidTCCPrompts(const std::string& path,
                                                                   const std::string& explicitRootPath,
                                                                   bool hasFullDiskAccess,
                                                                   const std::string& homeDirectory) {
    if (hasFullDiskAccess) return false;
    const std::string p = normalizedPath(path);
    const std::string root = normalizedPath(explicitRootPath);
    const std::string home = normalizedPath(homeDirectory);
    const std::string library = home + "/Library";

    // A root the caller named is entered even when it is guarded; this has to precede the suffix
    // and folder tests.
    if (p == root) return false;
    // Ancestors of the root must stay open, or the walk could not reach it.
    if (below(root, p)) return false;
    const std::string lower = platform::text::toLower(p);
    for (std::string_view suffix : {".photoslibrary", ".musiclibrary", ".tvlibrary"})
        if (endsWith(lower, suffix)) return true;
    // A walk from outside skips Library as a whole; one rooted in Library goes on to the finer
    // test below.
    if (!inside(root, library) && p == library) return true;
    // Applies when the root is the home folder or above it: from "/home/ann",
    // "/home/ann/Documents" is skipped.
    if (inside(home, root))
        for (std::string_view folder : {"/Desktop", "/Documents", "/Downloads", "/.Trash"})
            if (p == home + std::string(folder)) return true;
    // For a root of "/home/ann/Library", this skips "Library/Mail" but lets "Library/Fonts"
    // through.
    if (inside(p, library)) {
        for (std::string_view trap : kTrapLibrarySubpaths) {
            const std::string guarded = library + "/" + std::string(trap);
            if (p == guarded && !inside(root, guarded)) return true;
        }
    }
    return false;
}

void VeskPermissionCenter::openSystemSettings(VeskSystemPermissionKind) {}
