#pragma once
// The camera feed of the webcam bubble: runs the default camera at 640x480
// while a recording with the bubble is in progress and always holds its
// newest frame, which the recording draws into every frame. Also answers
// whether the camera may be used (a /dev/video* device that opens).
//
// Threads: start() and stop() come from the recording side one at a time;
// frames arrive on the camera's own thread; currentImage() may be called
// from any thread (the frame is swapped and read under a lock).

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QImage>

#include "Platform/Camera/CameraFrameSource.hpp"

class WebcamCaptureSession {
public:
    enum class AuthorizationStatus { notDetermined, restricted, denied, authorized };

    struct Backend {
        std::function<platform::CameraAccess()> access;
        // The default camera; null when there is none.
        std::function<std::unique_ptr<platform::CameraFrameSource>()> openDefault;
    };

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // The machine's cameras through V4L2.
    WebcamCaptureSession();
    explicit WebcamCaptureSession(Backend backend);
    ~WebcamCaptureSession();
    WebcamCaptureSession(const WebcamCaptureSession&) = delete;
    WebcamCaptureSession& operator=(const WebcamCaptureSession&) = delete;

    // Linux asks nobody: authorised unless every camera device refuses this
    // user (then denied). Without any camera nothing refuses: authorised.
    static AuthorizationStatus authorizationStatus();
    static bool requestAccessIfNeeded();

    // Throws GlimraError::cameraPermissionDenied, captureFailed("No camera
    // device available.") or the camera's own error. Does nothing while running.
    void start();
    // Stops the camera and forgets the last frame; nothing while idle.
    void stop();
    bool isRunning() const { return running_; }

    // The newest frame; nothing before the first one and after stop().
    std::optional<QImage> currentImage() const;

private:
    void store(QImage frame);

    Backend backend_;
    std::unique_ptr<platform::CameraFrameSource> source_;
    bool running_ = false;
    mutable std::mutex frameMutex_;
    std::optional<QImage> latest_;
};
