// Two processes of this test executable play two launches of one application
// on a private D-Bus session started by the fixture.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QVariant>

#include <gtest/gtest.h>

#include "VeskKit/App/VeskSingleInstance.hpp"
#include "support/EventLoopWait.hpp"
#include "support/TestEnvironment.hpp"

namespace {

// Carries the role from launch() into the child process; the disabled test below reads it and
// refuses to run without it.
constexpr const char* kRoleVariable = "VESK_SINGLE_INSTANCE_ROLE";
constexpr const char* kService = "com.tavrel.singleinstanceprobe";

// These names form a text protocol: the child prints them and the parent searches its output for
// them, so a spelling changed here must change in the expectations too. The "?" is reached only by
// a value outside the enumerators.
const char* outcomeName(VeskSingleInstance::Outcome outcome) {
    switch (outcome) {
    case VeskSingleInstance::Outcome::primary: return "primary";
    case VeskSingleInstance::Outcome::activatedOther: return "activatedOther";
    case VeskSingleInstance::Outcome::activationFailed: return "activationFailed";
    case VeskSingleInstance::Outcome::otherRunning: return "otherRunning";
    case VeskSingleInstance::Outcome::noBus: return "noBus";
    }
    return "?";
}

// The launch itself, run only inside a child process (hence disabled).
TEST(VeskSingleInstanceChild, DISABLED_Launch) {
    // Null when someone runs the disabled test by hand. The assertion then returns before a
    // std::string is built from the null pointer.
    const char* role = std::getenv(kRoleVariable);
    ASSERT_NE(role, nullptr) << "runs as a child of VeskSingleInstanceTest";
    VeskSingleInstance instance(kService);
    int activations = 0;
    // Set before claim(), so that an activation arriving right after the claim already finds its
    // handler.
    instance.onActivate = [&] { ++activations; };
    // Only "quiet" passes false; "wait" and "once" both ask for the running instance to be
    // activated.
    const auto outcome = instance.claim(std::string(role) != "quiet");
    std::printf("outcome=%s\n", outcomeName(outcome));
    // The parent reads through a pipe, where stdout is buffered in blocks. Without the flush a
    // waiting child would keep its outcome to itself and the parent would time out.
    std::fflush(stdout);
    if (outcome != VeskSingleInstance::Outcome::primary || std::string(role) != "wait") return;
    // Stay up until one activation came, then a little longer to catch a second one.
    testsupport::processEventsUntil([&] { return activations > 0; }, std::chrono::seconds(20));
    // The predicate is never true, so this runs the full 500 ms. A second activation in that time
    // makes the printed count 2.
    testsupport::processEventsUntil([] { return false; }, std::chrono::milliseconds(500));
    std::printf("activations=%d\n", activations);
    std::fflush(stdout);
}

class VeskSingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        bus.setProgram(QStringLiteral("dbus-daemon"));
        // With --nofork the daemon stays our direct child, so state() and terminate() in TearDown
        // act on it. --print-address=1 writes the address to descriptor 1, the stdout read below.
        bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1")});
        bus.start();
        ASSERT_TRUE(bus.waitForStarted()) << "dbus-daemon is needed";
        // A started process need not have printed its address yet, so wait for one whole line;
        // trimmed() then drops its newline.
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return bus.canReadLine(); }));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when the daemon may never have
        // started.
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            bus.waitForFinished();
        }
    }

    // Starts a launch with the given role on `busAddress`.
    static void launch(QProcess& process, const QString& busAddress, const char* role) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces any bus address inherited from the environment, so the child does not reach the
        // desktop's own session.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        env.insert(QString::fromLatin1(kRoleVariable), QString::fromLatin1(role));
        process.setProcessEnvironment(env);
        process.setProgram(QCoreApplication::applicationFilePath());
        // The child is this same executable, narrowed to one test. The second flag is needed
        // because that test's name starts with DISABLED_.
        process.setArguments({QStringLiteral("--gtest_filter=VeskSingleInstanceChild.DISABLED_Launch"),
                              QStringLiteral("--gtest_also_run_disabled_tests")});
        process.start();
    }
    static bool waitForOutput(QProcess& process, const QByteArray& text) {
        return testsupport::processEventsUntil(
            [&] {
                // Waits at most 10 ms for the pipe, so that the outer 20 second limit is checked
                // again and again.
                process.waitForReadyRead(10);
                return output(process).contains(text);
            },
            std::chrono::seconds(20));
    }
    // Everything the process wrote so far; reading keeps it in the process's own property.
    static QByteArray output(QProcess& process) {
        // readAllStandardOutput() empties the buffer. Joining it to the earlier text lets a word
        // split over two reads still match, and lets a failure message print everything again.
        const QByteArray all = process.property("seen").toByteArray() + process.readAllStandardOutput();
        process.setProperty("seen", all);
        return all;
    }

    QProcess bus;
    QString address;
};

// A quiet launch (one at login) ends without activating; the next one activates.
TEST_F(VeskSingleInstanceTest, ASecondLaunchActivatesTheFirstAndExits) {
    QProcess first, quiet, second;
    launch(first, address, "wait");
    // The first launch must own the name before the others start, or one of them could become the
    // primary.
    ASSERT_TRUE(waitForOutput(first, "outcome=primary")) << output(first).toStdString();

    launch(quiet, address, "quiet");
    ASSERT_TRUE(quiet.waitForFinished(20000));
    EXPECT_EQ(quiet.exitCode(), 0);
    EXPECT_TRUE(output(quiet).contains("outcome=otherRunning")) << output(quiet).toStdString();

    launch(second, address, "once");
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(output(second).contains("outcome=activatedOther")) << output(second).toStdString();

    // If no activation came, the first child would give up after 20 s plus 500 ms and print
    // activations=0. The 30 s here outlast that, so the count is still reported.
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(output(first).contains("activations=1")) << output(first).toStdString();
}

TEST_F(VeskSingleInstanceTest, WithoutABusEveryLaunchRuns) {
    testsupport::TempDir dir;
    // The address is well formed, but nothing listens at that path in the new folder, so
    // connecting fails.
    const QString nowhere = QStringLiteral("unix:path=") + QString::fromStdString((dir / "no-bus").string());
    QProcess first, second;
    launch(first, nowhere, "once");
    launch(second, nowhere, "once");
    for (QProcess* process : {&first, &second}) {
        ASSERT_TRUE(process->waitForFinished(20000));
        EXPECT_EQ(process->exitCode(), 0);
        EXPECT_TRUE(output(*process).contains("outcome=noBus")) << output(*process).toStdString();
    }
}

TEST(VeskSingleInstanceNames, DeriveFromTheApplicationName) {
    EXPECT_EQ(VeskSingleInstance::serviceName("Glimra"), "com.tavrel.glimra");
    // Upper case is lowered and the space is dropped; the object path below turns dots into
    // slashes and starts with one.
    EXPECT_EQ(VeskSingleInstance::serviceName("My App"), "com.tavrel.myapp");
    EXPECT_EQ(VeskSingleInstance::objectPath("com.tavrel.glimra"), "/com/tavrel/glimra");
}

} // namespace
