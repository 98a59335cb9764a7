/*
 * Runs libcanberra on a serial worker, so the caller queues a request and goes on. The context and
 * the last result are touched inside worker tasks alone, which is why they need no lock.
 */
#include "Glimra/App/CanberraCaptureSound.hpp"

#include <canberra.h>

namespace {

constexpr std::uint32_t kCaptureSoundID = 1;

} // namespace

CanberraCaptureSound::CanberraCaptureSound() {
    worker_.async([this] {
        // The context connects lazily, at the first play.
        if (ca_context_create(&context_) != CA_SUCCESS) context_ = nullptr;
        if (context_)
            ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Glimra", CA_PROP_APPLICATION_ID,
                                    "com.tavrel.glimra", nullptr);
    });
}

CanberraCaptureSound::~CanberraCaptureSound() {
    // Queued behind earlier plays, so the context is destroyed after their use of it, while the
    // captured members still exist.
    worker_.sync([this] {
        if (context_) ca_context_destroy(context_);
        context_ = nullptr;
    });
}

void CanberraCaptureSound::playCaptureSound() {
    worker_.async([this] {
        // With no context, plays just record the error.
        if (!context_) {
            lastResult_ = CA_ERROR_NOTAVAILABLE;
            return;
        }
        // A new shot cuts the previous sound short instead of overlapping it.
        ca_context_cancel(context_, kCaptureSoundID);
        lastResult_ = ca_context_play(context_, kCaptureSoundID, CA_PROP_EVENT_ID, "screen-capture",
                                      CA_PROP_EVENT_DESCRIPTION, "Screenshot taken", nullptr);
    });
}

// Blocks the caller until the plays queued before it have run.
int CanberraCaptureSound::lastResult() {
    return worker_.sync([this] { return lastResult_; });
}
