#pragma once
// Where a recording's parts come from: the screen grabber, the sound
// server, the input monitor and the camera. The capture service uses the
// system's own by default; tests put fakes in where nothing real exists.

#include <functional>
#include <memory>

#include "Platform/Audio/AudioCaptureSource.hpp"
#include "Platform/Capture/ScreenFrameGrabber.hpp"
#include "Platform/Input/InputEventMonitor.hpp"

class WebcamCaptureSession;

struct RecordingBackends {
    std::function<std::unique_ptr<platform::ScreenFrameGrabber>(const platform::ScreenStreamSource&)> screen;
    std::function<std::unique_ptr<platform::AudioCaptureSource>(platform::AudioCaptureDevice)> audio;
    std::function<std::unique_ptr<platform::InputEventMonitor>(platform::InputMonitorHandlers)> input;
    // Asked before a camera is opened; false records without the bubble.
    std::function<bool()> requestCameraAccess;
    std::function<std::shared_ptr<WebcamCaptureSession>()> webcam;

    static RecordingBackends system();
};
