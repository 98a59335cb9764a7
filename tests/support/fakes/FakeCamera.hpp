#pragma once
// Stands in for a webcam (no camera exists on a test machine): the test hands
// frames over as the camera thread would, and a flat-colour frame can come
// at once on start. Counts how often it was started, across instances when
// given a counter.

#include <mutex>
#include <optional>

#include <QColor>

#include "Platform/Camera/CameraFrameSource.hpp"

namespace testsupport {

class FakeCamera final : public platform::CameraFrameSource {
public:
    static constexpr QSize kFrameSize{640, 480};

    explicit FakeCamera(std::optional<QColor> frameOnStart = std::nullopt, int* startCount = nullptr)
        : frameOnStart_(frameOnStart), startCount_(startCount) {}

    void start(Deliver deliver) override;
    void stop() override;

    // Hands `frame` to the consumer; dropped while the camera is stopped.
    void deliver(const QImage& frame);
    static QImage flatFrame(QColor colour);

private:
    std::optional<QColor> frameOnStart_;
    int* startCount_;
    std::mutex mutex_;
    Deliver deliver_;
};

} // namespace testsupport
