// The part file an export writes first: part files that killed exports left
// in the folder go when the next export starts there, and nothing else does.

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "GlimraCore/Video/VideoExportSupport.hpp"
#include "support/TestEnvironment.hpp"

namespace {
namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(PartFile, AnExportSweepsThePartFilesOfKilledExportsFromItsFolder) {
    testsupport::TempDir temp;
    const fs::path folder = temp / "Exports";
    fs::create_directories(folder);
    const std::set<std::string> stale{".clip.gif.0A1B2C.part.gif", ".talk.mp4.FFFFFF.part.mp4"};
    const std::set<std::string> kept{".running.mp4.123456.part.mp4", // younger than a minute
                                     ".notes.txt.ABCDEF.part", "clip.gif", ".clip.gif.abcdef.part.gif"};
    for (const auto& name : stale) std::ofstream(folder / name) << "cut short";
    for (const auto& name : kept) std::ofstream(folder / name) << "keep";
    for (const auto& name : namesIn(folder))
        if (name != ".running.mp4.123456.part.mp4")
            fs::last_write_time(folder / name, fs::last_write_time(folder / name) - std::chrono::minutes(3));

    {
        glimra::video::PartFile part(folder / "new.gif", ".part.gif");
        std::ofstream(part.path()) << "frames";
        EXPECT_EQ(namesIn(folder).count(part.path().filename().string()), 1u);
    }
    EXPECT_EQ(namesIn(folder), kept) << "an abandoned part file stays, or another file went";
}

} // namespace
