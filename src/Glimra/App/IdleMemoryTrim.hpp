#pragma once
// Gives memory back once the application has been quiet for a moment after a
// capture or an edit: the renderer's pooled buffers, then the C library's
// free pages (malloc_trim). A full-screen capture passes through several
// screen-sized buffers, freed when it is finalised; the allocator keeps such
// pages for the next allocation, so without this the idle process holds many
// megabytes it does not use. GUI thread only.

#include <chrono>
#include <functional>

#include "Platform/Async/Scheduler.hpp"

class IdleMemoryTrim {
public:
    static constexpr std::chrono::milliseconds kQuietDelay{3000};

    // `trim` defaults to releasing the pooled buffers and malloc_trim(0).
    explicit IdleMemoryTrim(platform::Scheduler& scheduler, std::function<void()> trim = {});
    ~IdleMemoryTrim();
    IdleMemoryTrim(const IdleMemoryTrim&) = delete;
    IdleMemoryTrim& operator=(const IdleMemoryTrim&) = delete;

    // Something that allocates large images happened: trims kQuietDelay after
    // the last such call.
    void activity();

    // The default trim.
    static void releaseFreeMemory();

private:
    platform::Scheduler& scheduler_;
    std::function<void()> trim_;
    platform::TimerHandle timer_;
};
