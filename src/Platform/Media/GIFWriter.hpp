#pragma once
// Writes an animated GIF one frame at a time. Every frame gets its own palette
// from libimagequant; after the first, only the rectangle that changed is
// stored and unchanged pixels inside it are transparent, so the previous frame
// shows through. Pixels whose shown colour is already about as close to the
// source as their new one are transparent too, and the rectangle is trimmed to
// what is still drawn. Quantisation runs on helper threads a few frames ahead
// of the writer, so at most a small window of frames is held in memory. Used
// from one thread at a time.

#include <filesystem>
#include <memory>

#include <QImage>
#include <QSize>

namespace platform::media {

struct GIFWriterSettings {
    QSize size;             // logical screen; every frame has this size
    int loopCount = 0;      // NETSCAPE2.0 loop count, 0 loops forever
    float dithering = 1.0f; // libimagequant dithering level 0...1
    // libimagequant speed 1 (best) ... 10 (fastest); on screen content 6
    // scores as well as 4 in two thirds of the time, 8 loses detail.
    int quantizeSpeed = 6;
    // libimagequant's target quality 1...100: below 100 it may use fewer
    // colours where they are not needed, which shrinks the file but blurs
    // antialiased text.
    int maxQuality = 100;
};

class GIFWriter {
public:
    // Creates the file, which must not exist yet; throws MediaError.
    GIFWriter(const std::filesystem::path& file, const GIFWriterSettings& settings);
    // Writes into the open, empty file `fd` (through a copy of the
    // descriptor; the caller keeps its own). Throws MediaError.
    GIFWriter(int fd, const GIFWriterSettings& settings);
    // Waits for queued frames; an unfinished file is closed as it stands.
    ~GIFWriter();
    GIFWriter(const GIFWriter&) = delete;
    GIFWriter& operator=(const GIFWriter&) = delete;

    // Queues a frame of the screen size shown for `delayCentiseconds`.
    // Throws MediaError when an earlier frame failed to encode or write.
    void addFrame(const QImage& frame, int delayCentiseconds);
    // Writes the queued frames and the trailer. Throws MediaError.
    void finish();

    int framesWritten() const;

private:
    static void checkSize(const GIFWriterSettings& settings);
    // Starts the file on `fd`, which the writer then owns.
    void start(int fd, const GIFWriterSettings& settings);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::media
