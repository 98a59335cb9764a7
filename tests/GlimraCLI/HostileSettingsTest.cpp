// The tool under damaged or hostile settings and language packs: a deep or
// huge defaults file, a pack that expands without end. Each run ends
// normally with the tool's usual answer, in English, and never by a signal.

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIProcess.hpp"
#include "support/TestEnvironment.hpp"

using clitest::runCLI;
namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, since each case starts from empty directories. The stream
// closes on return, so the bytes are on disk before the tool starts.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Lowest byte first whatever the host's byte order, as the block header needs: 0x01020304 is
// stored as 04 03 02 01.
void putLE32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xff));
}

// An LZFSE stream of one small LZVN block that expands to `c` repeated
// 4 + 271 × `matches` times.
std::string expandingPack(char c, int matches) {
    std::string payload{'\xE1', c, '\x00', '\x01'};
    for (int i = 0; i < matches; ++i) payload += std::string{'\xF0', '\xFF'};
    // The zeros are given by count because a plain string literal would end at the first of them.
    payload += std::string(1, '\x06') + std::string(7, '\0');
    std::string out = "bvxn";
    // The expanded size comes before the payload size. For 16,000 matches they are 4,336,004 and
    // 32,012 bytes, so a small file asks for over four megabytes.
    putLE32(out, std::uint32_t(4 + 271 * matches));
    putLE32(out, std::uint32_t(payload.size()));
    return out + payload + "bvx$";
}

// Selects German, so that the tool has a reason to open the German pack a case supplies.
const char* kGerman = R"({"com.tavrel.preferredLanguage":"de"})";

} // namespace

TEST(GlimraCLIHostileState, DamagedSettingsAndPacksEndInTheUsualErrorWithoutASignal) {
    struct StateCase {
        const char* name;
        std::function<void(const fs::path& config, const fs::path& data)> make;
        // Whether the defaults file should be found again as defaults.json.corrupt after the run.
        bool keptAside;
    };
    const StateCase cases[] = {
        {"million-deep defaults",
         [](const fs::path& config, const fs::path&) {
             // Balanced brackets, so the text is well-formed JSON and only its depth is out of the
             // ordinary.
             writeFile(config / "Glimra/defaults.json", std::string(1'000'000, '[') + std::string(1'000'000, ']'));
         },
         true},
        {"defaults past the size limit",
         [](const fs::path& config, const fs::path&) {
             writeFile(config / "Glimra/defaults.json", kGerman);
             // Growing the file pads it with zero bytes up to 17,825,792, so it still begins with
             // a valid object.
             fs::resize_file(config / "Glimra/defaults.json", 17u * 1024u * 1024u);
         },
         true},
        {"pack expanding past its cap",
         [](const fs::path& config, const fs::path& data) {
             writeFile(config / "Glimra/defaults.json", kGerman);
             writeFile(data / "Tavrel/Localizations/de.json.lzfse", expandingPack('[', 16'000));
         },
         false},
        {"deep pack",
         [](const fs::path& config, const fs::path& data) {
             writeFile(config / "Glimra/defaults.json", kGerman);
             writeFile(data / "Tavrel/Localizations/de.json", std::string(500'000, '{'));
         },
         false},
    };
    for (const auto& c : cases) {
        testsupport::TempDir config, data;
        c.make(config.path(), data.path());
        clitest::CLIOptions options;
        options.environment["XDG_CONFIG_HOME"] = config.path().string();
        options.environment["XDG_DATA_HOME"] = data.path().string();
        // The image doesn't exist, so the right answer is known to the letter and no picture has
        // to be decoded.
        const auto run = runCLI({"qr", "/nonexistent/image.png"}, options);
        EXPECT_EQ(run.exitCode, 1) << c.name << ": ended by a signal or timed out";
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, "error: Cannot read '/nonexistent/image.png': No such file\n") << c.name;
        // In the pack cases the settings themselves are sound, so they must stay where they are.
        EXPECT_EQ(fs::exists(config / "Glimra/defaults.json.corrupt"), c.keptAside) << c.name;
    }
}
