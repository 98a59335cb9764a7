// Whether a sibling counts as installed and how it is started: only the
// desktop's own records (desktop entries, D-Bus activation files) count,
// never an executable that bears the sibling's name.

#include "VeskKit/Interop/VeskSuiteApp.hpp"

#include <fstream>

#include <QProcess>
#include <gtest/gtest.h>

#include "InteropFixture.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Interop/VeskDesktopRecord.hpp"
#include "VeskKit/Interop/VeskSuiteCLIBridge.hpp"
#include "support/EventLoopWait.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

namespace {

namespace fs = std::filesystem;
using A = VeskSuiteApp;
using interoptest::readFile;
using interoptest::writeScript;

// Creates the parent folders first, because an output stream cannot make them. Truncating lets a
// test rewrite the same record with nothing left of the earlier text. The stream is a temporary
// that closes at the end of its statement, so the file is complete before the next call looks for
// it.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << text;
}

// Records go into the data home, which outlives a single test, while programs and the marker live
// in a folder of the test's own. The clean-up therefore covers only the two record folders.
class SuiteAppRecords : public testing::Test {
protected:
    // Without this, an entry written by one test would leave the sibling installed for the next.
    // The overload with an error code keeps a failed removal from throwing out of a destructor,
    // which would end the whole run.
    ~SuiteAppRecords() override {
        std::error_code ignored;
        for (const char* folder : {"applications", "dbus-1"})
            fs::remove_all(platform::XdgPaths::dataHome() / folder, ignored);
    }
    // The front candidate is the user's own file, searched before the system's. The hidden-entry
    // case below depends on that order.
    fs::path userEntry(A app) const { return vesk::suite::desktopEntryCandidates(app).front(); }
    fs::path userService(A app) const { return vesk::suite::busServiceCandidates(app).front(); }
    // A program that writes its arguments to `marker`, then exits with `code`.
    fs::path program(const std::string& name, int code = 0) {
        // The folder name holds a space, so an Exec line has to quote the path. Since `$*` joins
        // the arguments with spaces, a start with `--from-suite` leaves exactly that word and a
        // newline. A start without arguments still leaves a newline, so the marker is never empty
        // after a finished start.
        return writeScript(dir / "bin dir" / name,
                           "echo \"$*\" > '" + marker.string() + "'\nexit " + std::to_string(code));
    }
    // The shell creates the marker before echo fills it, so existence alone could let a test read
    // an empty file.
    bool waitForMarker() {
        return testsupport::processEventsUntil([&] { return fs::exists(marker) && !readFile(marker).empty(); });
    }

    // Has to stay the first member: the marker path and the search path below are both built from
    // it.
    testsupport::TempDir dir;
    fs::path marker = dir / "started";
    // The machine's own data folders stay out of the search.
    testsupport::ScopedEnvironment systemData{"XDG_DATA_DIRS", (dir / "system").c_str()};
};

TEST_F(SuiteAppRecords, AToolNamedAfterTheSiblingIsNotTheApplication) {
    const fs::path bin = platform::XdgPaths::home() / ".local/bin";
    // Running this script would create the marker, so the check at the end of the test also
    // catches a start that launch does not report.
    writeScript(bin / "umbervale", "touch '" + marker.string() + "'");
    writeScript(bin / "umbervale-cli", "exit 0");

    EXPECT_FALSE(vesk::suite::isInstalled(A::umbervale));
    EXPECT_EQ(vesk::suite::installedPath(A::umbervale), std::nullopt);
    EXPECT_FALSE(vesk::suite::launch(A::umbervale)) << "nothing was there to start";
    // The tool itself is still found as the sibling's tool.
    EXPECT_TRUE(vesk::suite::isCLIAvailable(A::umbervale));
    // The home folder is not part of the test's own folder, so tools left here would be found by
    // later tests.
    fs::remove_all(bin);
    EXPECT_FALSE(fs::exists(marker));
}

// One process is judged twice. It does not count while no entry names its path, and it counts as
// soon as the desktop entry does, although the process itself has not changed.
TEST_F(SuiteAppRecords, ARunningToolIsNotTheRunningSibling) {
    // A tool that bears the sibling's name and waits for its input to end.
    const fs::path tool = writeScript(platform::XdgPaths::home() / ".local/bin/umbervale", "read line");
    // Holds the write end of the script's input. `read line` blocks until that end is closed,
    // which keeps the process alive through all the checks.
    QProcess running;
    running.start(QString::fromStdString(tool.string()), {});
    ASSERT_TRUE(running.waitForStarted());

    EXPECT_FALSE(vesk::suite::isRunning(A::umbervale));
    EXPECT_FALSE(vesk::suite::launch(A::umbervale));

    // Installed elsewhere: the tool still does not count, and launch starts the sibling.
    const fs::path app = program("umbervale app");
    writeText(userEntry(A::umbervale), "[Desktop Entry]\nType=Application\nExec=\"" + app.string() + "\"\n");
    // An entry now exists but names another program, so the waiting tool still must not match.
    EXPECT_FALSE(vesk::suite::isRunning(A::umbervale));
    ASSERT_TRUE(vesk::suite::launch(A::umbervale));
    EXPECT_TRUE(waitForMarker());

    // The installed program itself is the one running.
    writeText(userEntry(A::umbervale), "[Desktop Entry]\nType=Application\nExec=" + tool.string() + "\n");
    // Only the Exec path was rewritten. The answer must be the very process started above, not
    // merely some process with a fitting name.
    EXPECT_EQ(vesk::suite::runningProcessID(A::umbervale), running.processId());
    // End of input lets `read` return and the script exit; otherwise the wait below would run into
    // its time-out.
    running.closeWriteChannel();
    EXPECT_TRUE(running.waitForFinished());
    fs::remove(tool);
}

