#pragma once
// What another process can leave where a file of ours is expected: a FIFO, a
// link to an endless device, or a regular file far larger than ours ever is;
// and a way to run a call that a planted FIFO could block without hanging the
// test binary.

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

enum class Planted { fifo, endlessDevice, oversized };

inline const char* plantedName(Planted kind) {
    switch (kind) {
    case Planted::fifo: return "FIFO";
    case Planted::endlessDevice: return "link to /dev/zero";
    case Planted::oversized: return "oversized file";
    }
    return "?";
}

// Puts `kind` at `path` (its folder made). An oversized file repeats `line`
// until it holds at least `oversizedBytes`.
inline void plant(Planted kind, const std::filesystem::path& path, const std::string& line = "x\n",
                  std::size_t oversizedBytes = 8u * 1024u * 1024u) {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    switch (kind) {
    case Planted::fifo: ::mkfifo(path.c_str(), 0600); break;
    case Planted::endlessDevice: std::filesystem::create_symlink("/dev/zero", path); break;
    case Planted::oversized: {
        std::string bytes;
        bytes.reserve(oversizedBytes + line.size());
        while (bytes.size() < oversizedBytes) bytes += line;
        std::ofstream(path, std::ios::binary) << bytes;
        break;
    }
    }
}

// Runs `call` on this thread and reports whether it returned within `limit`.
// When it has not by then, a watchdog runs `unblock` (given the call's
// `done`) to wake it, so the test fails instead of hanging.
inline bool returnsWithin(const std::function<void()>& call, std::chrono::milliseconds limit,
                          const std::function<void(std::future<void>& done)>& unblock) {
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::atomic<bool> late = false;
    std::thread watchdog([&] {
        if (done.wait_for(limit) == std::future_status::ready) return;
        late = true;
        unblock(done);
    });
    call();
    finished.set_value();
    watchdog.join();
    return !late;
}

// `returnsWithin`, woken by opening each of `fifos` from both ends until the
// call is done, which wakes an open or read blocked on one.
inline bool returnsPromptly(const std::function<void()>& call, std::vector<std::filesystem::path> fifos,
                            std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return returnsWithin(call, limit, [&](std::future<void>& done) {
        // The readers stay open until the call is done, so a writer woken
        // here never writes into a pipe nobody reads.
        std::vector<int> readers;
        for (const auto& fifo : fifos) readers.push_back(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
        while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            for (const auto& fifo : fifos) {
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
        }
        for (const int reader : readers)
            if (reader >= 0) ::close(reader);
    });
}

} // namespace testsupport
