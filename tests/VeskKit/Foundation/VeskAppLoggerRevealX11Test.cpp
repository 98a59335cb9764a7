// Runs in the desktop test session, which brings a private D-Bus session bus.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include "VeskKit/Foundation/VeskAppLogger.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// Stands in for the desktop's file manager on the session bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

// Takes the desktop's "open this folder" requests, so no real opener starts.
class FakeOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace

TEST(VeskAppLoggerReveal, ShowsTheCurrentFileInTheFileManager) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected()) << "the desktop test session provides a session bus";
    FakeFileManager fake;
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                   QDBusConnection::ExportAllSlots));

    FakeOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");

    testsupport::TempDir dir;
    VeskAppLogger logger("Reveal Probe", dir / "with space" / "logs", 4096, 5, [] { return VeskAppVersion{"1", "1"}; });
    logger.setSystemLogSink([](VeskLogLevel, const std::string&, const std::string&) {});

    logger.revealInFinder();
    EXPECT_TRUE(std::filesystem::is_directory(logger.logDirectory())) << "the folder is made first";
    EXPECT_TRUE(fake.shown.isEmpty()) << "without a file the folder is opened instead";
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), logger.logDirectory().string());

    logger.info("something", "test");
    logger.revealInFinder();
    ASSERT_EQ(fake.shown.size(), 1);
    ASSERT_EQ(fake.shown[0].size(), 1);
    const QUrl shown(fake.shown[0][0]);
    EXPECT_EQ(shown.scheme(), QStringLiteral("file"));
    EXPECT_EQ(shown.toLocalFile().toStdString(), logger.currentLogFile().string());

    EXPECT_EQ(opener.opened.size(), 1) << "the folder was opened although the file manager answered";
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
}

#include "VeskAppLoggerRevealX11Test.moc"
