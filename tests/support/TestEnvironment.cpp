#include "support/TestEnvironment.hpp"

#include "GlimraTestPaths.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef GLIMRA_TEST_QPA
#define GLIMRA_TEST_QPA "offscreen"
#endif

namespace testsupport {
namespace fs = std::filesystem;

namespace {
fs::path g_root;
// The bus a test process started for itself, as its children inherit it.
constexpr const char* kOwnBusVariable = "GLIMRA_TEST_OWN_BUS";

fs::path makeTemp(const char* pattern) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/" + pattern;
    if (!mkdtemp(templ.data())) std::abort();
    return templ;
}

// Starts a dbus-daemon that ends with this process, listening in `folder`;
// its address, or empty when it did not start.
std::string startSessionBus(const fs::path& folder) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    const std::string listen = "--address=unix:dir=" + folder.string();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        // The address goes to descriptor 3; services the bus starts write nowhere.
        if (ends[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(ends[1], 3);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=3",
               listen.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    std::string address;
    char c = 0;
    while (pid > 0 && read(ends[0], &c, 1) == 1 && c != '\n') address += c;
    close(ends[0]);
    if (pid > 0 && address.empty()) waitpid(pid, nullptr, 0);
    return address;
}

// A session bus of the process's own: the names one test owns (the
// notification server, the tray's watcher, the application's own) never meet
// another test's, and nothing the bus started outlives the test. A test that
// starts this program on a bus of its choosing (or none) keeps that.
void useOwnSessionBus(const fs::path& folder) {
    const char* inherited = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* parents = std::getenv(kOwnBusVariable);
    if (parents && (!inherited || std::string(inherited) != parents)) return;
    const std::string bus = startSessionBus(folder);
    if (bus.empty()) {
        std::fprintf(stderr, "No dbus-daemon of this test's own; it shares the inherited session bus.\n");
        return;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    setenv(kOwnBusVariable, bus.c_str(), 1);
}
} // namespace

void TestEnvironment::isolateProcess() {
    g_root = makeTemp("glimra-unit.XXXXXX");
    const std::pair<const char*, const char*> folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_HOME", "data"},
        {"XDG_STATE_HOME", "state"},
        {"XDG_CACHE_HOME", "cache"},
        {"XDG_RUNTIME_DIR", "run"},
    };
    for (const auto& [variable, name] : folders) {
        const fs::path dir = g_root / name;
        fs::create_directories(dir);
        setenv(variable, dir.c_str(), 1);
    }
    fs::permissions(g_root / "run", fs::perms::owner_all, fs::perm_options::replace);
    // Keep the language choice deterministic unless a test sets it.
    unsetenv("LANGUAGE");
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // The number rows of the test table: the language stays English, the C
    // locale's numbers come from the row's locale.
    if (const char* numeric = std::getenv("GLIMRA_TEST_NUMERIC_LOCALE"))
        setenv("LC_NUMERIC", numeric, 1);
    else
        unsetenv("LC_NUMERIC");
    useOwnSessionBus(g_root / "run");
}

void TestEnvironment::cleanUp() {
    if (g_root.empty() || std::getenv("GLIMRA_KEEP_TEST_DIRS")) return;
    std::error_code ignored;
    fs::remove_all(g_root, ignored);
}

const fs::path& TestEnvironment::root() { return g_root; }
const char* TestEnvironment::qpaPlatform() { return GLIMRA_TEST_QPA; }

fs::path TestEnvironment::sourceDir() { return GLIMRA_TEST_SOURCE_DIR; }

fs::path TestEnvironment::binaryDir() { return GLIMRA_TEST_BINARY_DIR; }

fs::path TestEnvironment::shareDir() { return binaryDir() / "share" / "glimra"; }

TempDir::TempDir() : path_(makeTemp("glimra-tmp.XXXXXX")) {}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

} // namespace testsupport
