/*
 * Lets a muxer write to, and read back from, a descriptor that is already open, through FFmpeg's
 * I/O callbacks. attachDescriptorOutput installs a write context and the hooks that serve a reopen
 * with a read context starting at byte 0. Nothing here closes the descriptor.
 */
#include "Platform/Media/DescriptorOutput.hpp"

#include <cerrno>
#include <cstdint>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Media/MediaError.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace platform::media::detail {

namespace {

constexpr int kBufferBytes = 64 * 1024;

// One context's view of the file.
struct FileCursor {
    int fd = -1;
    std::int64_t position = 0;
};

int writeAt(void* opaque, std::uint8_t* bytes, int size) {
    auto* cursor = static_cast<FileCursor*>(opaque);
    int left = size;
    // pwrite may take only part of the data. If 40000 of 65536 bytes go out, the loop sends the
    // other 25536 from the advanced position. Zero is reported as a full disk, or the loop would
    // never end.
    while (left > 0) {
        const ssize_t n = ::pwrite(cursor->fd, bytes, static_cast<std::size_t>(left), cursor->position);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return AVERROR(errno);
        if (n == 0) return AVERROR(ENOSPC);
        bytes += n;
        left -= static_cast<int>(n);
        cursor->position += n;
    }
    return size;
}

int readAt(void* opaque, std::uint8_t* bytes, int size) {
    auto* cursor = static_cast<FileCursor*>(opaque);
    ssize_t n = 0;
    do n = ::pread(cursor->fd, bytes, static_cast<std::size_t>(size), cursor->position);
    while (n < 0 && errno == EINTR);
    if (n < 0) return AVERROR(errno);
    // FFmpeg expects end of file as an error code, not as zero bytes. A short read is fine and
    // returned as it is.
    if (n == 0) return AVERROR_EOF;
    cursor->position += n;
    return static_cast<int>(n);
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
    auto* cursor = static_cast<FileCursor*>(opaque);
    struct stat st {};
    const auto size = [&]() -> std::int64_t { return ::fstat(cursor->fd, &st) == 0 ? st.st_size : AVERROR(errno); };
    // A size query must leave the position alone.
    if (whence & AVSEEK_SIZE) return size();
    std::int64_t position = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: position = offset; break;
    case SEEK_CUR: position = cursor->position + offset; break;
    case SEEK_END: {
        const std::int64_t end = size();
        if (end < 0) return end;
        position = end + offset;
        break;
    }
    default: return AVERROR(EINVAL);
    }
    // Refused before the cursor changes. A position past the end is allowed.
    if (position < 0) return AVERROR(EINVAL);
    cursor->position = position;
    return position;
}

AVIOContext* openContext(int fd, bool write) {
    auto* cursor = new FileCursor{fd, 0};
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    AVIOContext* context = buffer ? avio_alloc_context(buffer, kBufferBytes, write ? 1 : 0, cursor,
                                                       write ? nullptr : readAt, write ? writeAt : nullptr, seekTo)
                                  : nullptr;
    if (!context) {
        av_free(buffer);
        delete cursor;
    }
    return context;
}

void closeContext(AVIOContext* context) {
    delete static_cast<FileCursor*>(context->opaque);
    // Freed through the context because FFmpeg may have replaced the buffer given at creation;
    // avio_context_free does not free it.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

// The muxer's way to open its output again: for reading only, over the same file.
int reopenForReading(AVFormatContext* format, AVIOContext** context, const char*, int flags, AVDictionary**) {
    // The name is ignored: the descriptor comes from the cursor behind `pb`, which therefore has
    // to be a context made here.
    if ((flags & AVIO_FLAG_WRITE) || !format->pb) return AVERROR(EPERM);
    *context = openContext(static_cast<FileCursor*>(format->pb->opaque)->fd, false);
    return *context ? 0 : AVERROR(ENOMEM);
}

int closeReopened(AVFormatContext*, AVIOContext* context) {
    if (context) closeContext(context);
    return 0;
}

} // namespace

void attachDescriptorOutput(AVFormatContext* format, int fd) {
    AVIOContext* context = openContext(fd, true);
    if (!context) throw MediaError("Out of memory for the output file");
    format->pb = context;
    // Tells libavformat that `pb` belongs to the caller, so it does not close it.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = reopenForReading;
    format->io_close2 = closeReopened;
}

int detachDescriptorOutput(AVFormatContext* format) {
    if (!format->pb) return 0;
    // Buffered bytes may fail only now, so the error is read after the flush and before the
    // context is freed.
    avio_flush(format->pb);
    const int error = format->pb->error;
    closeContext(format->pb);
    format->pb = nullptr;
    return error;
}

} // namespace platform::media::detail
