#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "Platform/Camera/CameraFrameSource.hpp"

namespace platform {

namespace {

constexpr const char* kDevicePrefix = "video";

std::vector<std::filesystem::path> videoDevices() {
    std::vector<std::filesystem::path> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kDevicePrefix, 0) == 0 && name.size() > 5 &&
            std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            devices.push_back(entry.path());
    }
    std::sort(devices.begin(), devices.end());
    return devices;
}

bool opens(const std::filesystem::path& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Reads a V4L2 device through libavdevice, decodes (raw or MJPEG) and hands
// RGBA frames on.
class V4l2Camera final : public CameraFrameSource {
public:
    V4l2Camera(std::string device, QSize size) : device_(std::move(device)), size_(size) {}
    ~V4l2Camera() override { stop(); }

    void start(Deliver deliver) override {
        if (thread_.joinable()) return;
        avdevice_register_all();
        const AVInputFormat* format = av_find_input_format("video4linux2");
        if (!format) throw CameraError("This build has no V4L2 input.");
        AVDictionary* options = nullptr;
        const std::string videoSize = std::to_string(size_.width()) + "x" + std::to_string(size_.height());
        av_dict_set(&options, "video_size", videoSize.c_str(), 0);
        AVFormatContext* input = nullptr;
        const int rc = avformat_open_input(&input, device_.c_str(), format, &options);
        av_dict_free(&options);
        if (rc < 0) throw CameraError("Cannot open the camera " + device_ + ": " + averror(rc));
        if (avformat_find_stream_info(input, nullptr) < 0 || input->nb_streams < 1) {
            avformat_close_input(&input);
            throw CameraError("The camera " + device_ + " sends no video.");
        }
        const AVStream* stream = input->streams[0];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        AVCodecContext* decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!decoder || avcodec_parameters_to_context(decoder, stream->codecpar) < 0 ||
            avcodec_open2(decoder, codec, nullptr) < 0) {
            avcodec_free_context(&decoder);
            avformat_close_input(&input);
            throw CameraError("Cannot decode the camera's frames.");
        }
        stopping_ = false;
        thread_ = std::thread([this, input, decoder, deliver = std::move(deliver)]() mutable {
            run(input, decoder, deliver);
            avcodec_free_context(&decoder);
            avformat_close_input(&input);
        });
    }

    void stop() override {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    void run(AVFormatContext* input, AVCodecContext* decoder, const Deliver& deliver) {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* scaler = nullptr;
        while (!stopping_ && av_read_frame(input, packet) >= 0) {
            if (avcodec_send_packet(decoder, packet) >= 0) {
                while (avcodec_receive_frame(decoder, frame) >= 0) {
                    QImage image(frame->width, frame->height, QImage::Format_RGBA8888_Premultiplied);
                    scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                                  static_cast<AVPixelFormat>(frame->format), frame->width,
                                                  frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                                  nullptr, nullptr);
                    if (!scaler || image.isNull()) continue;
                    std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
                    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    deliver(std::move(image));
                }
            }
            av_packet_unref(packet);
        }
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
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

std::unique_ptr<CameraFrameSource> makeV4l2Camera(std::string device, QSize size) {
    return std::make_unique<V4l2Camera>(std::move(device), size);
}

} // namespace platform
