// The OpenMP entry points the recogniser's library calls, built into each
// module that loads Tesseract and exported from it: the module comes before
// libgomp in its libraries' lookup scope, so their regions land here. Once
// the backend allows no active parallel level (VeskTesseractBackend), every
// region runs on one thread; libgomp still makes a team of one per region
// and wakes its barrier with a system call at the end, millions of calls a
// page and a tenth or more of a recognition's processor time. Such a region
// runs here as a plain call, its sections in order. While parallel levels
// are allowed (before the first recognition; another library of the module,
// such as LibRaw, decoding a picture) the region goes on to libgomp as it
// was. Only the entries the library imports are here. Any thread; each
// keeps its own open regions.

#include <dlfcn.h>
#include <omp.h>

#include <vector>

namespace {

using Body = void (*)(void*);
using ParallelEntry = void (*)(Body, void*, unsigned, unsigned);
using SectionsEntry = void (*)(Body, void*, unsigned, unsigned, unsigned);
using NextEntry = unsigned (*)();
using CountEntry = int (*)();
using VoidEntry = void (*)();

template <typename Entry> Entry libgomp(const char* name, const char* version) {
    return reinterpret_cast<Entry>(dlvsym(RTLD_NEXT, name, version));
}

// The regions open on this thread, innermost last (a section may open one of
// its own): run here, or handed to libgomp (whose team threads have none
// open). For `parallel sections` run here: the next section to hand out
// (from 1) and how many.
struct OpenRegion {
    bool serial = true;
    unsigned next = 1;
    unsigned count = 0;
};

thread_local std::vector<OpenRegion> openRegions;

struct RegionScope {
    RegionScope(bool serial, unsigned count) { openRegions.push_back({serial, 1, count}); }
    ~RegionScope() { openRegions.pop_back(); }
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;
};

bool inSerialRegion() { return !openRegions.empty() && openRegions.back().serial; }

// What libgomp would do with a region: give it one thread.
bool runsAlone(unsigned threads) { return threads == 1 || omp_get_max_active_levels() == 0; }

} // namespace

extern "C" {

__attribute__((visibility("default"))) void GOMP_parallel(Body body, void* data, unsigned threads, unsigned flags) {
    static const auto forward = libgomp<ParallelEntry>("GOMP_parallel", "GOMP_4.0");
    const bool serial = !forward || runsAlone(threads);
    const RegionScope scope(serial, 0);
    if (serial)
        body(data);
    else
        forward(body, data, threads, flags);
}

__attribute__((visibility("default"))) void GOMP_parallel_sections(Body body, void* data, unsigned threads,
                                                                   unsigned count, unsigned flags) {
    static const auto forward = libgomp<SectionsEntry>("GOMP_parallel_sections", "GOMP_4.0");
    const bool serial = !forward || runsAlone(threads);
    const RegionScope scope(serial, count);
    if (serial)
        body(data);
    else
        forward(body, data, threads, count, flags);
}

// The next section of the innermost region, 0 when all are done.
__attribute__((visibility("default"))) unsigned GOMP_sections_next() {
    static const auto forward = libgomp<NextEntry>("GOMP_sections_next", "GOMP_1.0");
    if (!inSerialRegion()) return forward ? forward() : 0;
    OpenRegion& region = openRegions.back();
    return region.next <= region.count ? region.next++ : 0;
}

__attribute__((visibility("default"))) void GOMP_sections_end_nowait() {
    static const auto forward = libgomp<VoidEntry>("GOMP_sections_end_nowait", "GOMP_1.0");
    if (!inSerialRegion() && forward) forward();
}

__attribute__((visibility("default"))) int omp_get_num_threads() {
    static const auto forward = libgomp<CountEntry>("omp_get_num_threads", "OMP_1.0");
    return inSerialRegion() || !forward ? 1 : forward();
}

__attribute__((visibility("default"))) int omp_get_thread_num() {
    static const auto forward = libgomp<CountEntry>("omp_get_thread_num", "OMP_1.0");
    return inSerialRegion() || !forward ? 0 : forward();
}

} // extern "C"
