/*
 * Exercises a key-value store kept in a JSON file, mostly by opening the same file through several
 * objects, so that a value seen by a fresh one must have reached the disk. The tests cover typed
 * access, changes by other writers, damaged or unreadable files, failed writes, file modes,
 * threads and leftover temporaries. Where something goes wrong, a log object installed beforehand
 * catches the reports. Temporary folders keep the cases apart.
 */
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "Platform/UserDefaults.hpp"
#include "support/TestEnvironment.hpp"

using platform::UserDefaults;
namespace fs = std::filesystem;

namespace {

// Collects what the defaults report while it lives.
class ProblemLog {
public:
    // The sink is shared by all defaults objects, so only one log should live at a time: a second
    // would take over the reports, and its destructor would leave no sink.
    ProblemLog() {
        UserDefaults::setProblemSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    // The sink holds a pointer to this object and must be gone before the members are.
    ~ProblemLog() { UserDefaults::setProblemSink({}); }
    // Returns a copy made under the lock, so the caller can walk it while reports still arrive.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Permission bits of the path itself, or 0 if it can't be examined. lstat doesn't follow links, so
// dangling and looping links can be examined too.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(UserDefaults, StoresValuesUnderTheirExactKeys) {
    testsupport::TempDir dir;
    UserDefaults defaults(dir / "defaults.json");
    defaults.setString("com.tavrel.preferredLanguage", "de");
    defaults.setBool("flag", true);
    defaults.setInteger("count", 7);
    // The explicit length 3 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    defaults.setData("/home/me/Pictures", std::string("\x00\x01\xff", 3));
    EXPECT_EQ(defaults.string("com.tavrel.preferredLanguage"), "de");
    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_EQ(defaults.integer("count"), 7);
    EXPECT_EQ(defaults.data("/home/me/Pictures"), std::string("\x00\x01\xff", 3));
    EXPECT_EQ(defaults.string("flag"), std::nullopt) << "no coercion between types";
    defaults.remove("flag");
    EXPECT_EQ(defaults.boolean("flag"), std::nullopt);

    // A second reader of the same file (another process) sees the stored values.
    UserDefaults other(dir / "defaults.json");
    EXPECT_EQ(other.string("com.tavrel.preferredLanguage"), "de");
    // Four keys were set and "flag" was removed.
    EXPECT_EQ(other.keys().size(), 3u);
}

TEST(UserDefaults, ReloadsWhenAnotherWriterChangesTheFile) {
    testsupport::TempDir dir;
    UserDefaults first(dir / "d.json");
    // Opened before anything is stored, so the reads below succeed only if each object notices the
    // other's later writes.
    UserDefaults second(dir / "d.json");
    first.setString("a", "1");
    EXPECT_EQ(second.string("a"), "1");
    second.setString("b", "2");
    EXPECT_EQ(first.string("b"), "2");
    first.setString("c", "3");
    EXPECT_EQ(second.string("b"), "2") << "a write by one keeps the other's keys";
    EXPECT_EQ(second.string("c"), "3");
}

TEST(UserDefaults, KeepsUndecodableFilesAsideAndReportsThem) {
    ProblemLog problems;
    testsupport::TempDir dir;
    const fs::path file = dir / "d.json";
    // A million-deep document, a file past the size limit (sparse, never read) and plain damage.
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    struct DamageCase {
        const char* name;
        std::function<void()> make;
        const char* aside;
    };
    // The order matters: copies set aside earlier stay in the folder, so each new one gets the
    // next free suffix.
    const DamageCase cases[] = {
        {"not json", [&] { platform::AtomicFile::write(file, "{not json"); }, "d.json.corrupt"},
        {"million deep", [&] { platform::AtomicFile::write(file, deep); }, "d.json.corrupt.1"},
        {"deep inside an object", [&] { platform::AtomicFile::write(file, "{\"k\":" + deep + "}"); },
         "d.json.corrupt.2"},
        {"oversize",
         [&] {
             platform::AtomicFile::write(file, "{}");
             // Growing the file adds zeros without storing them, and one byte over the limit is
             // enough to be refused.
             fs::resize_file(file, UserDefaults::kMaxFileBytes + 1);
         },
         "d.json.corrupt.3"},
    };
    for (const auto& c : cases) {
        c.make();
        // Taken before the file is moved aside. The first three sizes are 9, 2,000,000 and
        // 2,000,006 bytes, so an equal size also tells which copy it is.
        const auto before = fs::file_size(file);
        UserDefaults defaults(file);
        EXPECT_EQ(defaults.string("x"), std::nullopt) << c.name;
        EXPECT_TRUE(defaults.setString("x", c.name)) << c.name;
        // A new object has to read the file again, which proves that a usable one took the damaged
        // one's place.
        EXPECT_EQ(UserDefaults(file).string("x"), c.name) << c.name;
        EXPECT_EQ(fs::file_size(dir / c.aside), before) << c.name << ": the damaged file was not kept aside";
        const auto lines = problems.lines();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_NE(lines.back().find(c.aside), std::string::npos) << lines.back();
    }
    EXPECT_EQ(platform::AtomicFile::read(dir / "d.json.corrupt"), "{not json")
        << "a later damage replaced the first copy";
}

TEST(UserDefaults, NeverReplacesAFileItCannotRead) {
    testsupport::TempDir dir;
    struct InTheWay {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool needsNonRoot;
    };
    // In each case something exists at the path but can't be read as a file. That is not damage,
    // so it must stay where it is, with nothing set aside and no change accepted.
    const InTheWay cases[] = {
        {"folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, false},
        {"dangling link", [&](const fs::path& file) { fs::create_symlink(dir / "unmounted" / "d.json", file); }, false},
        {"link loop", [](const fs::path& file) { fs::create_symlink(file, file); }, false},
        {"no permission",
         [](const fs::path& file) {
             platform::AtomicFile::write(file, R"({"kept" : true})");
             fs::permissions(file, fs::perms::none);
         },
         true},
    };
    for (const auto& c : cases) {
        if (c.needsNonRoot && ::geteuid() == 0) continue; // root reads whatever the mode says
        ProblemLog problems;
        // The case's name doubles as its folder, which keeps the cases from meeting each other's
        // files.
        const fs::path file = dir / c.name / "d.json";
        fs::create_directories(file.parent_path());
        c.make(file);
        const unsigned mode = modeOf(file);
        UserDefaults defaults(file);
        EXPECT_EQ(defaults.string("x"), std::nullopt) << c.name;
        EXPECT_FALSE(defaults.setString("x", "y")) << c.name << ": reported a change that was not stored";
        EXPECT_FALSE(defaults.remove("kept")) << c.name;
        EXPECT_FALSE(problems.lines().empty()) << c.name << ": nothing was reported";
        // A newly written file has mode 0600, unlike a link's own mode or the cleared mode of the
        // last case, so a replacement shows up here.
        EXPECT_EQ(modeOf(file), mode) << c.name << ": the thing in the way was replaced";
        EXPECT_FALSE(fs::exists(file.parent_path() / "d.json.corrupt")) << c.name;
        if (c.needsNonRoot) {
            // With read access back, the original content must still be there.
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(UserDefaults(file).boolean("kept"), true) << "the other keys were lost";
        }
    }
}

// A change that can't be written (the folder refuses it) is reported and
// leaves every stored key as it was. Root passes any permission check, so
// there the case runs in a child that gave up root.
TEST(UserDefaults, AFailedWriteIsReportedAndKeepsTheOtherKeys) {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, and the path
    // is taken from it only afterwards.
    char pattern[] = "/tmp/glimra-defaults-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "d.json";
    {
        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.setString("kept", "yes"));
    }
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        // The child runs as this user and must own both: the folder's mode lets in only its owner,
        // and so does the file's.
        ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    }
    // The owner can still enter the folder and read the file, but can't create or rename anything
    // in it.
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);

