#pragma once
// Pieces the exporters share: the validated trim window, the hidden part
// file that replaces the output by rename, and an ordered window of frames
// composed on helper threads. Private to GlimraCore/Video.

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include <QImage>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/OutputFolder.hpp"

namespace glimra::video {

struct TrimWindow {
    double start = 0;
    double end = 0;
    double length() const { return end - start; }
};

// The stretch of a source of `duration` seconds to export: at least 0.1 s
// long unless the source is shorter (an end before the start included), never
// past the end. Throws `fail` with a detail for a start or end that is not a
// number.
TrimWindow trimWindow(double duration, double trimStart, std::optional<double> trimEnd,
                      const std::function<GlimraError(std::string)>& fail);

// The result of `work`, with a media error thrown again as `fail(detail)`.
template <typename Fail, typename Work> decltype(auto) mediaCall(const Fail& fail, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (const platform::media::MediaError& e) {
        throw fail(e.what());
    }
}

// Opens the output's folder (creating it) once, without following a link on
// the way, and holds the part file made in it; removes the part file unless
// commit() renamed it over the output. Writers write through fd(), and the
// part file is created, renamed and removed through the folder's descriptor
// (platform::OutputFolder), so a folder on the way swapped for a link
// meanwhile redirects nothing. Part files that killed exports left in the
// folder (".part.mp4", ".part.gif") go first, once older than a minute. A
// symbolic link as output is followed to the file it names; a folder,
// device, FIFO or socket there is refused (platform::FileError) before any
// work and again at the commit.
class PartFile {
public:
    PartFile(const std::filesystem::path& output, const std::string& suffix);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Where the part file is, for messages and tests; writers take fd().
    const std::filesystem::path& path() const { return part_; }
    // The part file, open for writing.
    int fd() const { return file_.fd(); }
    // Atomically replaces the output (the old one stays until the new is in place).
    void commit();

private:
    std::filesystem::path output_;
    platform::OutputFolder folder_;
    std::filesystem::path part_;
    platform::OutputFolder::NewFile file_;
    bool committed_ = false;
};

// Frames composed ahead on helper threads, handed back in order.
template <typename Result, typename Tag> class ComposeWindow {
public:
    explicit ComposeWindow(std::size_t depth) : depth_(depth) {}
    ~ComposeWindow() {
        for (auto& entry : pending_)
            if (entry.frame.valid()) entry.frame.wait();
    }

    struct Entry {
        std::future<Result> frame;
        Tag tag;
    };

    void push(std::function<Result()> job, Tag tag) {
        pending_.push_back({std::async(std::launch::async, std::move(job)), std::move(tag)});
    }
    bool full() const { return pending_.size() >= depth_; }
    bool empty() const { return pending_.empty(); }
    // The oldest frame; rethrows its composer's error.
    std::pair<Result, Tag> pop() {
        Entry entry = std::move(pending_.front());
        pending_.pop_front();
        return {entry.frame.get(), std::move(entry.tag)};
    }

private:
    std::size_t depth_;
    std::deque<Entry> pending_;
};

// Helper threads worth using beside an encoder that has threads of its own.
std::size_t composeDepth();

} // namespace glimra::video
