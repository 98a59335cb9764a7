#include "support/TestEnvironment.hpp"

#include "GlimraTestPaths.hpp"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

#ifndef GLIMRA_TEST_QPA
#define GLIMRA_TEST_QPA "offscreen"
#endif

namespace testsupport {
namespace fs = std::filesystem;

namespace {
fs::path g_root;

fs::path makeTemp(const char* pattern) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/" + pattern;
    if (!mkdtemp(templ.data())) std::abort();
    return templ;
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
