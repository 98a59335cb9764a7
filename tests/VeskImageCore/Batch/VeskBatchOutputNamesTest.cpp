// Output names of a batch: base names, suffixes, collisions and the inputs.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "VeskImageCore/Batch/VeskBatchOutputNames.hpp"
#include "support/TestEnvironment.hpp"

namespace {
namespace fs = std::filesystem;

TEST(VeskBatchOutputNames, BuildsDistinctNamesThatNeverReplaceAnInput) {
    testsupport::TempDir dir;
    const fs::path in = dir / "in";
    const fs::path out = dir / "out";
    fs::create_directories(in);
    // The files must really exist, since a planned name has to avoid files on disk as well as the
    // batch's own inputs.
    for (const char* name : {"holiday.photo.jpeg", "a.png", "a.jpg", "b.png"}) std::ofstream(in / name) << name;

    struct Case {
        std::vector<std::string> sources;
        fs::path folder;
        std::string suffix, extension;
        std::vector<fs::path> expected;
    };
    // The first free name is used plain and later ones count from 2. The last case spells the
    // source folder as "in/./", which must still be recognised as the folder that holds b.png.
    const Case cases[] = {
        {{"holiday.photo.jpeg"}, out, "-edit", "png", {out / "holiday.photo-edit.png"}},
        {{"a.png", "a.jpg", "b.png"}, out, "", "png", {out / "a.png", out / "a 2.png", out / "b.png"}},
        // Into the source folder: neither output may land on an input.
        {{"a.png", "a.jpg"}, in, "", "png", {in / "a 2.png", in / "a 3.png"}},
        {{"a.png"}, in, "", "jpg", {in / "a 2.jpg"}}, // a.jpg is no input here, but exists
        {{"b.png"}, in / "." / "", "", "png", {in / "b 2.png"}},
    };
    for (const auto& c : cases) {
        std::vector<fs::path> sources;
        for (const auto& name : c.sources) sources.push_back(in / name);
        // The plan holds one path for each source, in the order of the sources, which the
        // comparison by index relies on.
        const auto names = VeskBatchOutputNames::plan(sources, c.folder, c.suffix, c.extension);
        ASSERT_EQ(names.size(), c.expected.size()) << c.sources.front();
        // Normalised on both sides, so "in/./b 2.png" equals "in/b 2.png".
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(names[i].lexically_normal(), c.expected[i].lexically_normal()) << c.sources[i];
    }
}

TEST(VeskBatchOutputNames, RefusesSuffixesThatLeaveTheFolder) {
    // Separators of either kind and two dots in a row are refused, even inside a word as in
    // "a..b"; a single dot as in ".v2" passes.
    const std::pair<const char*, bool> suffixes[] = {
        {"", true},    {"-edit", true}, {" copy (1)", true}, {".v2", true},  {"/../x", false},
        {"/x", false}, {"..", false},   {"a..b", false},     {"\\x", false},
    };
    for (const auto& [suffix, safe] : suffixes) EXPECT_EQ(VeskBatchOutputNames::isSafeSuffix(suffix), safe) << suffix;
    // The explicit length keeps the embedded null character; built from the bare literal, the
    // string would end after "a" and pass.
    EXPECT_FALSE(VeskBatchOutputNames::isSafeSuffix(std::string("a\0b", 3)));
}

} // namespace
