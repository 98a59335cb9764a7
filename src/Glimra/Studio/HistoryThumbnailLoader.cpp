#include "Glimra/Studio/HistoryThumbnailLoader.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QCoreApplication>

#include "GlimraCore/History/CaptureThumbnailCache.hpp"

namespace {

// Qt's thread priorities don't reach SCHED_OTHER threads on Linux; a thread's
// own nice value does. Once per pool thread.
void lowerThisThreadsPriority() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(current + HistoryThumbnailLoader::kNiceIncrement, 19));
}

} // namespace

HistoryThumbnailLoader& HistoryThumbnailLoader::shared() {
    // Its work uses the shared thumbnail cache, which must outlive it at exit.
    CaptureThumbnailCache::shared();
    static HistoryThumbnailLoader instance;
    static const bool drainedAtExit = [] {
        qAddPostRoutine([] { shared().cancelAllAndWait(); });
        return true;
    }();
    (void)drainedAtExit;
    return instance;
}

HistoryThumbnailLoader::HistoryThumbnailLoader(int threads) {
    pool_.setMaxThreadCount(std::max(1, threads));
    pool_.setObjectName(QStringLiteral("HistoryThumbnailLoader"));
}

HistoryThumbnailLoader::~HistoryThumbnailLoader() { cancelAllAndWait(); }

void HistoryThumbnailLoader::cancelAllAndWait() {
    {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }
    pool_.waitForDone();
}

HistoryThumbnailLoader::Ticket HistoryThumbnailLoader::request(std::function<void()> work) {
    Ticket ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++nextTicket_;
        pending_.push_back({ticket, std::move(work)});
    }
    // One runner per request: each takes whatever is newest when it starts, so
    // every job that is not cancelled has a runner left for it.
    pool_.start([this] { runNewest(); });
    return ticket;
}

bool HistoryThumbnailLoader::cancel(Ticket ticket) {
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(pending_.begin(), pending_.end(), [ticket](const Job& job) { return job.ticket == ticket; });
    if (found == pending_.end()) return false;
    pending_.erase(found);
    return true;
}

bool HistoryThumbnailLoader::promote(Ticket ticket) {
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(pending_.begin(), pending_.end(), [ticket](const Job& job) { return job.ticket == ticket; });
    if (found == pending_.end()) return false;
    std::rotate(found, found + 1, pending_.end());
    return true;
}

bool HistoryThumbnailLoader::waitForDone(int milliseconds) { return pool_.waitForDone(milliseconds); }

int HistoryThumbnailLoader::pendingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(pending_.size());
}

void HistoryThumbnailLoader::runNewest() {
    std::function<void()> work;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        work = std::move(pending_.back().work);
        pending_.pop_back();
    }
    lowerThisThreadsPriority();
    work();
}
