// Runs in the desktop test session, which brings a private D-Bus session bus.

#include <QUrl>

#include <gtest/gtest.h>

#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "support/TestEnvironment.hpp"
#include "support/fakes/FakeFileManager.hpp"
#include "support/fakes/ScopedDesktopOpener.hpp"

TEST(VeskAppLoggerReveal, ShowsTheCurrentFileInTheFileManager) {
    testsupport::FakeFileManager fileManager;
    ASSERT_TRUE(fileManager.registered()) << "the desktop test session provides a session bus";
    testsupport::ScopedDesktopOpener desktop;

    testsupport::TempDir dir;
    VeskAppLogger logger("Reveal Probe", dir / "with space" / "logs", 4096, 5, [] { return VeskAppVersion{"1", "1"}; });
    logger.setSystemLogSink([](VeskLogLevel, const std::string&, const std::string&) {});

    logger.revealInFinder();
    EXPECT_TRUE(std::filesystem::is_directory(logger.logDirectory())) << "the folder is made first";
    EXPECT_TRUE(fileManager.shown.isEmpty()) << "without a file the folder is opened instead";
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(), logger.logDirectory().string());

    logger.info("something", "test");
    logger.revealInFinder();
    ASSERT_EQ(fileManager.shown.size(), 1);
    ASSERT_EQ(fileManager.shown[0].size(), 1);
    const QUrl shown(fileManager.shown[0][0]);
    EXPECT_EQ(shown.scheme(), QStringLiteral("file"));
    EXPECT_EQ(shown.toLocalFile().toStdString(), logger.currentLogFile().string());
    EXPECT_EQ(desktop.opened.size(), 1u);
}
