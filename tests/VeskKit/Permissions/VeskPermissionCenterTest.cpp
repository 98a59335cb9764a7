/*
 * Checks how permission questions are answered from plain text, from paths and from what can
 * really be opened. The signature, folder and walk tests run tables through static functions, most
 * with a made-up home passed in, so they give the same result for whoever runs them. The disk
 * access tests build throwaway home folders and put files, links or a FIFO where guarded items
 * belong, because that answer comes from opening those paths. The last test covers the names of
 * the permission kinds.
 */
#include "VeskKit/Permissions/VeskPermissionCenter.hpp"

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Bundle.hpp"
#include "Platform/XdgPaths.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;
using Category = VeskProtectedFolderCategory;

namespace {

// Handed in as the home folder, so the path tables do not depend on the account running the test.
const std::string H = "/home/ana";

TEST(VeskPermissionCenter, ClassifiesRequirementTexts) {
    struct Case {
        const char* text;
        VeskCodeSignatureStatus expected;
    };
    // A certificate or anchor clause outranks a cdhash: the first text holds both and is still
    // stable. Keywords match in any letter case, but the text kept in the status has its own case
    // and loses only the white space around it. A text with neither clause, such as a lone
    // identifier, is unknown, as is a blank one.
    const Case cases[] = {
        {"anchor apple generic and cdhash H\"ab\"",
         VeskCodeSignatureStatus::stableCertificate("anchor apple generic and cdhash H\"ab\"")},
        {"  identifier x and Certificate Leaf = H\"01\"\n",
         VeskCodeSignatureStatus::stableCertificate("identifier x and Certificate Leaf = H\"01\"")},
        {"CERTIFICATE ROOT = H\"02\"", VeskCodeSignatureStatus::stableCertificate("CERTIFICATE ROOT = H\"02\"")},
        {"cdhash H\"12\"", VeskCodeSignatureStatus::adHocCDHash("cdhash H\"12\"")},
        {" \n\t ", VeskCodeSignatureStatus::unknown()},
        {"identifier glimra", VeskCodeSignatureStatus::unknown()},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskPermissionCenter::classifyCodeRequirement(c.text), c.expected) << c.text;

    // Stability follows from the kind of status, not from its text: the same "r" gives both
    // answers.
    EXPECT_TRUE(VeskCodeSignatureStatus::stableCertificate("r").isStableForTCC());
    EXPECT_FALSE(VeskCodeSignatureStatus::adHocCDHash("r").isStableForTCC());
    EXPECT_EQ(VeskCodeSignatureStatus::adHocCDHash("cdhash H\"1\"").requirementSummary(), "cdhash H\"1\"");
    EXPECT_EQ(VeskCodeSignatureStatus::unsignedCode().requirementSummary(), "unsigned");
    EXPECT_EQ(VeskCodeSignatureStatus::unknown().requirementSummary(), "unknown");
}

TEST(VeskPermissionCenter, OurBuildReportsUnsigned) {
    // The running test's own file exists but carries no signature, which is a different answer
    // from a path that cannot be examined.
    EXPECT_EQ(VeskPermissionCenter::codeSignatureStatus(platform::Bundle::executablePath()),
              VeskCodeSignatureStatus::unsignedCode());
    EXPECT_EQ(VeskPermissionCenter::codeSignatureStatus("/nonexistent/Glimra"), VeskCodeSignatureStatus::unknown());
}

TEST(VeskPermissionCenter, ClassifiesProtectedFolders) {
    struct Case {
        std::string path;
        std::optional<Category> expected;
    };
    // Library packages are recognised by their suffix on any path component, in any letter case
    // and outside the home too. Home folders need whole components in exact case, so "DesktopOld"
    // and "desktop" do not count. Dot-dot steps are resolved first, which turns
    // "/Documents/../Desktop" into the desktop. The last row holds the home path further down, and
    // that is not under the home.
    const Case cases[] = {
        {H, std::nullopt},
        {"/opt/data", std::nullopt},
        {"/Volumes/Photos.photoslibrary", Category::photosLibrary},
        {"/x/Old.PhotosLibrary/originals", Category::photosLibrary},
        {"/x/Music.musiclibrary", Category::mediaLibrary},
        {"/x/TV.tvlibrary/a", Category::mediaLibrary},
        {H + "/Desktop", Category::desktop},
        {H + "/Desktop/shots/", Category::desktop},
        {H + "/Documents/../Desktop", Category::desktop},
        {H + "/DesktopOld", std::nullopt},
        {H + "/desktop", std::nullopt},
        {H + "/Documents/a", Category::documents},
        {H + "/Downloads", Category::downloads},
        {H + "/Library/Preferences", std::nullopt},
        {H + "/Library/Safari/", Category::libraryAppData},
        {H + "/Library/Application Support/AddressBook/x", Category::libraryAppData},
        {H + "/Library/Application Support/Foo", std::nullopt},
        {"/other" + H + "/Desktop", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskPermissionCenter::classifyProtectedFolder(c.path, H), c.expected) << c.path;

    // A bare "~" stands for the real home, so that one is passed in here instead of the made-up
    // one.
    const std::string home = platform::XdgPaths::home().string();
    EXPECT_EQ(VeskPermissionCenter::classifyProtectedFolder("~/Library/Containers/com.x", home),
              Category::libraryAppData);

    // "~user" means that user's home folder, as in the bookmark store.
    const passwd* me = ::getpwuid(::geteuid());
    // An account can lack a passwd entry, for instance under an arbitrary user id in a container,
    // and the lines below read through this pointer.
    ASSERT_NE(me, nullptr);
    const std::string mine = std::string("~") + me->pw_name;
    EXPECT_EQ(VeskPermissionCenter::normalizedPath(mine + "/Documents/"), std::string(me->pw_dir) + "/Documents");
    EXPECT_EQ(VeskPermissionCenter::classifyProtectedFolder(mine + "/Downloads/x", me->pw_dir), Category::downloads);
    // A name with no account has no folder to expand to, so the path falls under no category.
    EXPECT_EQ(VeskPermissionCenter::classifyProtectedFolder("~no-such-user-here/Downloads", me->pw_dir), std::nullopt);
}

TEST(VeskPermissionCenter, PrunesGuardedFoldersFromWalks) {
    struct Case {
        std::string path, root;
        bool fullDiskAccess, skip;
    };
    // Full disk access turns pruning off altogether. Without it a guarded folder is skipped only
    // when the walk comes down to it from above: starting at Mail, or inside Library, means that
    // folder was chosen. Mail/V10 is not skipped itself, since a walk from the home is already cut
    // at Library. Desktop is not below Projects, so that row skips nothing, and slashes at the end
    // of either path make no difference.
    const Case cases[] = {
        {H + "/Library", H, true, false},
        {H + "/Library/Mail", H + "/Library/Mail", false, false},
        {H + "/Library", H + "/Library/Mail", false, false},
        {"/data/x.photoslibrary", "/data", false, true},
        {H + "/Library", H, false, true},
        {H + "/Library/Mail", H, false, true},
        {H + "/Library/Mail", H + "/Library", false, true},
        {H + "/Library/Mail/V10", H, false, false},
        {H + "/Library/Preferences", H, false, false},
        {H + "/Desktop", H, false, true},
        {H + "/Desktop", "/", false, true},
        {H + "/.Trash", "/home", false, true},
        {H + "/Desktop", H + "/Projects", false, false},
        {H + "/Downloads/", H + "/", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VeskPermissionCenter::shouldSkipSubdirectoryToAvoidTCCPrompts(c.path, c.root, c.fullDiskAccess, H),
                  c.skip)
            << c.path << " from " << c.root;
}

TEST(VeskPermissionCenter, DiskAccessProbeOpensGuardedFilesWithoutBlocking) {
    testsupport::TempDir home;
    // Nothing guarded exists, so nothing can refuse: a plain Linux home.
    EXPECT_TRUE(VeskPermissionCenter::isFullDiskAccessGranted(home.path(), false));

    // A FIFO with no writer: a blocking open would wait forever.
    fs::create_directories(home / "Library/Safari");
    ASSERT_EQ(::mkfifo((home / "Library/Safari/Bookmarks.plist").c_str(), 0600), 0);
    // Detached, so a probe that hangs fails this test instead of hanging it.
    auto done = std::make_shared<std::promise<bool>>();
    auto probe = done->get_future();
    // The thread may outlive this test's locals once the wait below gives up, so it shares
    // ownership of the promise and has its own copy of the path.
    std::thread([done, path = home.path().string()] {
        done->set_value(VeskPermissionCenter::isFullDiskAccessGranted(path, true));
    }).detach();
    // This has to be an assertion that returns: get() on a future that is not ready would wait
    // without limit.
    ASSERT_EQ(probe.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the probe blocked on a FIFO";
    // A read-only open that does not block succeeds on a FIFO even without a writer, so the
    // guarded file counts as opened.
    EXPECT_TRUE(probe.get());

    testsupport::TempDir other;
    fs::create_directories(other / "Library/Mail");
    EXPECT_TRUE(VeskPermissionCenter::isFullDiskAccessGranted(other.path(), false));
}

// Guarded paths that are there but do not open as asked: a file where the
// mail folder belongs and dangling links. No mode bits, so root sees it too.
TEST(VeskPermissionCenter, DiskAccessProbeReportsAGuardedPathThatRefuses) {
    testsupport::TempDir home;
    fs::create_directories(home / "Library/Messages");
    std::ofstream(home / "Library/Mail") << "not a folder";
    // The target is never created, so opening through the link fails although the name is there.
    // That differs from the empty home above, where no name exists and access is granted.
    fs::create_symlink(home / "gone", home / "Library/Messages/chat.db");
    fs::create_symlink(home / "gone", home / ".Trash");
    EXPECT_FALSE(VeskPermissionCenter::isFullDiskAccessGranted(home.path(), false));

    // Once one guarded folder opens, access is granted.
    fs::remove(home / ".Trash");
    fs::create_directories(home / ".Trash");
    // The mail file and the chat link still refuse here, so one success outweighs them.
    EXPECT_TRUE(VeskPermissionCenter::isFullDiskAccessGranted(home.path(), false));
}

TEST(VeskSystemPermissionKind, RawValuesRoundTripAndNoKindLinksAnywhere) {
    for (auto kind : platform::allCases<VeskSystemPermissionKind>()) {
        EXPECT_EQ(platform::enumFromRawValue<VeskSystemPermissionKind>(platform::rawValue(kind)), kind)
            << platform::rawValue(kind);
        EXPECT_EQ(vesk::settingsURL(kind), std::nullopt) << platform::rawValue(kind);
    }
    EXPECT_EQ(platform::rawValue(VeskSystemPermissionKind::screenRecording), "screenRecording");
    // Raw values match in exact case only.
    EXPECT_EQ(platform::enumFromRawValue<VeskSystemPermissionKind>("ScreenRecording"), std::nullopt);
}

} // namespace