TEST_F(SuiteAppRecords, ADesktopEntryInstallsAndStartsTheSibling) {
    const fs::path app = program("umbervale app");
    // The text mixes in what a parser could trip over: a comment, a translated key, and a second
    // group with its own Exec. If groups were not kept apart, `nope` would replace the real
    // program.
    writeText(userEntry(A::umbervale), "# comment\n[Desktop Entry]\nType=Application\nName=Umbervale\n"
                                       "Name[tr]=Umbervale\nExec=\"" +
                                           app.string() + "\" --from-suite %U\n\n[Desktop Action New]\nExec=nope\n");
    const auto record = vesk::suite::installedRecord(A::umbervale);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, VeskSuiteAppRecord::Kind::desktopEntry);
    EXPECT_EQ(record->file, userEntry(A::umbervale));
    EXPECT_EQ(record->program, app);
    // The quoted path becomes the program, `--from-suite` stays, and `%U` disappears because there
    // is nothing to open. An empty string in its place would fail here.
    EXPECT_EQ(record->arguments, std::vector<std::string>{"--from-suite"});
    EXPECT_FALSE(record->busActivatable);
    // The sibling's tools are looked for beside its program.
    writeScript(app.parent_path() / "umbervale-cli", "exit 0");
    // No extra folders are passed, so the tool can only be found through the program path in the
    // record.
    EXPECT_EQ(vesk::suite::cliExecutablePath(A::umbervale, {}), app.parent_path() / "umbervale-cli");

    ASSERT_TRUE(vesk::suite::launch(A::umbervale));
    ASSERT_TRUE(waitForMarker());
    EXPECT_EQ(readFile(marker), "--from-suite\n");
}

TEST_F(SuiteAppRecords, EntriesThatDoNotCount) {
    const std::string exec = "Exec=\"" + program("run").string() + "\"\n";
    // A desktop entry's full text, and whether it makes the sibling installed.
    struct Case {
        std::string text;
        bool installed;
    };
    // The first row is the plain valid entry, and the others show what changes the answer: a wrong
    // type or group, a hidden entry, a missing program or TryExec, an unclosed quote, or a field
    // code that leaves no program. The last row has no Exec at all and still counts, because D-Bus
    // can start it.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\n" + exec, true},
        {"[Desktop Entry]\nType=Link\nURL=https://x/\n" + exec, false},
        {"[Desktop Entry]\nType=Application\nHidden=true\n" + exec, false},
        {"[Desktop Entry]\nType=Application\nExec=/nonexistent/umbervale\n", false},
        {"[Desktop Entry]\nType=Application\nExec=umbervale-not-on-path\n", false},
        {"[Desktop Entry]\nType=Application\nTryExec=/nonexistent/x\n" + exec, false},
        {"[Desktop Entry]\nType=Application\nExec=\"" + program("run").string() + "\n", false},
        {"[Desktop Entry]\nType=Application\nExec=%U\n", false},
        {"[Other]\nType=Application\n" + exec, false},
        {"[Desktop Entry]\nType=Application\nDBusActivatable=true\n", true},
    };
    for (const auto& c : cases) {
        writeText(userEntry(A::umbervale), c.text);
        EXPECT_EQ(vesk::suite::isInstalled(A::umbervale), c.installed) << c.text;
    }

    // A hidden entry of the user hides the system's entry for the same sibling.
    writeText(dir / "system/applications/com.tavrel.umbervale.desktop", "[Desktop Entry]\nType=Application\n" + exec);
    // The system folder now holds a valid entry, so a search that merely skipped hidden files
    // would go on and find it.
    writeText(userEntry(A::umbervale), "[Desktop Entry]\nType=Application\nHidden=true\n");
    EXPECT_FALSE(vesk::suite::isInstalled(A::umbervale));
    // With the user's file gone the system entry shows through, which proves that it was valid and
    // only covered.
    fs::remove(userEntry(A::umbervale));
    EXPECT_TRUE(vesk::suite::isInstalled(A::umbervale));
}

