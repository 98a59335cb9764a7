/*
 * Checks that starting at login is switched on and off by writing and removing a desktop entry in
 * the autostart folder. Each test points XDG_CONFIG_HOME at a temporary folder, calls setEnabled
 * or plants a file itself, and then reads the entry or asks isEnabled. The state lives in that
 * file, so these tests also cover entries changed from outside, paths that cannot be written and
 * files that are not ordinary entries.
 */
#include "VeskKit/Permissions/VeskLaunchAtLogin.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "Platform/AtomicFile.hpp"
#include "Platform/Bundle.hpp"
#include "support/PlantedFiles.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace {

class LaunchAtLoginTest : public testing::Test {
protected:
    void SetUp() override {
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string before the variable is changed, because setenv may invalidate the
        // pointer getenv returned.
        saved_ = saved ? saved : "";
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", saved_.c_str(), 1); }
    // A missing entry reads as empty text, so the searches below fail with a message instead of
    // throwing.
    std::string entry() const { return platform::AtomicFile::read(config / "autostart/glimra.desktop").value_or(""); }

    testsupport::TempDir config;
    std::string saved_;
};

// The program quoted, then the argument that marks a start at login.
TEST_F(LaunchAtLoginTest, WritesAnAutostartEntryWithTheProgramQuoted) {
    EXPECT_FALSE(VeskLaunchAtLogin::isEnabled());
    ASSERT_TRUE(VeskLaunchAtLogin::setEnabled(true, "/opt/My Apps/Glimra \"beta\" $HOME 100%\\x"));
    EXPECT_EQ(VeskLaunchAtLogin::entryPath(), config / "autostart/glimra.desktop");
    EXPECT_TRUE(VeskLaunchAtLogin::isEnabled());
    // Two layers of escaping add up. Quoting puts a backslash before each quote, dollar sign and
    // backslash, and the entry format then doubles every backslash. So a quote gets two
    // backslashes in front, the single backslash becomes four, and the percent sign is doubled
    // because a lone one starts a field code.
    EXPECT_NE(entry().find("\nExec=\"/opt/My Apps/Glimra \\\\\"beta\\\\\" \\\\$HOME 100%%\\\\\\\\x\" --autostart\n"),
              std::string::npos)
        << entry();
    EXPECT_EQ(entry().rfind("[Desktop Entry]\n", 0), 0u);

    // Without a path the running program's own executable is entered.
    ASSERT_TRUE(VeskLaunchAtLogin::setEnabled(true));
    EXPECT_NE(entry().find("Exec=\"" + platform::Bundle::executablePath().string() + "\" --autostart\n"),
              std::string::npos)
        << entry();
}

TEST_F(LaunchAtLoginTest, SwitchingOffRemovesTheEntry) {
    ASSERT_TRUE(VeskLaunchAtLogin::setEnabled(true, "/usr/bin/glimra"));
    EXPECT_TRUE(VeskLaunchAtLogin::setEnabled(false));
    EXPECT_FALSE(fs::exists(VeskLaunchAtLogin::entryPath()));
    EXPECT_FALSE(VeskLaunchAtLogin::isEnabled());
    // Switching off when no entry exists counts as success, since the wanted state already holds.
    EXPECT_TRUE(VeskLaunchAtLogin::setEnabled(false));
}

TEST_F(LaunchAtLoginTest, AnEntrySwitchedOffByTheDesktopReadsAsDisabled) {
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        fs::create_directories(config / "autostart");
        // The temporary stream closes at the end of this statement, so the text is on file before
        // isEnabled reads it.
        std::ofstream(config / "autostart/glimra.desktop") << "[Desktop Entry]\nType=Application\n" << line << "\n";
        EXPECT_FALSE(VeskLaunchAtLogin::isEnabled()) << line;
    }
    std::ofstream(config / "autostart/glimra.desktop") << "[Desktop Entry]\nExec=glimra\n[Other]\nHidden=true\n";
    // The Hidden line stands in another group; only the keys of the Desktop Entry group count.
    EXPECT_TRUE(VeskLaunchAtLogin::isEnabled());
}

TEST_F(LaunchAtLoginTest, RefusesPathsThatWouldBreakTheEntry) {
    // The line break would end the Exec line and turn the rest into a key of its own. The next
    // path is refused for being relative.
    EXPECT_FALSE(VeskLaunchAtLogin::setEnabled(true, "/opt/glimra\nHidden=true"));
    EXPECT_FALSE(VeskLaunchAtLogin::setEnabled(true, "bin/Glimra"));
    EXPECT_FALSE(fs::exists(VeskLaunchAtLogin::entryPath()));

    // A config folder that cannot hold the entry is a failure, not a success.
    std::ofstream(config / "autostart") << "not a folder";
    // This relies on the refused calls above having left no autostart folder behind; otherwise the
    // plain file could not have taken its name.
    EXPECT_FALSE(VeskLaunchAtLogin::setEnabled(true, "/usr/bin/glimra"));
}

// Whatever another process leaves at the entry's name, the answer comes at
// once and is "off", and switching on does not write through it.
TEST_F(LaunchAtLoginTest, AnythingButASmallEntryReadsAsOffWithoutBlocking) {
    using testsupport::Planted;
    const std::string enabledLine = "[Desktop Entry]\nType=Application\nExec=glimra\n";
    for (const Planted kind : {Planted::fifo, Planted::endlessDevice, Planted::oversized}) {
        testsupport::plant(kind, VeskLaunchAtLogin::entryPath(), enabledLine);
        // Starts as true, so the check below passes only if the call really answered "off".
        bool enabled = true;
        EXPECT_TRUE(testsupport::returnsPromptly([&] { enabled = VeskLaunchAtLogin::isEnabled(); },
                                                 {VeskLaunchAtLogin::entryPath()}))
            << testsupport::plantedName(kind);
        EXPECT_FALSE(enabled) << testsupport::plantedName(kind);
        // The oversized file is an ordinary one, so nothing is expected here about switching on
        // over it.
        if (kind != Planted::oversized) {
            EXPECT_FALSE(VeskLaunchAtLogin::setEnabled(true, "/usr/bin/glimra")) << testsupport::plantedName(kind);
        }
    }
}

} // namespace