    // Packs three results into bits, because a child process can hand back only its exit status: 1
    // for a refused change, 2 for a report, 4 for unchanged values. All three together give 7.
    auto attempt = [&file]() -> int {
        ProblemLog problems;
        UserDefaults defaults(file);
        int outcome = 0;
        if (!defaults.setString("new", "value")) outcome |= 1;
        if (!problems.lines().empty()) outcome |= 2;
        if (defaults.string("kept") == "yes" && defaults.string("new") == std::nullopt) outcome |= 4;
        return outcome;
    };
    int outcome = 0;
    if (root) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group has to go first, as a process that gave up root may no longer change it.
            // Status 100 has bits 1 and 2 clear, so a failure here fails the checks below.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) _exit(100);
            // _exit skips the exit handlers and buffered output inherited from the parent, so the
            // test program doesn't finish twice.
            _exit(attempt());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        outcome = WEXITSTATUS(status);
    } else {
        outcome = attempt();
    }
    ::chmod(dir.c_str(), 0700);
    EXPECT_TRUE(outcome & 1) << "the failed write returned success";
    EXPECT_TRUE(outcome & 2) << "the failed write was not reported";
    EXPECT_TRUE(outcome & 4) << "the stored keys changed";
    EXPECT_EQ(UserDefaults(file).keys(), std::vector<std::string>{"kept"});

    // A file where the folder should be fails the same way, for anyone.
    ProblemLog problems;
    // The parent of this path is a regular file, which stops root as well, so no child is needed.
    UserDefaults blocked(file / "d.json");
    EXPECT_FALSE(blocked.setBool("x", true));
    EXPECT_FALSE(problems.lines().empty());
    // Works without root only because the folder's mode was set back to 0700 above.
    fs::remove_all(dir);
}

