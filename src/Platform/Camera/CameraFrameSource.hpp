#pragma once
// A camera delivering frames for the webcam bubble. One backend (V4L2) behind
// this interface, and fakes in tests, where no camera exists.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <QImage>
#include <QSize>

namespace platform {

class CameraError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CameraFrameSource {
public:
    using Deliver = std::function<void(QImage)>;

    virtual ~CameraFrameSource() = default;
    // Opens the camera and starts a thread of its own that hands every frame
    // (Format_RGBA8888_Premultiplied or any format QImage reads) to
    // `deliver`. Throws CameraError when the camera can't be opened.
    virtual void start(Deliver deliver) = 0;
    // Stops delivering and joins that thread; a second call does nothing.
    virtual void stop() = 0;
};

enum class CameraAccess {
    noDevice, // no video capture device at all
    granted,  // at least one device opens
    denied,   // devices exist, none may be opened by this user
};

// Checked by opening the /dev/video* devices; nothing is read from them.
CameraAccess cameraAccess();
// The first video capture device that opens, e.g. "/dev/video0".
std::optional<std::string> defaultCameraDevice();

// A V4L2 camera at the given size (the device may pick the nearest it has).
std::unique_ptr<CameraFrameSource> makeV4l2Camera(std::string device, QSize size);

} // namespace platform
