// Leftovers of killed writes: which names are ours, and that only ours, old
// enough and plain files of this user go.

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Platform/LeftoverSweep.hpp"
#include "support/TestEnvironment.hpp"

namespace {
namespace fs = std::filesystem;
using platform::LeftoverSweep;

void writeFile(const fs::path& path) { std::ofstream(path) << "left behind"; }
void age(const fs::path& path, std::chrono::seconds by) { fs::last_write_time(path, fs::last_write_time(path) - by); }

// Ages a symbolic link itself, not the file it names.
void ageLink(const fs::path& path, std::chrono::seconds by) {
    timespec times[2]{};
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - by.count();
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(LeftoverSweep, KnowsTheNamesOfTemporariesAndPartFiles) {
    struct Case {
        const char* name;
        bool temporaryOfDefaults;
        bool mp4Part;
    };
    const Case cases[] = {
        {".defaults.json.aB3xY9", true, false},      {".defaults.json.XXXXXX", true, false},
        {".defaults.json.aB3xY", false, false},  // five characters
        {".defaults.json.aB3x-9", false, false}, // not a letter or digit
        {"defaults.json.aB3xY9", false, false},  // not hidden
        {".defaults.jsonXaB3xY9", false, false},     {".preferences.json.aB3xY9", false, false}, // another file's
        {".clip.mp4.A1B2C3.part.mp4", false, true},  {".my clip (2).mp4.FFFFFF.part.mp4", false, true},
        {".clip.mp4.a1b2c3.part.mp4", false, false}, // lower-case digits are not ours
        {".clip.mp4.A1B2C3.part.gif", false, false}, {".A1B2C3.part.mp4", false, false}, // no output name
        {"clip.mp4.A1B2C3.part.mp4", false, false},  {".clip.mp4.A1B2C3G.part.mp4", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeftoverSweep::isAtomicTemporaryOf(c.name, "defaults.json"), c.temporaryOfDefaults) << c.name;
        EXPECT_EQ(LeftoverSweep::isHiddenPartFile(c.name, ".part.mp4"), c.mp4Part) << c.name;
    }
}

TEST(LeftoverSweep, RemovesOnlyOldPlainFilesOfOurNames) {
    testsupport::TempDir temp;
    const fs::path folder = temp / "out";
    fs::create_directories(folder);
    const auto ours = [](std::string_view name) { return LeftoverSweep::isHiddenPartFile(name, ".part.gif"); };

    writeFile(folder / ".old.gif.ABCDEF.part.gif");
    writeFile(folder / ".fresh.gif.ABCDEF.part.gif");
    writeFile(folder / ".other.gif.ABCDEF.part"); // another program's pattern
    writeFile(folder / "holiday.gif");
    writeFile(temp / "target");
    fs::create_symlink(temp / "target", folder / ".link.gif.ABCDEF.part.gif");
    fs::create_directory(folder / ".dir.gif.ABCDEF.part.gif");
    for (const char* name : {".old.gif.ABCDEF.part.gif", ".other.gif.ABCDEF.part", "holiday.gif"})
        age(folder / name, std::chrono::minutes(5));
    // The link and the folder are old enough too.
    ageLink(folder / ".link.gif.ABCDEF.part.gif", std::chrono::minutes(5));
    age(folder / ".dir.gif.ABCDEF.part.gif", std::chrono::minutes(5));

    const auto result = LeftoverSweep::sweep(folder, ours);
    EXPECT_EQ(result.removed, 1u);
    EXPECT_EQ(result.failed, 0u);
    EXPECT_EQ(namesIn(folder),
              (std::set<std::string>{".fresh.gif.ABCDEF.part.gif", ".other.gif.ABCDEF.part", "holiday.gif",
                                     ".link.gif.ABCDEF.part.gif", ".dir.gif.ABCDEF.part.gif"}));
    EXPECT_TRUE(fs::exists(temp / "target")) << "a link was followed";

    // Without an age limit the fresh one goes too; a missing folder sweeps nothing.
    EXPECT_EQ(LeftoverSweep::sweep(folder, ours, std::chrono::seconds(0)).removed, 1u);
    EXPECT_EQ(LeftoverSweep::sweep(temp / "missing", ours).removed, 0u);
}

} // namespace
