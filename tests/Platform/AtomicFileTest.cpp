/*
 * Writes, reads and sets aside files in temporary folders and then looks at the disk: the content,
 * the permission bits, the kind of file and the number of names in the folder, which would give
 * away a temporary file left behind. Later tests plant obstacles first, such as pipes, sockets,
 * loops of links and links or files of another user, and expect a refusal that names the cause.
 * The tests that hand files to another user need root and skip those cases without it. One test
 * swaps a folder for a link while writes are running.
 */
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "support/FolderSwap.hpp"
#include "support/PlantedFiles.hpp"
#include "support/TestEnvironment.hpp"

using platform::AtomicFile;

// Neither parent folder exists yet, so the first write has to make both; the second one replaces a
// file that is already there.
TEST(AtomicFile, ReplacesWholeFilesAndCreatesParents) {
    testsupport::TempDir dir;
    const auto path = dir / "a" / "b" / "file.json";
    AtomicFile::write(path, "first");
    AtomicFile::write(path, "second");
    EXPECT_EQ(AtomicFile::read(path), "second");
    // No temporary files are left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

TEST(AtomicFile, AppliesTheRequestedMode) {
    testsupport::TempDir dir;
    AtomicFile::write(dir / "secret", "x", {.mode = 0600});
    struct stat st {};
    ASSERT_EQ(::stat((dir / "secret").c_str(), &st), 0);
    // The mask keeps the nine permission bits and drops the file type, which st_mode holds as
    // well.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailureLeavesTheTargetAndNoTemporaryFile) {
    testsupport::TempDir dir;
    // A non-empty folder in the way makes the final rename fail.
    std::filesystem::create_directories(dir / "target" / "inside");
    EXPECT_THROW(AtomicFile::write(dir / "target", "new"), platform::FileError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "target" / "inside"));
    // Only the obstacle itself may be in the folder, so the bytes prepared for the write have been
    // removed again.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, ExclusiveCreateNeverOverwrites) {
    testsupport::TempDir dir;
    EXPECT_TRUE(AtomicFile::createExclusive(dir / "shot.png", "one"));
    // A name already taken is an ordinary answer, false, and not an exception.
    EXPECT_FALSE(AtomicFile::createExclusive(dir / "shot.png", "two"));
    EXPECT_EQ(AtomicFile::read(dir / "shot.png"), "one");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "link.png");
    // The link leads nowhere, so a check that follows links would call the name free. The link
    // itself takes up the name, and the create must stop there and not make the file it points to.
    EXPECT_FALSE(AtomicFile::createExclusive(dir / "link.png", "three")) << "a dangling link's target was made";
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));
    EXPECT_TRUE(AtomicFile::createExclusive(dir / "private.png", "four", 0600));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "private.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the finished files are there: no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(AtomicFile, KeepsUnreadableFilesAsideWithoutReplacingEarlierCopies) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    constexpr int kRounds = 8;
    // The first copy has no number and later ones count from 1, so eight rounds give the names
    // from "prefs.json.corrupt" to "prefs.json.corrupt.7".
    const auto keptName = [](int copy) {
        return copy == 0 ? std::string("prefs.json.corrupt") : "prefs.json.corrupt." + std::to_string(copy);
    };
    for (int round = 0; round < kRounds; ++round) {
        const std::string bytes = "{broken " + std::to_string(round);
        AtomicFile::write(dir / "prefs.json", bytes);
        // Moves the file away and does not copy it: the old name is free afterwards, and the next
        // round can write to it again.
        const auto aside = AtomicFile::keepAside(dir / "prefs.json");
        ASSERT_TRUE(aside) << round;
        EXPECT_EQ(aside->filename(), keptName(round)) << round;
        EXPECT_FALSE(fs::exists(dir / "prefs.json")) << round;
    }
    // Every copy still holds what it was kept with.
    for (int round = 0; round < kRounds; ++round)
        EXPECT_EQ(AtomicFile::read(dir / keptName(round)), "{broken " + std::to_string(round)) << keptName(round);
    // Eight names for eight rounds: no copy was overwritten, and the original name is not among
    // them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), kRounds);
    // With nothing to keep, the result is empty and no error is thrown.
    EXPECT_FALSE(AtomicFile::keepAside(dir / "prefs.json")) << "kept a missing file aside";
}

