/*
 * Runs real /bin/sh children through VeskProcessRunner and checks output capture, exit status,
 * environment, text decoding, cancellation and launch errors. A child that ends by itself yields a
 * result, even with a non-zero status or after a signal; cancellation and a failed launch are
 * thrown as VeskProcessError. Several tests rely on timing and keep wide margins so that a slow
 * machine does not fail them. The last test covers VeskBinaryLocator, which searches extra
 * folders, then fixed ones, then PATH.
 */
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include <csignal>

#include <gtest/gtest.h>

#include "InteropFixture.hpp"
#include "VeskKit/Interop/VeskBinaryLocator.hpp"
#include "VeskKit/Interop/VeskProcessRunner.hpp"
#include "support/ScopedEnvironment.hpp"
#include "support/TestEnvironment.hpp"

using interoptest::writeScript;

namespace {

// Runs a script with no working directory given. Unless full is set, only the last 32768 bytes of
// each output stream are kept.
VeskProcessResult sh(const std::string& script, bool full = false, VeskProcessCancellation* token = nullptr,
                     const std::function<void(const std::string&)>& onOutput = {},
                     const std::optional<std::map<std::string, std::string>>& environment = std::nullopt) {
    return VeskProcessRunner::run("/bin/sh", {"-c", script}, std::nullopt, environment, full, token, onOutput);
}

// The state letter of /proc/<pid>/stat ('Z' for a zombie); 0 once it is gone.
char processState(pid_t pid) {
    // Once the process has been reaped its /proc entry is gone, the read fails and the result is
    // 0.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The command name stands in parentheses and may itself contain spaces or ')', so the last ')'
    // is the one to look for. In "1234 (sh) Z 1" it is at index 8 and the state letter at 10.
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

} // namespace

TEST(VeskProcessRunner, CapturesTailsAndExitStatus) {
    // 100,000 bytes "0123456789" repeated: the tail starts where the cut falls.
    const std::string writer = "i=0; while [ $i -lt 10000 ]; do printf 0123456789; i=$((i+1)); done";
    const auto tail = sh(writer);
    ASSERT_EQ(tail.stdout.size(), 32768u);
    EXPECT_EQ(tail.stdout.substr(0, 4), "2345"); // 100000 - 32768 = 67232, 67232 % 10 = 2
    EXPECT_EQ(sh(writer, true).stdout.size(), 100000u);
    // Error output is cut to the same length as standard output.
    EXPECT_EQ(sh("head -c 40000 /dev/zero >&2").stderr.size(), 32768u);

    // A non-zero exit status is reported in the result and does not throw.
    const auto failed = sh("printf 0123456789; exit 3");
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_EQ(failed.stdout, "0123456789");

    // The shell kills itself. exitCode then holds the signal number, 9, so terminatedBySignal is
    // needed to tell this from a plain "exit 9".
    const auto killed = sh("kill -9 $$");
    EXPECT_TRUE(killed.terminatedBySignal);
    EXPECT_EQ(killed.exitCode, SIGKILL);
}

TEST(VeskProcessRunner, InputIsAtEndAndEnvironmentMerges) {
    testsupport::ScopedEnvironment env({{"INTEROP_KEEP", "kept"}, {"INTEROP_SET", "old"}});
    // cat returns at once because its input is already at its end; with an open terminal as input
    // it would wait.
    EXPECT_EQ(sh("cat; echo done").stdout, "done\n");
    // The given map is laid over the inherited environment: INTEROP_SET is replaced, while
    // INTEROP_KEEP survives.
    const auto merged = sh("echo $INTEROP_KEEP $INTEROP_SET", false, nullptr, {},
                           std::map<std::string, std::string>{{"INTEROP_SET", "new"}});
    EXPECT_EQ(merged.stdout, "kept new\n");
    EXPECT_EQ(
        VeskProcessRunner::run("/bin/pwd", {}, std::filesystem::path("/tmp"), std::nullopt, false, nullptr, {}).stdout,
        "/tmp\n");
}

TEST(VeskProcessRunner, InvalidUTF8AndSplitCharacters) {
    // Octal 377 is the byte FF, which never occurs in UTF-8, and it is replaced by U+FFFD (EF BF
    // BD). The literal is split before "b" because "\xBDb" would be read as one longer hex escape.
    EXPECT_EQ(sh("printf 'a\\377b'").stdoutString(), "a\xEF\xBF\xBD"
                                                     "b");
    // "é" (C3 A9) written in two pieces: the callback sees it whole.
    std::string forwarded;
    // The pause makes the bytes arrive in separate reads. The first, C3, has to be held back until
    // A9 follows; forwarded by itself it would turn into a replacement character.
    const auto result = sh("printf '\\303'; sleep 0.2; printf '\\251!'", false, nullptr,
                           [&](const std::string& text) { forwarded += text; });
    EXPECT_EQ(forwarded, "é!");
    EXPECT_EQ(result.stdoutString(), "é!");
}

TEST(VeskProcessRunner, CancellationStopsTheGroup) {
    // A token cancelled before the run starts must still stop it, with the error kind telling this
    // apart from a failed launch.
    VeskProcessCancellation early;
    early.cancel();
    try {
        sh("echo never", false, &early);
        FAIL();
    } catch (const VeskProcessError& error) {
        EXPECT_EQ(error.kind(), VeskProcessError::Kind::cancelled);
    }
    EXPECT_TRUE(early.isCancelled());

    // SIGTERM ignored: the group is killed two seconds after the request.
    VeskProcessCancellation token;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        token.cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    // An ignored signal stays ignored in programs the shell starts, so SIGTERM ends neither the
    // shell nor its sleep.
    EXPECT_THROW(sh("trap '' TERM; echo started; sleep 30", false, &token), VeskProcessError);
    const auto took = std::chrono::steady_clock::now() - start;
    stopper.join();
    // The request comes after 300 ms and the kill 2 seconds later, about 2300 ms in all; the lower
    // bound allows 100 ms of slack. The upper bound shows that the 30-second sleep was cut short.
    EXPECT_GE(took, std::chrono::milliseconds(2200));
    EXPECT_LT(took, std::chrono::seconds(10));
}

// The child has exited while a process it left behind still holds its output:
// a cancel may still signal the child's group, so the child's number must not
// be free for another process to take (it stays an unreaped zombie until then).
TEST(VeskProcessRunner, TheExitedChildKeepsItsNumberWhileItsGroupMayBeSignalled) {
    VeskProcessCancellation token;
    // Written by the output callback during the asynchronous run and read here, hence atomic. Zero
    // means that no number has arrived yet.
    std::atomic<pid_t> leader{0};
    auto running = std::async(std::launch::async, [&] {
        // $$ prints the shell's own number. The background sleep inherits the output and keeps it
        // open for 3 seconds after the shell has gone.
        return sh("echo $$; sleep 3 & exit 0", false, &token, [&](const std::string& text) {
            if (leader == 0) leader = std::stoi(text);
        });
    });
    // One deadline serves both waiting loops, so a failure cannot hang the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (leader == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(leader.load(), 0);
    char state = processState(leader);
    // State 0 also ends the loop: the child would then have been reaped too early, and the check
    // for 'Z' fails.
    while (state != 0 && state != 'Z' && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = processState(leader);
    }
    EXPECT_EQ(state, 'Z');
    token.cancel();
    // Either ending is accepted, since the run may finish before the cancel takes effect. An error
    // of another kind still fails.
    try {
        running.get();
    } catch (const VeskProcessError& error) {
        EXPECT_EQ(error.kind(), VeskProcessError::Kind::cancelled);
    }
    // Reaped once the run is over.
    EXPECT_EQ(processState(leader), 0);
}

TEST(VeskProcessRunner, GrandchildHoldingThePipeDoesNotBlock) {
    const auto start = std::chrono::steady_clock::now();
    // The orphaned sleep keeps the pipe open for 30 seconds, so waiting for end of output would
    // take that long. The runner has to go by the child's exit and still deliver "parent".
    const auto result = sh("(sleep 30 &) ; echo parent; exit 0");
    EXPECT_EQ(result.stdout, "parent\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(VeskProcessRunner, LaunchFailureIsAnError) {
    testsupport::TempDir dir;
    // Mode 0644 has no execute bit, so the script cannot be started. That must show as
    // launchFailed, not as an exit status.
    const auto plain = writeScript(dir / "plain", "echo x", 0644);
    try {
        VeskProcessRunner::run(plain, {}, std::nullopt, std::nullopt, false, nullptr, {});
        FAIL();
    } catch (const VeskProcessError& error) {
        EXPECT_EQ(error.kind(), VeskProcessError::Kind::launchFailed);
    }
}

TEST(VeskBinaryLocator, OrderAndSafety) {
    testsupport::TempDir dir;
    writeScript(dir / "first/tool-a", "true");
    writeScript(dir / "second/tool-a", "true");
    writeScript(dir / "first/tool-b", "true", 0644); // not executable: passed over
    writeScript(dir / "second/tool-b", "true");
    writeScript(dir / "first/tool-c", "true", 0777); // writable by others: refused
    writeScript(dir / "path/tool-d", "true");
    std::filesystem::create_directories(dir / "first/tool-e"); // a folder is no executable
    const std::vector<std::string> extra{(dir / "first").string(), (dir / "second").string()};
    // PATH also holds a relative and an empty entry; neither may give a candidate, as a result
    // would then depend on the current directory.
    testsupport::ScopedEnvironment path("PATH", ("relative/bin::" + (dir / "path").string()).c_str());

    EXPECT_EQ(VeskBinaryLocator::locate("tool-a", extra), dir / "first/tool-a");
    EXPECT_EQ(VeskBinaryLocator::locate("tool-b", extra), dir / "second/tool-b");
    EXPECT_EQ(VeskBinaryLocator::locate("tool-c", extra), std::nullopt);
    EXPECT_EQ(VeskBinaryLocator::locate("tool-d", extra), dir / "path/tool-d");
    EXPECT_EQ(VeskBinaryLocator::locate("tool-e", extra), std::nullopt);
    // Neither an extra folder nor this PATH contains sh, so the answer comes from the fixed
    // folders.
    EXPECT_EQ(VeskBinaryLocator::locate("sh", {}), std::filesystem::path("/usr/bin/sh"));
    for (const auto& candidate : VeskBinaryLocator::candidates("x", {"relative"}))
        EXPECT_TRUE(candidate.is_absolute()) << candidate;
    // Fixed folders come before PATH, extra folders before the fixed ones.
    const auto list = VeskBinaryLocator::candidates("x", extra);
    // Position of a path in the candidate list; a lower index is tried earlier.
    const auto at = [&](const std::filesystem::path& p) {
        return std::find(list.begin(), list.end(), p) - list.begin();
    };
    EXPECT_LT(at(dir / "second/x"), at("/usr/local/bin/x"));
    EXPECT_LT(at("/bin/x"), at(dir / "path/x"));
}
