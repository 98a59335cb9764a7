/*
 * Merges bursts of activity into one trim: each call restarts the timer, so calls at 0 and 2000 ms
 * give a single trim at 5000 ms.
 */
#include "Glimra/App/IdleMemoryTrim.hpp"

#include <malloc.h>

#include "GlimraCore/Render/PaintFormat.hpp"

IdleMemoryTrim::IdleMemoryTrim(platform::Scheduler& scheduler, std::function<void()> trim)
    : scheduler_(scheduler), trim_(trim ? std::move(trim) : std::function<void()>(releaseFreeMemory)) {}

// The pending closure holds `this`, so it must not fire after destruction.
IdleMemoryTrim::~IdleMemoryTrim() { timer_.cancel(); }

void IdleMemoryTrim::activity() {
    timer_.cancel();
    timer_ = scheduler_.after(kQuietDelay, nullptr, [this] { trim_(); });
}

void IdleMemoryTrim::releaseFreeMemory() {
    glimra::render::releasePooledBuffers();
    ::malloc_trim(0);
}
