// glimra-history-crash-helper <folder> <step>: saves one screenshot into the
// history folder and dies by SIGKILL at the named step of the save, standing
// for a crash or a power cut there. The steps are caught by wrapping the
// system calls the save makes, so the store itself carries no test switch:
//   media-written     the screenshot's temporary file is written and flushed
//   media-published   the screenshot has its final name, the index is untouched
//   index-written     the new index is written and flushed beside the old one
//   before-rename     the new index is about to replace the old one
// Other steps make the save fail instead, and the helper exits 3 when the
// store reported it (0 when it claimed success):
//   full-disk-media   writing the screenshot fails with ENOSPC
//   full-disk-index   writing the new index fails with ENOSPC
//   read-only         the save runs as user 65534 (when started as root) on a
//                     folder it may read but not write; exits 4 when the
//                     folder is not like that
// Without a step it saves and exits 0.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <string>
#include <unistd.h>

#include <QImage>

#include "GlimraCore/History/CaptureHistoryStore.hpp"

namespace {

std::string gStep;

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string nameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string nameOfDescriptor(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return {};
    target[n] = '\0';
    return nameOf(target);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

extern "C" int fsync(int fd) {
    const int result = real<int (*)(int)>("fsync")(fd);
    const std::string name = nameOfDescriptor(fd);
    if ((gStep == "media-written" && startsWith(name, ".Glimra-")) ||
        (gStep == "index-written" && startsWith(name, ".history.json.")))
        ::raise(SIGKILL);
    return result;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    if (gStep == "full-disk-media" || gStep == "full-disk-index") {
        const std::string name = nameOfDescriptor(fd);
        if ((gStep == "full-disk-media" && startsWith(name, ".Glimra-")) ||
            (gStep == "full-disk-index" && startsWith(name, ".history.json."))) {
            errno = ENOSPC;
            return -1;
        }
    }
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, count);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    const int result =
        real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from, toFolder, to, flags);
    if (gStep == "media-published" && result == 0 && startsWith(nameOf(to), "Glimra-")) ::raise(SIGKILL);
    return result;
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
    if (gStep == "before-rename" && nameOf(to) == "history.json") ::raise(SIGKILL);
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder, to);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: glimra-history-crash-helper <folder> [step]\n");
        return 2;
    }
    if (argc > 2) gStep = argv[2];
    QImage image(16, 9, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::blue);
    const std::filesystem::path folder(argv[1]);
    if (gStep == "read-only") {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 4;
        if (::access(folder.c_str(), R_OK | X_OK) != 0 || ::access(folder.c_str(), W_OK) == 0) return 4;
    }
    CaptureHistoryStore store{folder};
    try {
        store.saveImage(image, "crashed");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
    return 0;
}
