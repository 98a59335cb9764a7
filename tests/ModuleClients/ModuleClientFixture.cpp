/*
 * Looks up a module's file name in the memory map of this process, and reruns a single test in a
 * copy of the running executable. One environment variable links the two processes: it is set just
 * around the launch, the child inherits it, and the child's tests then take their other branch.
 */
#include "ModuleClients/ModuleClientFixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/MediaTools.hpp"
#include "support/TestEnvironment.hpp"

namespace fs = std::filesystem;

namespace moduleclients {

namespace {

constexpr const char* kChildVariable = "GLIMRA_TEST_WITHOUT_MODULES";

} // namespace

bool moduleMapped(const char* moduleFile) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(moduleFile) != std::string::npos;
}

bool inChildWithoutModules() { return std::getenv(kChildVariable) != nullptr; }

void runWithoutModules(const std::string& testName) {
    testsupport::TempDir root;
    fs::create_directories(root / "tree" / "bin");
    const fs::path copy = root / "tree" / "bin" / "module-client";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    ::setenv(kChildVariable, "1", 1);
    const auto result = testsupport::runTool(copy.string(), {"--gtest_filter=" + testName});
    ::unsetenv(kChildVariable);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Exit code 0 would also come from a skipped test or a filter that matches nothing, so the
    // output must report one passed test as well.
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out;
}

} // namespace moduleclients
