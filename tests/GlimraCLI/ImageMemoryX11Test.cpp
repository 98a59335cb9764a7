// Peak memory of the image commands on images that cost the most: a small
// file declaring a huge image, and a complete image at the decode budget.
// Measured by /usr/bin/time around the real tool; a memory bound, not a timing.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "GlimraCLI/CLIImages.hpp"
#include "GlimraCLI/CLIProcess.hpp"
#include "support/TestEnvironment.hpp"
#include "support/ZeroPNG.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kPeakLimitKilobytes = 1024 * 1024; // 1 GB

struct Measured {
    int exitCode = -1;
    std::int64_t peakKilobytes = -1;
    std::string err;
};

Measured measure(const std::vector<std::string>& arguments) {
    std::vector<std::string> timed{"-f", "%M", clitest::cliPath().string()};
    timed.insert(timed.end(), arguments.begin(), arguments.end());
    clitest::CLIOptions options;
    options.program = "/usr/bin/time";
    const auto run = clitest::runCLI(timed, options);
    Measured result{run.exitCode, -1, run.err};
    // time's own line comes last on standard error.
    const std::string trimmed = run.err.substr(0, run.err.find_last_not_of('\n') + 1);
    const std::size_t start = trimmed.find_last_of('\n');
    const std::string last = trimmed.substr(start == std::string::npos ? 0 : start + 1);
    try {
        result.peakKilobytes = std::stoll(last);
    } catch (const std::exception&) {
    }
    return result;
}

} // namespace

struct CommandCase {
    std::string command;
    std::vector<std::string> extra; // arguments after the image; "{dir}" becomes the test folder
    bool recognition;               // reads up to the recognition budget, else the command budget
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.command; }

class GlimraCLIImageMemory : public testing::TestWithParam<CommandCase> {};

// The command on a complete image at its own budget, then on larger ones: a
// 32 KB file declaring 256 megapixels, and for the commands that keep the
// whole image, one at the recognition budget.
TEST_P(GlimraCLIImageMemory, StaysUnderOneGigabyteAndRefusesLargerImages) {
    const CommandCase& c = GetParam();
    testsupport::TempDir dir;
    const fs::path declared = dir / "declared.png";
    testsupport::writeZeroPNG(declared, 16000, 16000, 32 * 1024);
    ASSERT_LT(fs::file_size(declared), 40'000u);
    const fs::path recognitionBudget = dir / "64mp.png";
    testsupport::writeZeroPNG(recognitionBudget, 8000, 8000);
    ASSERT_EQ(std::int64_t(8000) * 8000, glimra::cli::kRecognitionInputMaxPixels);
    const fs::path commandBudget = dir / "40mp.png";
    if (!c.recognition) testsupport::writeZeroPNG(commandBudget, 8000, 5000);
    ASSERT_EQ(std::int64_t(8000) * 5000, glimra::cli::kImageCommandMaxPixels);

    auto arguments = [&](const fs::path& image) {
        std::vector<std::string> all{c.command, image.string()};
        for (const auto& extra : c.extra) all.push_back(extra == "{dir}" ? (dir / "out.png").string() : extra);
        return all;
    };
    const Measured full = measure(arguments(c.recognition ? recognitionBudget : commandBudget));
    ASSERT_GE(full.peakKilobytes, 0) << "no measurement in " << full.err;
    EXPECT_LT(full.peakKilobytes, kPeakLimitKilobytes) << "at its budget";
    EXPECT_EQ(full.exitCode, 0) << full.err;

    const std::string tooLarge = "error: The image is too large: ";
    std::vector<std::pair<fs::path, std::string>> refused{
        {declared, tooLarge + "16000\u00D716000 pixels (256 megapixels); "}};
    if (!c.recognition)
        refused.emplace_back(recognitionBudget,
                             tooLarge + "8000\u00D78000 pixels (64 megapixels); this command reads at most 40");
    for (const auto& [image, refusal] : refused) {
        const Measured run = measure(arguments(image));
        const std::string what = image.filename().string();
        ASSERT_GE(run.peakKilobytes, 0) << what << ": no measurement in " << run.err;
        EXPECT_LT(run.peakKilobytes, kPeakLimitKilobytes) << what;
        EXPECT_EQ(run.exitCode, 1) << what << ": " << run.err;
        EXPECT_EQ(run.err.rfind(refusal, 0), 0u) << what << ": " << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, GlimraCLIImageMemory,
                         testing::Values(CommandCase{"qr", {}, true}, CommandCase{"ocr", {}, true},
                                         CommandCase{"redact", {"--out", "{dir}"}, false},
                                         CommandCase{"beautify", {"--out", "{dir}"}, false},
                                         CommandCase{"copy", {}, false}),
                         [](const testing::TestParamInfo<CommandCase>& info) { return info.param.command; });
