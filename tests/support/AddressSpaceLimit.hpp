#pragma once
// Lets this process map at most `headroomBytes` more than it has mapped now:
// an allocation past that fails (std::bad_alloc), as on a machine out of
// memory. Never lifted, so meant for the child of a death test.

#include <cstddef>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace testsupport {

inline void limitAddressSpaceGrowth(std::size_t headroomBytes) {
    std::ifstream status("/proc/self/status");
    std::size_t mappedKiB = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) mappedKiB = std::stoul(line.substr(7));
    const rlim_t limit = static_cast<rlim_t>(mappedKiB) * 1024 + headroomBytes;
    const rlimit bounded{limit, limit};
    setrlimit(RLIMIT_AS, &bounded);
}

} // namespace testsupport
