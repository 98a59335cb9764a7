/*
 * Pins down how version texts are parsed, how versions are compared, stored and bumped, which
 * transitions are permitted, and how the application's own version is read from a bundle. Most
 * tests run a table through one call, with an empty optional standing for a refused text or a
 * permitted transition. Parsing feeds the transition checks, and a failure travels as one error
 * type whose case, kind and wording are compared. The bundle tests write a small property list
 * first, then read it back with fallback values.
 */
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/JSON.hpp"
#include "VeskKit/Foundation/VeskAppVersion.hpp"
#include "VeskKit/Foundation/VeskSemVer.hpp"
#include "support/TestEnvironment.hpp"

namespace {

using Kind = VeskVersionBumpKind;
using Case = VeskSemVerError::Case;

// Both values go into the XML unescaped, so they must not contain markup characters. Surrounding
// whitespace is kept, which the trimming test depends on.
void writePlist(const std::filesystem::path& dir, const std::string& shortVersion, const std::string& build) {
    std::ofstream(dir / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                      << "<key>CFBundleShortVersionString</key><string>" << shortVersion
                                      << "</string>\n"
                                      << "<key>CFBundleVersion</key><string>" << build
                                      << "</string>\n</dict>\n</plist>\n";
}

// Returns nothing when the transition is permitted. Both texts are parsed inside the try block, so
// a malformed version would show up as its own error case and not as a permitted step.
std::optional<Case> transitionError(const char* from, const char* to, Kind kind) {
    try {
        VeskSemVer::validateTransition(VeskSemVer::parse(from), VeskSemVer::parse(to), kind);
        return std::nullopt;
    } catch (const VeskSemVerError& error) {
        return error.errorCase();
    }
}

} // namespace

TEST(VeskSemVerParse, AcceptsOnlyThreeNonNegativeComponents) {
    struct ParseCase {
        const char* text;
        std::optional<VeskSemVer> expected;
    };
    // Outer whitespace goes first, then a single v or V. Each of the three parts must then be a
    // whole signed 64-bit number that is not negative: leading zeros, a plus sign and -0 pass,
    // while 9223372036854775808 is one too large. Inner spaces, suffixes, empty parts and digits
    // outside ASCII are refused.
    const ParseCase cases[] = {
        {"1.2.3", VeskSemVer(1, 2, 3)},
        {"v1.2.3", VeskSemVer(1, 2, 3)},
        {"V1.2.3", VeskSemVer(1, 2, 3)},
        {" 1.2.3\n", VeskSemVer(1, 2, 3)},
        {"\t v1.2.3 \r\n", VeskSemVer(1, 2, 3)},
        {"01.002.3", VeskSemVer(1, 2, 3)},
        {"+1.2.3", VeskSemVer(1, 2, 3)},
        {"1.-0.3", VeskSemVer(1, 0, 3)},
        {"9223372036854775807.0.0", VeskSemVer(std::numeric_limits<std::int64_t>::max(), 0, 0)},
        {"9223372036854775808.0.0", std::nullopt},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.-1", std::nullopt},
        {"1.2.3-beta", std::nullopt},
        {"1.2.3-rc.1", std::nullopt},
        {"vv1.2.3", std::nullopt},
        {"1.2.", std::nullopt},
        {"", std::nullopt},
        {"1.2. 3", std::nullopt},
        {"1.+-2.3", std::nullopt},
        {"1.2.3x", std::nullopt},
        {"１.2.3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskSemVer::parsing(c.text), c.expected) << '"' << c.text << '"';
}

TEST(VeskSemVerParse, ThrowingParseCarriesTheGivenText) {
    try {
        VeskSemVer::parse(" 1.2 ");
        FAIL() << "expected invalidFormat";
    } catch (const VeskSemVerError& error) {
        // The error keeps the text as it was passed in, with its outer spaces, although parsing
        // itself ignores them.
        EXPECT_EQ(error, VeskSemVerError::invalidFormat(" 1.2 "));
        EXPECT_EQ(error.description(), "Invalid SemVer 2.0.0 string: ' 1.2 ' (expected MAJOR.MINOR.PATCH).");
    }
}

TEST(VeskSemVerValue, ClampsNegativesOrdersNumericallyAndCodesJSON) {
    // The constructor raises negative components to zero, unlike decoding from JSON further down.
    EXPECT_EQ(VeskSemVer(-1, 2, -3), VeskSemVer(0, 2, 0));
    // Compared as text, 1.2.10 would sort before 1.2.9.
    EXPECT_GT(VeskSemVer(1, 2, 10), VeskSemVer(1, 2, 9));
    EXPECT_GT(VeskSemVer(2, 0, 0), VeskSemVer(1, 99, 99));
    EXPECT_EQ(VeskSemVer(1, 2, 3).description(), "1.2.3");

    EXPECT_EQ(platform::json::write(platform::JSON(VeskSemVer(1, 2, 3))), R"({"major":1,"minor":2,"patch":3})");
    // Decoded values are kept as they are.
    EXPECT_EQ(platform::json::parse(R"({"major":-1,"minor":0,"patch":2})").get<VeskSemVer>().major, -1);
    // All three keys are required, and a number written as a string is not converted.
    EXPECT_THROW(platform::json::parse(R"({"major":1,"minor":0})").get<VeskSemVer>(), std::exception);
    EXPECT_THROW(platform::json::parse(R"({"major":"1","minor":0,"patch":0})").get<VeskSemVer>(), std::exception);
}

TEST(VeskSemVerBump, StepsEachKindAndRefusesToOverflow) {
    const VeskSemVer v(1, 2, 3);
    // A build bump leaves the version alone. The other kinds raise their own component by one and
    // reset the lower ones, so 1.2.3 becomes 1.3.0 or 2.0.0.
    EXPECT_EQ(v.bumped(Kind::build), v);
    EXPECT_EQ(v.bumped(Kind::patch), VeskSemVer(1, 2, 4));
    EXPECT_EQ(v.bumped(Kind::minor), VeskSemVer(1, 3, 0));
    EXPECT_EQ(v.bumped(Kind::major), VeskSemVer(2, 0, 0));

    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // No component is raised for a build bump, so even the largest version cannot overflow.
    EXPECT_EQ(VeskSemVer(kMax, kMax, kMax).bumped(Kind::build), VeskSemVer(kMax, kMax, kMax));
    // In each pair the component to be raised already holds the largest 64-bit value, so adding
    // one must throw instead of wrapping round.
    for (const auto& [version, kind] :
         {std::pair{VeskSemVer(1, 2, kMax), Kind::patch}, std::pair{VeskSemVer(1, kMax, 0), Kind::minor},
          std::pair{VeskSemVer(kMax, 0, 0), Kind::major}}) {
        try {
            version.bumped(kind);
            // A non-fatal failure lets the loop go on to the remaining pairs.
            ADD_FAILURE() << "no error for " << version.description();
        } catch (const VeskSemVerError& error) {
            EXPECT_EQ(error.errorCase(), Case::componentOverflow);
            EXPECT_EQ(error.kind(), kind);
        }
    }
    // A patch bump at the limit of the minor component is still fine.
    EXPECT_EQ(VeskSemVer(1, kMax, 0).bumped(Kind::patch), VeskSemVer(1, kMax, 1));
}

TEST(VeskSemVerPolicy, AllowsOnlySinglePlusOneSteps) {
    struct TransitionCase {
        const char* to;
        Kind kind;
        std::optional<Case> expected;
    };
    // Every row starts from 1.2.3. A lower target is a downgrade whatever kind was requested.
    // 1.2.5 and 1.4.0 move the requested component by two and count as jumps, while 1.3.1 moves
    // minor by one but leaves patch unreset, so it does not match the kind. An unchanged version
    // fits only a build bump.
    const TransitionCase cases[] = {
        {"1.2.4", Kind::patch, std::nullopt},
        {"1.2.3", Kind::build, std::nullopt},
        {"1.3.0", Kind::minor, std::nullopt},
        {"2.0.0", Kind::major, std::nullopt},
        {"1.2.3", Kind::patch, Case::unexpectedBumpKind},
        {"1.2.5", Kind::patch, Case::multiStepJumpBlocked},
        {"1.4.0", Kind::minor, Case::multiStepJumpBlocked},
        {"1.3.1", Kind::minor, Case::unexpectedBumpKind},
        {"2.1.0", Kind::major, Case::unexpectedBumpKind},
        {"3.0.0", Kind::major, Case::multiStepJumpBlocked},
        {"1.3.0", Kind::patch, Case::unexpectedBumpKind},
        {"1.2.2", Kind::build, Case::downgradeNotAllowed},
        {"1.2.2", Kind::patch, Case::downgradeNotAllowed},
        {"1.2.2", Kind::minor, Case::downgradeNotAllowed},
        {"1.2.2", Kind::major, Case::downgradeNotAllowed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(transitionError("1.2.3", c.to, c.kind), c.expected)
            << "1.2.3 -> " << c.to << " " << platform::rawValue(c.kind);
}

TEST(VeskSemVerPolicy, ErrorsDescribeTheTransition) {
    // These errors are built directly, so the wording is checked apart from the validation that
    // throws them.
    const struct {
        VeskSemVerError error;
        const char* text;
    } cases[] = {
        {VeskSemVerError::downgradeNotAllowed("1.2.3", "1.2.2"), "Version downgrade blocked: 1.2.3 -> 1.2.2."},
        {VeskSemVerError::multiStepJumpBlocked("1.2.3", "1.2.5"),
         "Multi-step version jump blocked by Tavrel policy: 1.2.3 -> 1.2.5. Only +1 increments are permitted."},
        {VeskSemVerError::unexpectedBumpKind(Kind::minor, "1.2.3", "1.3.1"),
         "Transition 1.2.3 -> 1.3.1 does not match requested 'minor' bump."},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.description(), c.text);

    try {
        VeskSemVer::validateTransition(VeskSemVer(1, 2, 3), VeskSemVer(1, 3, 1), Kind::minor);
        FAIL();
    } catch (const VeskSemVerError& error) {
        // Equality covers the kind and both version texts, so the validator has to pass from and
        // to in that order.
        EXPECT_EQ(error, VeskSemVerError::unexpectedBumpKind(Kind::minor, "1.2.3", "1.3.1"));
    }
}

TEST(VeskAppVersionTest, ReadsTrimmedBundleValuesWithFallbacks) {
    testsupport::TempDir dir;
    // The version needs trimming, and the build is nothing but spaces, which counts as absent and
    // brings in the fallback 77.
    writePlist(dir.path(), " 2.3.4\n", "  ");
    const auto version = VeskAppVersion::current(platform::Bundle(dir.path()), " 9.9.9 ", "77");
    EXPECT_EQ(version, (VeskAppVersion{"2.3.4", "77"}));

    // The folder does not exist, so both values come from the fallbacks, and their spaces survive
    // because only bundle values are trimmed.
    const auto missing = VeskAppVersion::current(platform::Bundle(dir.path() / "nowhere"), " 9.9.9 ", "77");
    EXPECT_EQ(missing, (VeskAppVersion{" 9.9.9 ", "77"})) << "fallbacks are used unchanged";

    // The build tree's own information file.
    const auto shipped = VeskAppVersion::current(platform::Bundle(testsupport::TestEnvironment::shareDir()), "0", "0");
    // These values follow the shipped information file and have to be raised with it.
    EXPECT_EQ(shipped, (VeskAppVersion{"1.1.8", "110"}));
}

TEST(VeskAppVersionTest, FormatsTagsAndParsesSemVer) {
    const VeskAppVersion version{"1.1.8", "110"};
    EXPECT_EQ(version.tag(), "v1.1.8");
    EXPECT_EQ(version.detailedDisplay(), "v1.1.8 (110)");
    EXPECT_EQ(version.semVer(), VeskSemVer(1, 1, 8));
    // Two components are not enough for a semantic version, so the result is empty and nothing is
    // thrown.
    EXPECT_EQ((VeskAppVersion{"1.1", "1"}).semVer(), std::nullopt);
}
