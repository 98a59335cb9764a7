#pragma once
// Runs the history gallery's thumbnail loads on a few threads of its own, at
// a lower CPU priority, so the application's shared pool and the GUI thread
// stay free while pictures decode. The newest request runs first (the cards
// just scrolled into view); a request cancelled before it starts never runs.
// Requests and cancels may come from any thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <QThreadPool>

class HistoryThumbnailLoader {
public:
    using Ticket = std::uint64_t;
    static constexpr int kDefaultThreads = 2;
    // Added to the threads' nice value.
    static constexpr int kNiceIncrement = 10;

    // Emptied and waited for when the application object goes, as Qt's
    // global pool is: its work must not outlive the image plug-ins.
    static HistoryThumbnailLoader& shared();

    explicit HistoryThumbnailLoader(int threads = kDefaultThreads);
    // Drops what has not started and waits for what has.
    ~HistoryThumbnailLoader();
    HistoryThumbnailLoader(const HistoryThumbnailLoader&) = delete;
    HistoryThumbnailLoader& operator=(const HistoryThumbnailLoader&) = delete;

    Ticket request(std::function<void()> work);
    // False when the work already started or finished (or the ticket is unknown).
    bool cancel(Ticket ticket);
    // Makes waiting work the newest, to run next; false as for cancel.
    bool promote(Ticket ticket);
    // Drops what has not started and waits for what has.
    void cancelAllAndWait();
    // Waits until nothing is queued or running; false on time-out.
    bool waitForDone(int milliseconds = -1);
    int pendingCount() const;
    int threadCount() const { return pool_.maxThreadCount(); }

private:
    void runNewest();

    struct Job {
        Ticket ticket;
        std::function<void()> work;
    };
    mutable std::mutex mutex_;
    std::vector<Job> pending_; // oldest first
    Ticket nextTicket_ = 0;
    QThreadPool pool_;
};
