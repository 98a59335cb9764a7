/*
 * Finds video devices under /dev and turns one into a stream of RGBA images. start() opens the
 * device and agrees on an RGB24 format in the caller's thread, so those failures reach the caller
 * as CameraError; then it hands the descriptor to a capture thread. That thread polls, reads and
 * delivers until stop() sets the shared flag or the device fails, and closes the descriptor
 * itself.
 */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/Camera/CameraFrameSource.hpp"

namespace platform {

namespace {

constexpr const char* kDevicePrefix = "video";

// An unreadable /dev gives an empty list through the error code. The length test is needed because
// all_of is true for an empty range, so plain "video" would otherwise pass.
std::vector<std::filesystem::path> videoDevices() {
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kDevicePrefix, 0) == 0 && name.size() > 5 &&
            std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            devices.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting keeps the device picked by
    // defaultCameraDevice() the same between runs. The order is textual, so video10 comes before
    // video2.
    std::sort(devices.begin(), devices.end());
    return devices;
}

bool opens(const std::filesystem::path& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::string systemError(int code) { return std::system_category().message(code); }

// One physical camera can have several nodes. When V4L2_CAP_DEVICE_CAPS is set, capabilities
// describes the whole device and device_caps only the opened node, so a metadata node beside the
// video node isn't taken for a capturing one.
std::uint32_t capturesOf(const v4l2_capability& capability) {
    return (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
}

// Reads a V4L2 device through libv4l2, which converts whatever the device
// sends (YUYV, MJPEG, ...) to RGB24, and hands RGBA frames on.
class V4l2Camera final : public CameraFrameSource {
public:
    V4l2Camera(std::string device, QSize size) : device_(std::move(device)), size_(size) {}
    // Destroying a joinable std::thread ends the process, and the thread uses this object's
    // members, so it is joined first.
    ~V4l2Camera() override { stop(); }

    void start(Deliver deliver) override {
        // A thread that ended by itself after a device failure is still joinable, so stop() has to
        // come before another start().
        if (thread_.joinable()) return;
        const int raw = open(device_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (raw < 0) throw CameraError("Cannot open the camera " + device_ + ": " + systemError(errno));
        v4l2_capability capability{};
        const bool captures =
            ioctl(raw, VIDIOC_QUERYCAP, &capability) == 0 && (capturesOf(capability) & V4L2_CAP_VIDEO_CAPTURE) != 0;
        const int fd = captures ? v4l2_fd_open(raw, 0) : -1;
        if (fd < 0) {
            // Until v4l2_fd_open succeeds the raw descriptor is still ours to close; afterwards
            // v4l2_close does it.
            close(raw);
            throw CameraError("The camera " + device_ + " sends no video.");
        }
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<std::uint32_t>(size_.width());
        format.fmt.pix.height = static_cast<std::uint32_t>(size_.height());
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        if (v4l2_ioctl(fd, VIDIOC_S_FMT, &format) < 0) {
            // Saved first, because v4l2_close may overwrite errno.
            const int code = errno;
            v4l2_close(fd);
            throw CameraError("The camera " + device_ + " sends no video: " + systemError(code));
        }
        const auto& pix = format.fmt.pix;
        // The driver may alter the requested format, so run() relies on what came back. For 640 x
        // 480 that means at least 1920 bytes per line and 921600 per image.
        if (pix.pixelformat != V4L2_PIX_FMT_RGB24 || pix.width == 0 || pix.height == 0 ||
            pix.bytesperline < pix.width * 3 || pix.sizeimage < pix.bytesperline * pix.height) {
            v4l2_close(fd);
            throw CameraError("Cannot decode the camera's frames.");
        }
        // Cleared before the thread exists; after an earlier stop() the new thread would otherwise
        // leave at once.
        stopping_ = false;
        // pix is captured as a copy, since format ends with this call. The thread owns fd from
        // here on.
        thread_ = std::thread([this, fd, pix, deliver = std::move(deliver)] {
            run(fd, pix, deliver);
            v4l2_close(fd);
        });
    }

    void stop() override {
        // The flag goes first, or the join could wait forever. A thread cannot join itself, so
        // deliver must not call stop().
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    static constexpr int kPollMs = 100; // how soon a stop is noticed

    void run(int fd, const v4l2_pix_format& pix, const Deliver& deliver) {
        std::vector<std::uint8_t> buffer(pix.sizeimage);
        while (!stopping_) {
            pollfd ready{fd, POLLIN, 0};
            const int polled = poll(&ready, 1, kPollMs);
            if (polled < 0 && errno != EINTR) return;
            // A timeout or an interrupting signal leads back to the check of stopping_.
            if (polled <= 0) continue;
            const ssize_t got = v4l2_read(fd, buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                return; // unplugged or failing: the bubble keeps its last frame
            }
            // A partial frame is skipped, as the image below would show leftovers of an earlier
            // one.
            if (static_cast<std::size_t>(got) < std::size_t{pix.bytesperline} * pix.height) continue;
            const QImage rgb(buffer.data(), static_cast<int>(pix.width), static_cast<int>(pix.height),
                             static_cast<qsizetype>(pix.bytesperline), QImage::Format_RGB888);
            // rgb only wraps buffer, which the next read overwrites; the conversion gives the
            // receiver an image with pixels of its own.
            deliver(rgb.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
        }
    }

    std::string device_;
    QSize size_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace

CameraAccess cameraAccess() {
    const auto devices = videoDevices();
    if (devices.empty()) return CameraAccess::noDevice;
    return std::any_of(devices.begin(), devices.end(), opens) ? CameraAccess::granted : CameraAccess::denied;
}

std::optional<std::string> defaultCameraDevice() {
    for (const auto& device : videoDevices())
        if (opens(device)) return device.string();
    return std::nullopt;
}

// Nothing is opened here; a missing or busy device shows up as a CameraError from start().
std::unique_ptr<CameraFrameSource> makeV4l2Camera(std::string device, QSize size) {
    return std::make_unique<V4l2Camera>(std::move(device), size);
}

} // namespace platform
