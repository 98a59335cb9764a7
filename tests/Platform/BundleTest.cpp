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
    EXPECT_FALSE(bundle.resource("../glimra/Info.plist"));
    EXPECT_FALSE(bundle.resource("/etc/passwd"));
}
