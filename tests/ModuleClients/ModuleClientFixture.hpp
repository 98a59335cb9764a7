#pragma once
// Helpers of the module client tests: whether a module is mapped into this
// process, and running one test again in a copy of this executable that has
// no module folder beside it.

#include <string>

namespace moduleclients {

// True when a file named `moduleFile` is mapped into this process.
bool moduleMapped(const char* moduleFile);

// True inside the copy started by runWithoutModules.
bool inChildWithoutModules();

// Copies this executable into a temporary tree without lib/glimra and runs
// `testName` there; the test's failures come back as this test's failure.
void runWithoutModules(const std::string& testName);

} // namespace moduleclients