// Being installed and being startable are separate answers: the file exists and is executable, but
// the system cannot run it because its interpreter is missing. Launch has to report that failed
// start.
TEST_F(SuiteAppRecords, AProgramThatCannotRunIsNoLaunch) {
    const fs::path broken = dir / "bin dir" / "umbervale";
    writeText(broken, "#!/nonexistent/interpreter\n");
    // Without the execute bits the start would fail over permissions instead of the missing
    // interpreter.
    fs::permissions(broken, fs::perms(0755));
    writeText(userEntry(A::umbervale), "[Desktop Entry]\nType=Application\nExec=\"" + broken.string() + "\"\n");
    ASSERT_TRUE(vesk::suite::isInstalled(A::umbervale));
    EXPECT_FALSE(vesk::suite::launch(A::umbervale));
}

TEST_F(SuiteAppRecords, AnActivationFileStartsTheSiblingThroughTheBus) {
    // A bus of our own that reads our activation files (the session
    // configuration looks in $XDG_DATA_HOME/dbus-1/services).
    writeText(userService(A::umbervale),
              "[D-BUS Service]\nName=com.tavrel.umbervale\nExec=\"" + program("umbervale", 3).string() + "\" --bus\n");
    writeText(userService(A::wrenlock),
              "[D-BUS Service]\nName=com.tavrel.other\nExec=\"" + program("w").string() + "\"\n");
    QProcess daemon;
    // `--nofork` keeps the daemon a direct child, so terminate reaches it, and `--print-address=1`
    // writes its address to standard output, where the test reads it.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon is needed";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return daemon.canReadLine(); }));
    // The line ends in a newline that must not become part of the address.
    const QByteArray address = daemon.readLine().trimmed();
    testsupport::ScopedEnvironment privateBus("DBUS_SESSION_BUS_ADDRESS", address.constData());

    const auto record = vesk::suite::installedRecord(A::umbervale);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, VeskSuiteAppRecord::Kind::busActivation);
    EXPECT_TRUE(record->busActivatable);
    EXPECT_FALSE(vesk::suite::isInstalled(A::wrenlock)) << "the file names another bus name";

    // The bus ran the program, which exited without taking the name.
    EXPECT_FALSE(vesk::suite::launch(A::umbervale));
    ASSERT_TRUE(waitForMarker());
    EXPECT_EQ(readFile(marker), "--bus\n");
    daemon.terminate();
    daemon.waitForFinished();
}

TEST_F(SuiteAppRecords, AnActivationFileTheBusDoesNotKnowRunsItsExec) {
    // A session bus that reads another data folder than ours, as one started
    // before our data folder existed.
    writeText(userService(A::umbervale), "[D-BUS Service]\nName=com.tavrel.umbervale\nExec=\"" +
                                             program("umbervale app").string() + "\" --direct\n");
    testsupport::TempDir otherData;
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    // The daemon gets an empty data home while this process keeps its own. The activation file is
    // thus visible to the record search but unknown to the bus.
    busEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(otherData.path().string()));
    QProcess daemon;
    daemon.setProcessEnvironment(busEnvironment);
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted()) << "dbus-daemon is needed";
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return daemon.canReadLine(); }));
    const QByteArray address = daemon.readLine().trimmed();
    testsupport::ScopedEnvironment privateBus("DBUS_SESSION_BUS_ADDRESS", address.constData());

    // The bus cannot activate the name, so success here means that the Exec line was started
    // directly, with `--direct` as its argument.
    EXPECT_TRUE(vesk::suite::launch(A::umbervale));
    daemon.terminate();
    daemon.waitForFinished();
    ASSERT_TRUE(waitForMarker());
    EXPECT_EQ(readFile(marker), "--direct\n");
}

TEST(DesktopRecordExec, SplitsLikeTheDesktop) {
    struct Case {
        std::string exec;
        // When false, percent signs are ordinary text: `'%U'` stays `%U` instead of being dropped.
        bool fieldCodes;
        // Nothing means that the line is unusable: an unclosed quote, only blanks, or no word left
        // once field codes are removed.
        std::optional<std::vector<std::string>> arguments;
    };
    using V = std::vector<std::string>;
    // In `--name=%c%%x` the code `%c` vanishes inside the word and `%%` becomes one percent sign,
    // giving `--name=%x`. Inside double quotes, a backslash before a quote or a dollar sign is
    // removed and the character kept.
    const Case cases[] = {
        {"/usr/bin/app --x %U", true, V{"/usr/bin/app", "--x"}},
        {"\"/opt/my app/run\" \"a \\\"b\\\" \\$c\" 100%%", true, V{"/opt/my app/run", "a \"b\" $c", "100%"}},
        {"app --name=%c%%x", true, V{"app", "--name=%x"}},
        {"app '%U' x\\ y", false, V{"app", "%U", "x y"}},
        {"app \"open", true, std::nullopt},
        {"%f", true, std::nullopt},
        {"   ", false, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VeskDesktopRecord::splitExec(c.exec, c.fieldCodes), c.arguments) << c.exec;

    // Values lose their key-file escapes before the Exec rules apply.
    const auto entry = VeskDesktopRecord::parse("[Desktop Entry]\nExec=run \"a\\\\\\\\b\"\\sc\n", "Desktop Entry");
    ASSERT_TRUE(entry);
    EXPECT_EQ(VeskDesktopRecord::splitExec(*entry->value("Exec"), true), (V{"run", "a\\b", "c"}));
}

} // namespace
