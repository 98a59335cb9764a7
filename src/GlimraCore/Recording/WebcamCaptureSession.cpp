/*
 * Runs one camera source at a time and keeps only its newest frame for the recording to draw. The
 * source hands frames to store(), which swaps them in under frameMutex_, and currentImage() reads
 * under the same lock. running_ and source_ are not covered by that lock, so start() and stop()
 * must not overlap. The Backend functions supply the access check and the camera, which lets a
 * caller replace the real device.
 */
#include "GlimraCore/Recording/WebcamCaptureSession.hpp"

#include "GlimraCore/Model/GlimraError.hpp"

namespace {

constexpr const char* kNoCamera = "No camera device available.";

WebcamCaptureSession::AuthorizationStatus statusOf(platform::CameraAccess access) {
    // Whatever is not denied counts as authorised, so a machine without a camera passes this check
    // and start() fails later, at the null source.
    return access == platform::CameraAccess::denied ? WebcamCaptureSession::AuthorizationStatus::denied
                                                    : WebcamCaptureSession::AuthorizationStatus::authorized;
}

WebcamCaptureSession::Backend systemBackend() {
    return {platform::cameraAccess, []() -> std::unique_ptr<platform::CameraFrameSource> {
                const auto device = platform::defaultCameraDevice();
                if (!device) return nullptr;
                return platform::makeV4l2Camera(*device,
                                                QSize(WebcamCaptureSession::kWidth, WebcamCaptureSession::kHeight));
            }};
}

} // namespace

WebcamCaptureSession::WebcamCaptureSession() : WebcamCaptureSession(systemBackend()) {}

WebcamCaptureSession::WebcamCaptureSession(Backend backend) : backend_(std::move(backend)) {}

WebcamCaptureSession::~WebcamCaptureSession() { stop(); }

WebcamCaptureSession::AuthorizationStatus WebcamCaptureSession::authorizationStatus() {
    return statusOf(platform::cameraAccess());
}

bool WebcamCaptureSession::requestAccessIfNeeded() { return authorizationStatus() == AuthorizationStatus::authorized; }

void WebcamCaptureSession::start() {
    if (running_) return;
    if (statusOf(backend_.access()) != AuthorizationStatus::authorized) throw GlimraError::cameraPermissionDenied();
    auto source = backend_.openDefault();
    if (!source) throw GlimraError::captureFailed(kNoCamera);
    source->start([this](QImage frame) { store(std::move(frame)); });
    // Members are set only once the camera has started; if start() throws, the local source is
    // destroyed and the session stays idle.
    source_ = std::move(source);
    running_ = true;
}

void WebcamCaptureSession::stop() {
    if (!running_) return;
    source_->stop();
    source_.reset();
    running_ = false;
    // Cleared after the source is gone, so frames stored while it was stopping are dropped too.
    std::lock_guard lock(frameMutex_);
    latest_.reset();
}

void WebcamCaptureSession::store(QImage frame) {
    if (frame.isNull()) return;
    std::lock_guard lock(frameMutex_);
    latest_ = std::move(frame);
}

std::optional<QImage> WebcamCaptureSession::currentImage() const {
    std::lock_guard lock(frameMutex_);
    return latest_;
}
