#pragma once
// Memory figures of another process, read from /proc, for the benchmarks
// that watch the real Glimra. Any thread.

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace benchsupport {

struct Memory {
    double rssMB = 0, pssMB = 0, ussMB = 0;
};

inline Memory memoryOf(long long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::map<std::string, double> kilobytes;
    std::string key, unit;
    double value = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (fields >> key >> value >> unit) kilobytes[key] = value;
    }
    return {kilobytes["Rss:"] / 1024, kilobytes["Pss:"] / 1024,
            (kilobytes["Private_Clean:"] + kilobytes["Private_Dirty:"]) / 1024};
}

// The one-minute load average.
inline double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

} // namespace benchsupport
