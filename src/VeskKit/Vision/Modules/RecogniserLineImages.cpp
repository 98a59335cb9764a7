// Leptonica's memory writer, built into each module that loads Tesseract and
// exported from it: the module comes before Leptonica in its libraries'
// lookup scope, so the recogniser's calls land here. The recogniser keeps
// every line it reads as a PNG in memory and decodes it again at once; at
// zlib's default level the coding was a twentieth of a recognition's
// processor time. Those PNGs are written unpacked (level 0): the same
// pixels come back, with no search for repeats. Other formats, and a
// picture that asked for a level itself, go through as they were. Any thread.

#include <dlfcn.h>

#include <leptonica/allheaders.h>

namespace {

constexpr l_int32 kUnpackedZlibLevel = 0;
// Leptonica keeps a requested zlib level in the picture's special field as
// this base plus the level.
constexpr l_int32 kZlibLevelBase = 10;
constexpr l_int32 kZlibLevelEnd = 20;

using WriteEntry = l_ok (*)(l_uint8**, size_t*, PIX*, l_int32);

} // namespace

extern "C" {

__attribute__((visibility("default"))) l_ok pixWriteMem(l_uint8** data, size_t* size, PIX* pix, l_int32 format) {
    static const auto forward = reinterpret_cast<WriteEntry>(dlsym(RTLD_NEXT, "pixWriteMem"));
    if (!forward) return 1;
    const l_int32 special = pix ? pix->special : 0;
    const bool levelAsked = special >= kZlibLevelBase && special < kZlibLevelEnd;
    if (format != IFF_PNG || !pix || levelAsked) return forward(data, size, pix, format);
    pixSetZlibCompression(pix, kUnpackedZlibLevel);
    const l_ok written = forward(data, size, pix, format);
    pixSetSpecial(pix, special);
    return written;
}
}