TEST(AtomicFile, BoundedReadsTellMissingUnreadableAndOversizeApart) {
    using Status = AtomicFile::BoundedRead::Status;
    testsupport::TempDir dir;
    AtomicFile::write(dir / "small", "12345");
    AtomicFile::write(dir / "big", std::string(100'000, 'x'));
    std::filesystem::create_directories(dir / "folder");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    std::filesystem::create_symlink(dir / "loop", dir / "loop");
    // Opening a pipe for reading normally waits for a writer, and none will come here; the read
    // has to notice what it is and give up.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct ReadCase {
        const char* name;
        std::uintmax_t limit;
        Status status;
        std::string bytes;
    };
    // The limit is inclusive: five bytes fit a limit of 5 and are too large for 4, and then no
    // part of them is returned. "Missing" is kept for a name that does not exist at all; a
    // dangling link does exist, so it counts as unreadable.
    const ReadCase cases[] = {
        {"small", 5, Status::read, "12345"},
        {"small", 4, Status::tooLarge, ""},
        {"big", 100'000, Status::read, std::string(100'000, 'x')},
        {"big", 99'999, Status::tooLarge, ""},
        {"absent", 10, Status::missing, ""},
        {"folder", 10, Status::unreadable, ""},
        {"dangling", 10, Status::unreadable, ""},
        {"loop", 10, Status::unreadable, ""},
        {"fifo", 10, Status::unreadable, ""},
    };
    for (const auto& c : cases) {
        const auto result = AtomicFile::readAtMost(dir / c.name, c.limit);
        EXPECT_EQ(result.status, c.status) << c.name << " within " << c.limit;
        EXPECT_EQ(result.bytes, c.bytes) << c.name << " within " << c.limit;
        if (c.status == Status::unreadable) {
            // A caller can tell the user why the file could not be read.
            EXPECT_FALSE(result.reason.empty()) << c.name;
        }
    }
}

// The whole-file read is the bounded one: what another process planted at a
// name reads as nothing, at once.
TEST(AtomicFile, WholeReadsGiveNothingForAFIFOAnEndlessDeviceOrAHugeFile) {
    using testsupport::Planted;
    testsupport::TempDir dir;
    for (const Planted kind : {Planted::fifo, Planted::endlessDevice, Planted::oversized}) {
        const std::filesystem::path file = dir / "planted";
        testsupport::plant(kind, file, "x\n", 65u * 1024u * 1024u);
        // Starts with a value, so the empty result checked below can come only from the read
        // itself.
        std::optional<std::string> read = "unset";
        // The time is checked as well as the result: a naive read would wait forever on the pipe
        // and never reach the end of the endless device.
        EXPECT_TRUE(testsupport::returnsPromptly([&] { read = AtomicFile::read(file); }, {file}))
            << testsupport::plantedName(kind);
        EXPECT_EQ(read, std::nullopt) << testsupport::plantedName(kind);
    }
}

namespace {

// A listening Unix socket bound at `path`; the descriptor stays open for the test.
int bindSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves the last byte of the array alone. It is zero from the initialisation above and ends
    // the path, which has to fit in front of it.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// Uses lstat so that a link is reported as a link and not as what it leads to. A name that does
// not exist gives 0, which matches none of the types compared below.
mode_t typeOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

} // namespace

TEST(AtomicFile, NeverReplacesWhatIsNotARegularFile) {
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // Kept open until the end of the test and closed there; the name in the folder is what the
    // write runs into.
    const int socket = bindSocket(dir / "socket");
    fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
    fs::create_symlink("/dev/null", dir / "link-to-device");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");
    // With this one the folder holds eight names, the number counted again at the end of the test.
    AtomicFile::write(dir / "plain", "kept");

    // The target is the path written to, and shouldStay the entry that must still have the given
    // type afterwards. They differ where the target is reached through another entry.
    struct RefusalCase {
        fs::path target;
        fs::path shouldStay;
        mode_t type;
        std::string cause;
    };
    // For a link the cause names what it leads to, while the type to be kept is that of the link
    // itself. The two loop links point at each other, so following them has no end. The last case
    // goes through a plain file as if it were a folder.
    const RefusalCase cases[] = {
        {dir / "fifo", dir / "fifo", S_IFIFO, "Is a FIFO"},
        {dir / "folder", dir / "folder", S_IFDIR, "Is a folder"},
        {dir / "folder" / "..", dir / "folder", S_IFDIR, "Is a folder"},
        {dir / "socket", dir / "socket", S_IFSOCK, "Is a socket"},
        {dir / "link-to-fifo", dir / "link-to-fifo", S_IFLNK, "Is a FIFO"},
        {dir / "link-to-device", dir / "link-to-device", S_IFLNK, "Is a device"},
        {dir / "loop-a", dir / "loop-a", S_IFLNK, "Too many levels of symbolic links"},
        {dir / "plain" / "under.png", dir / "plain", S_IFREG, "A part of the path is not a folder"},
    };
    for (const auto& c : cases) {
        try {
            AtomicFile::write(c.target, "new");
            ADD_FAILURE() << c.target << " was written";
        } catch (const platform::FileError& error) {
            const std::string message = error.what();
            // The message has to name the path as the caller gave it, even when the obstacle is
            // behind a link.
            EXPECT_NE(message.find(c.target.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        }
        EXPECT_EQ(typeOf(c.shouldStay), c.type) << c.target;
    }
    EXPECT_EQ(AtomicFile::read(dir / "plain"), "kept");
    EXPECT_EQ(typeOf(dir / "fifo"), S_IFIFO);
    // Nothing but the fixtures is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 8);
    ::close(socket);
}

TEST(AtomicFile, WritesThroughSymbolicLinksAndKeepsThem) {
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir / "real");
    AtomicFile::write(dir / "real" / "shot.png", "old");
    // A relative target counts from the folder the link is in, not from the working directory of
    // the process.
    fs::create_symlink("real/shot.png", dir / "relative-link");
    // Leads to the file in two steps, an absolute link followed by a relative one, so both kinds
    // are resolved in a single write.
    fs::create_symlink(dir / "relative-link", dir / "chain");
    fs::create_symlink(dir / "real" / "new.png", dir / "dangling");

    AtomicFile::write(dir / "chain", "through two links");
    EXPECT_EQ(AtomicFile::read(dir / "real" / "shot.png"), "through two links");
    EXPECT_TRUE(fs::is_symlink(dir / "chain"));
    EXPECT_TRUE(fs::is_symlink(dir / "relative-link"));
    // Tells where a write would end up, with both links resolved.
    EXPECT_EQ(AtomicFile::destination(dir / "chain"), dir / "real" / "shot.png");

    // A link to nothing yet creates the file it names.
    AtomicFile::write(dir / "dangling", "created");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(AtomicFile::read(dir / "real" / "new.png"), "created");
}

namespace {

// The messages expected below spell these ids as nobody and nogroup, so the system running the
// test must know them by those names.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Also keeps the setuid, setgid and sticky bits, unlike the mask 0777 used further up. A missing
// file gives 0.
mode_t permissionsOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

// Run as root: root's links count as ours, and nobody (in nogroup) is the
// other user.
TEST(AtomicFile, NeverFollowsAnotherUsersLinkInASharedFolder) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const uid_t us = ::geteuid();
    const gid_t ourGroup = ::getegid();
    struct FolderCase {
        const char* name;
        mode_t mode;
        uid_t folderOwner;
        gid_t folderGroup;
        uid_t linkOwner;
        bool onTheWay;              // the link stands for the file's folder, not the file
        const char* refusedBecause; // nullptr when the write follows the link
    };
    // A link is refused when two things hold together: someone else owns it, and others could have
    // put it there, because the folder is sticky, writable by everyone or by a group with other
    // members, or not ours. The last four cases take away one of the two: either the link is our
    // own, or only we can write to the folder.
    const FolderCase cases[] = {
        {"sticky", 01777, us, ourGroup, kNobody, false, "is sticky"},
        {"world-writable", 0777, us, ourGroup, kNobody, false, "is writable by everyone"},
        {"group-shared", 02770, us, kNogroup, kNobody, false,
         "is writable by its group nogroup, which has other members"},
        {"their-folder", 0755, kNobody, kNogroup, kNobody, false, "belongs to nobody"},
        {"sticky-on-the-way", 01777, us, ourGroup, kNobody, true, "is sticky"},
        {"group-shared-on-the-way", 02770, us, kNogroup, kNobody, true, "which has other members"},
        {"sticky-own-link", 01777, us, ourGroup, us, false, nullptr},
        {"sticky-own-link-on-the-way", 01777, us, ourGroup, us, true, nullptr},
        {"group-of-ours-alone", 0770, us, ourGroup, kNobody, false, nullptr},
        {"private", 0755, us, ourGroup, kNobody, false, nullptr},
    };
    for (const auto& c : cases) {
        // The real file is in a folder beside the shared one, so a link that is followed shows up
        // as changed content there.
        const fs::path home = dir / (std::string(c.name) + "-home");
        const fs::path victim = home / "shot.png";
        AtomicFile::write(victim, "keys", {.mode = 0600});
        const fs::path shared = dir / c.name;
        fs::create_directory(shared);
        // For a link on the way, "shots" stands for the home folder and the write goes to
        // "shots/shot.png"; otherwise "shot.png" is itself the link. Both paths end at the same
        // file.
        const fs::path link = c.onTheWay ? shared / "shots" : shared / "shot.png";
        fs::create_symlink(c.onTheWay ? home : victim, link);
        // lchown changes the link itself; chown would follow it and hand over the file behind it.
        if (::lchown(link.c_str(), c.linkOwner, c.linkOwner == us ? ourGroup : kNogroup) != 0 ||
            ::chown(shared.c_str(), c.folderOwner, c.folderGroup) != 0)
            GTEST_SKIP() << "handing a link over needs root";
        // Set separately because the mode of a new folder is cut down by the umask, which would
        // take away the shared access the case is about.
        ASSERT_EQ(::chmod(shared.c_str(), c.mode), 0);
        const fs::path written = c.onTheWay ? shared / "shots" / "shot.png" : shared / "shot.png";

        if (c.refusedBecause) {
            // Asking for the destination is refused just like the write, so a caller learns of the
            // link before it has written anything.
            EXPECT_THROW(AtomicFile::destination(written), platform::FileError) << c.name;
            try {
                AtomicFile::write(written, "PNG");
                ADD_FAILURE() << c.name << " was written";
            } catch (const platform::FileError& error) {
                const std::string message = error.what();
                // The message names the link and not the file asked for; in the cases on the way
                // these are different paths.
                EXPECT_NE(message.find(link.string() + " is a link that another user placed in a shared folder"),
                          std::string::npos)
                    << c.name << ": " << message;
                EXPECT_NE(message.find(c.refusedBecause), std::string::npos) << c.name << ": " << message;
            }
            EXPECT_EQ(AtomicFile::read(victim), "keys") << c.name;
        } else {
            EXPECT_EQ(AtomicFile::destination(written), victim) << c.name;
            AtomicFile::write(written, "PNG");
            EXPECT_EQ(AtomicFile::read(victim), "PNG") << c.name;
        }
        // Either way the file keeps its mode and the link stays.
        EXPECT_EQ(permissionsOf(victim), 0600u) << c.name;
        // The write went to the file behind the link, or nowhere; it did not put a new file in the
        // link's place.
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
    }
}

// A folder on the way is swapped with a link to another folder while writes
// run. Each file lands in the real folder or is refused; nothing is ever made
// in the link's target. That target holds a folder under every name written,
// so a write whose check saw the link follows it only to be refused: anything
// created there came through a swap after the check. The other user's links
// are handed over when run as root; our own link shows the swap as well.
TEST(AtomicFile, AFolderSwappedForALinkWhileWritingNeverRedirectsAFile) {
    namespace fs = std::filesystem;
    constexpr int kNames = 16;
    constexpr int kWrites = 600;
    // Goes round the 16 names, so write 17 uses "r-1.png" again. Over 600 writes a name comes up
    // 37 or 38 times, mostly as a replacement and not as a new file.
    const auto nameOf = [](int write) { return "r-" + std::to_string(write % kNames) + ".png"; };
    const uid_t us = ::geteuid();
    struct SwapCase {
        const char* name;
        mode_t mode;
        gid_t folderGroup;
        uid_t linkOwner;
    };
    const SwapCase cases[] = {
        {"own-link", 0755, ::getegid(), us},
        {"world-writable", 0777, ::getegid(), kNobody},
        {"group-shared", 02770, kNogroup, kNobody},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        const fs::path target = dir / c.name / "theirs";
        for (int i = 0; i < kNames; ++i) fs::create_directories(target / nameOf(i));
        const fs::path shared = dir / c.name / "shared";
        const fs::path real = shared / "sub";
        fs::create_directories(real);
        fs::create_symlink(target, shared / "swap");
        // The first case uses our own link and runs without root; the others are passed over when
        // the link cannot be handed to someone else.
        if (c.linkOwner != us) {
            // Handing the link and the folder over needs root.
            if (::lchown((shared / "swap").c_str(), c.linkOwner, kNogroup) != 0 ||
                ::chown(shared.c_str(), us, c.folderGroup) != 0)
                continue;
        }
        ASSERT_EQ(::chmod(shared.c_str(), c.mode), 0);
        // Starts after the folders in the target have been made, so that what it reports was
        // created during the writes.
        const testsupport::CreationWatch watch(target);
        ASSERT_TRUE(watch.watching());

        // Holds the bytes of the last successful write under each name, and stays empty for a name
        // whose writes were all refused.
        std::vector<std::optional<std::string>> written(kNames);
        {
            // The block ends the swapper's life before the checks below read the real folder.
            testsupport::FolderSwapper swapper(real, shared / "swap");
            for (int i = 0; i < kWrites; ++i) {
                const std::string bytes = "PNG " + std::to_string(i);
                // A refusal is an accepted outcome while the folder is being swapped; the record
                // then keeps the bytes of the earlier write, which must still be in the file.
                try {
                    AtomicFile::write(real / nameOf(i), bytes);
                    written[i % kNames] = bytes;
                } catch (const platform::FileError&) {
                }
            }
        }

        const std::set<std::string> created = watch.created();
        // The text after the check is put together only when the check fails, so the first name is
        // not taken from an empty set.
        EXPECT_TRUE(created.empty()) << c.name << ": " << created.size() << " files made through the link, "
                                     << *created.begin();
        EXPECT_EQ(std::distance(fs::directory_iterator(target), {}), kNames) << c.name;
        // What the writes that succeeded wrote is in the real folder, and nothing else.
        int names = 0;
        for (int i = 0; i < kNames; ++i) {
            // This covers both outcomes: a name never written reads as nothing and equals the
            // empty record, and a written one must hold the whole of its last successful bytes.
            EXPECT_EQ(AtomicFile::read(real / nameOf(i)), written[i]) << c.name << ": " << nameOf(i);
            names += written[i] ? 1 : 0;
        }
        // Counts the names that were written at least once; one more entry would be a temporary
        // file left by a refused write.
        EXPECT_EQ(std::distance(fs::directory_iterator(real), {}), names) << c.name;
        // Without the swaps the folder is written as ever.
        AtomicFile::write(real / "after.png", "PNG");
        EXPECT_EQ(AtomicFile::read(real / "after.png"), "PNG") << c.name;
    }
}

TEST(AtomicFile, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    testsupport::TempDir dir;
    AtomicFile::write(dir / "kept", "old", {.mode = 0600});
    // No mode is given here, so the file being replaced decides, and its private 0600 is carried
    // over to the new content.
    AtomicFile::write(dir / "kept", "new");
    EXPECT_EQ(permissionsOf(dir / "kept"), 0600u);

    // A private write takes group and other access from a file it replaces.
    AtomicFile::write(dir / "opened", "old", {.mode = 0644});
    AtomicFile::write(dir / "opened", "new", {.mode = 0600});
    EXPECT_EQ(permissionsOf(dir / "opened"), 0600u);

    // Without a mode a new file gets 0666 less the umask: 0666 with 027 taken away is 0640. The
    // 0600 asked for has no bits in common with 027 and stays as it is. The umask belongs to the
    // whole process, so it is put back before the checks.
    const mode_t previous = ::umask(027);
    AtomicFile::write(dir / "fresh", "x");
    AtomicFile::write(dir / "secret", "x", {.mode = 0600});
    ::umask(previous);
    EXPECT_EQ(permissionsOf(dir / "fresh"), 0640u);
    EXPECT_EQ(permissionsOf(dir / "secret"), 0600u);
}

// Run as root: nobody left a file readable or writable by everyone where we
// write. Our bytes never take its mode; in a sticky folder of someone else
// the file is theirs to replace.
TEST(AtomicFile, AFileAnotherUserLeftGivesItsModeToNothingWeWrite) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const uid_t us = ::geteuid();
    const gid_t ourGroup = ::getegid();
    // theirMode is the mode the other user's file is left with, and refused tells whether our
    // write must fail or replace that file.
    struct FolderCase {
        const char* name;
        mode_t mode;
        uid_t folderOwner;
        gid_t folderGroup;
        mode_t theirMode;
        bool refused;
    };
    // In the first three folders we may replace the file, since we own the folder. In the last one
    // folder and file both belong to the other user, and the sticky bit reserves the file for its
    // owner.
    const FolderCase cases[] = {
        {"world-writable", 0777, us, ourGroup, 0644, false},
        {"group-shared", 02770, us, kNogroup, 0666, false},
        {"sticky-of-ours", 01777, us, ourGroup, 0666, false},
        {"sticky-of-theirs", 01777, kNobody, kNogroup, 0644, true},
    };
    // With this umask a new file comes out as 0600. Their modes are 0644 and 0666, so a mode taken
    // over from their file would show at once.
    const mode_t previous = ::umask(077);
    for (const auto& c : cases) {
        const fs::path shared = dir / c.name;
        fs::create_directory(shared);
        const fs::path shot = shared / "shot.png";
        AtomicFile::write(shot, "theirs", {.mode = c.theirMode});
        if (::chown(shot.c_str(), kNobody, kNogroup) != 0 ||
            ::chown(shared.c_str(), c.folderOwner, c.folderGroup) != 0) {
            ::umask(previous);
            // Skipping leaves the test at once, so the umask has to be back in place before this
            // line.
            GTEST_SKIP() << "handing a file over needs root";
        }
        // Sets the exact mode whatever the umask of 077 did when the file was made.
        ASSERT_EQ(::chmod(shot.c_str(), c.theirMode), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.mode), 0);

        if (c.refused) {
            try {
                AtomicFile::write(shot, "ours");
                ADD_FAILURE() << c.name << " was replaced";
            } catch (const platform::FileError& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find("it belongs to nobody, and " + shared.string() + " is sticky"),
                          std::string::npos)
                    << c.name << ": " << message;
            }
            EXPECT_EQ(AtomicFile::read(shot), "theirs") << c.name;
            // The refused write has changed neither the content nor the access of their file.
            EXPECT_EQ(permissionsOf(shot), c.theirMode) << c.name;
            EXPECT_EQ(std::distance(fs::directory_iterator(shared), {}), 1) << c.name << ": a temporary file stayed";
        } else {
            AtomicFile::write(shot, "ours");
            struct stat st {};
            ASSERT_EQ(::lstat(shot.c_str(), &st), 0);
            EXPECT_EQ(AtomicFile::read(shot), "ours") << c.name;
            EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
            // The new owner shows that a file of ours took the name; writing into theirs would
            // have left it in their hands, along with our bytes.
            EXPECT_EQ(st.st_uid, us) << c.name;
        }
    }
    ::umask(previous);
}
