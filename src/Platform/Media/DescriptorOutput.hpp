#pragma once
// FFmpeg output through a file the caller opened, never by name: a seekable
// I/O context over the descriptor, and read contexts over the same file for
// a muxer's second pass (the MP4 muxer re-opens its output to move the index
// to the front). Each context keeps a position of its own (pread/pwrite), so
// reading and writing never move each other. Used by one muxer's thread.

struct AVFormatContext;

namespace platform::media::detail {

// Makes `format` write into `fd`, which must stay open until
// detachDescriptorOutput. Throws MediaError when out of memory.
void attachDescriptorOutput(AVFormatContext* format, int fd);

// Flushes and frees the context attachDescriptorOutput made (nothing when
// there is none); the first write error met, as an FFmpeg error code, or 0.
int detachDescriptorOutput(AVFormatContext* format);

} // namespace platform::media::detail
