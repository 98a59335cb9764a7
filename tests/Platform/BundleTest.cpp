/*
 * Checks how a bundle reads string values from its Info.plist and finds resources below its
 * folder. Some tests use the generated share folder, so their expected values must change along
 * with that file; the others write small property lists into a temporary folder. Absent keys,
 * unusable files and refused paths are all expected as empty results, not as exceptions.
 */
#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "Platform/Bundle.hpp"
#include "support/TestEnvironment.hpp"

using platform::Bundle;

TEST(Bundle, ReadsTheGeneratedInformationFile) {
    const Bundle bundle(testsupport::TestEnvironment::shareDir());
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), "1.1.8");
    EXPECT_EQ(bundle.infoString("CFBundleVersion"), "110");
    EXPECT_EQ(bundle.infoString("CFBundleIdentifier"), "com.tavrel.glimra");
    EXPECT_EQ(bundle.infoString("NoSuchKey"), std::nullopt);
}

TEST(Bundle, MainBundleIsFoundFromTheExecutable) {
    EXPECT_EQ(Bundle::main().infoString("CFBundleShortVersionString"), "1.1.8");
}

TEST(Bundle, OnlyTopLevelStringsCount) {
    testsupport::TempDir dir;
    // The nested version 999 must not surface as a top-level value, and the integer must read as
    // absent, not as "3".
    platform::AtomicFile::write(dir / "Info.plist", R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>Nested</key><dict><key>CFBundleVersion</key><string>999</string></dict>
  <key>Number</key><integer>3</integer>
  <key>CFBundleShortVersionString</key><string>2.0</string>
</dict></plist>)");
    const Bundle bundle(dir.path());
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), "2.0");
    EXPECT_EQ(bundle.infoString("CFBundleVersion"), std::nullopt);
    EXPECT_EQ(bundle.infoString("Number"), std::nullopt);
}

TEST(Bundle, ResourcesStayInsideTheBundle) {
    const Bundle bundle(testsupport::TestEnvironment::shareDir());
    EXPECT_TRUE(bundle.resource("Info.plist"));
    // Climbing out through .. and naming an absolute path are both refused; /etc/passwd normally
    // exists, so a mere existence check would fail here.
    EXPECT_FALSE(bundle.resource("../glimra/Info.plist"));
    EXPECT_FALSE(bundle.resource("/etc/passwd"));
}

TEST(Bundle, AnInformationFileThatIsNoPropertyListReadsAsNothing) {
    testsupport::TempDir dir;
    // The first text never closes its dict; the other two are well-formed, but have no dict
    // directly under plist.
    const std::pair<const char*, const char*> cases[] = {
        {"broken", "<plist><dict><key>A</key><string>1</string></plist>"},
        {"no dictionary", "<plist><array><string>1</string></array></plist>"},
        {"a dictionary inside another element",
         "<plist><array><dict><key>A</key><string>1</string></dict></array></plist>"},
    };
    for (const auto& [name, text] : cases) {
        platform::AtomicFile::write(dir / "Info.plist", text);
        EXPECT_EQ(Bundle::readInfoPlist(dir / "Info.plist"), std::nullopt) << name;
    }
    EXPECT_EQ(Bundle::readInfoPlist(dir / "missing.plist"), std::nullopt);

    // Entities are decoded in keys and values alike. "Lost" is followed by another key instead of
    // a value, so it is dropped without taking C's value, while C's empty string is kept as a real
    // entry.
    platform::AtomicFile::write(dir / "Info.plist", "<plist><dict><key>A &amp; B</key><string>x&lt;y</string>"
                                                    "<key>Lost</key><key>C</key><string></string></dict></plist>");
    const std::map<std::string, std::string> expected{{"A & B", "x<y"}, {"C", ""}};
    EXPECT_EQ(Bundle::readInfoPlist(dir / "Info.plist"), expected);
}