TEST(UserDefaults, RefusesValuesTooDeepToWriteBack) {
    ProblemLog problems;
    testsupport::TempDir dir;
    UserDefaults defaults(dir / "d.json");
    ASSERT_TRUE(defaults.setString("kept", "yes"));
    platform::JSON deep = 1;
    // Wraps the value in one more array per round, 100,000 levels in the end. Moving keeps each
    // round cheap, where a copy would walk the whole nest again.
    for (int i = 0; i < 100'000; ++i) {
        platform::JSON outer = platform::JSON::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_FALSE(defaults.set("deep", std::move(deep)));
    // The refused value must not linger in memory either, or this object would disagree with the
    // file.
    EXPECT_EQ(defaults.value("deep"), std::nullopt);
    EXPECT_EQ(UserDefaults(dir / "d.json").keys(), std::vector<std::string>{"kept"});
    EXPECT_EQ(problems.lines().size(), 1u);
}

TEST(UserDefaults, KeepsItsFilePrivate) {
    testsupport::TempDir dir;
    // The folder doesn't exist yet, so the store creates it and decides its mode as well.
    UserDefaults defaults(dir / "Glimra" / "defaults.json");
    ASSERT_TRUE(defaults.setString("x", "y"));
    EXPECT_EQ(modeOf(dir / "Glimra"), 0700u);
    EXPECT_EQ(modeOf(dir / "Glimra" / "defaults.json"), 0600u);
    EXPECT_EQ(modeOf(dir / "Glimra" / "defaults.json.lock"), 0600u);
}

TEST(UserDefaults, ConcurrentWritersLoseNothing) {
    testsupport::TempDir dir;
    UserDefaults defaults(dir / "d.json");
    std::vector<std::thread> threads;
    // Four threads write 25 keys each, from k0-0 to k3-24, with no key shared. Any write based on
    // a stale copy of the file would drop keys and leave fewer than 100.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&defaults, t] {
            // append, not "k" + text: g++ 12 warns falsely (-Wrestrict) on the latter at -O3.
            for (int i = 0; i < 25; ++i)
                defaults.setInteger(std::string("k").append(std::to_string(t)).append("-").append(std::to_string(i)),
                                    i);
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(UserDefaults(dir / "d.json").keys().size(), 100u);
}

// Temporaries of writes killed mid-way go at first use once older than a
// minute; younger ones and files of other names stay.
TEST(UserDefaults, FirstUseSweepsTemporariesOfKilledWrites) {
    testsupport::TempDir dir;
    struct Leftover {
        const char* name;
        bool old;
        bool swept;
    };
    // The last two are old enough but have other names, so both age and name must decide. The
    // second has a fitting name but is too young.
    const Leftover leftovers[] = {
        {".defaults.json.k3Jd9Q", true, true},
        {".defaults.json.Zx81aa", false, false},
        {".defaults.json.lock", true, false},
        {".preferences.json.k3Jd9Q", true, false},
    };
    for (const auto& leftover : leftovers) {
        const fs::path path = dir / leftover.name;
        platform::AtomicFile::write(path, "{\"com.tavrel.");
        // Two minutes back puts the file clearly past the one-minute limit without waiting.
        if (leftover.old) fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(2));
    }
    UserDefaults defaults(dir / "defaults.json");
    // This read is the first use that sets off the sweep; the key itself doesn't matter.
    EXPECT_EQ(defaults.string("any"), std::nullopt);
    // Existing and swept must be opposites, so this catches files wrongly kept as well as files
    // wrongly deleted.
    for (const auto& leftover : leftovers) EXPECT_NE(fs::exists(dir / leftover.name), leftover.swept) << leftover.name;
}
