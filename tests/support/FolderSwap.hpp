#pragma once
// A folder swapped with a link by name while writes run, and a watch on the
// link's target that tells whether anything was made there.

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

// Swaps a folder and a link by name (one atomic exchange each time) until
// stopped, so the folder's name is a real folder one moment and a link the next.
class FolderSwapper {
public:
    FolderSwapper(std::filesystem::path folder, std::filesystem::path link)
        : folder_(std::move(folder)), link_(std::move(link)), thread_([this] {
              while (!stop_) swap();
          }) {}
    ~FolderSwapper() { stop(); }
    // Stops and leaves the real folder under its own name.
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (std::filesystem::is_symlink(folder_)) swap();
    }

private:
    void swap() { ::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE); }
    std::filesystem::path folder_;
    std::filesystem::path link_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The names anything created or moved into `folder` since the watch began.
class CreationWatch {
public:
    explicit CreationWatch(const std::filesystem::path& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watch_(::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO)) {}
    ~CreationWatch() { ::close(fd_); }
    CreationWatch(const CreationWatch&) = delete;
    CreationWatch& operator=(const CreationWatch&) = delete;
    bool watching() const { return fd_ >= 0 && watch_ >= 0; }
    std::set<std::string> created() const {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return names;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names.insert(event->len > 0 ? event->name : "(overflow)");
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
    int watch_;
};

} // namespace testsupport
