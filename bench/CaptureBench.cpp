// Still capture on the X display this runs on: a full-display grab (backend
// alone and through the service), the pixel conversion alone, and a capture written to a PNG file, timed in-process and
// as a one-shot process beside the peer tools scrot and maim on the same
// display. Every timed case reports the median of its iterations.
//   CaptureBench                    run the benchmarks (needs DISPLAY)
//   CaptureBench --capture-to FILE  one capture to FILE, then exit

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QProcess>
#include <QStandardPaths>
#include <spng.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "GlimraCore/Capture/ScreenCaptureService.hpp"
#include "Platform/Capture/CapturePixels.hpp"
#include "Platform/Capture/ScreenCaptureBackend.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kPNGCompressionLevel = 3;
// An odd count, so the median of the process cases is a real sample, the eighth of fifteen in
// sorted order, and not the mean of two.
constexpr int kProcessIterations = 15;
constexpr int kStripBytes = 256 * 1024;

// timeEach fills this and printRatios reads it after the run. A case that never reached timeEach
// has no entry, which is how the summary knows to leave it out.
std::map<std::string, double> g_medians; // milliseconds, by benchmark name
// Set first thing in main, because the one-shot case starts this same binary again through it.
std::string g_self;

// Takes a copy, so sorting leaves the caller's samples in their order. An even count averages the
// two middle values: 1, 2, 4, 9 gives mid 2 and (2 + 4) / 2 = 3. No samples give 0, which
// printRatios treats as nothing to compare.
double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Runs the body once per benchmark iteration and times each pass itself, since the library's own
// figure is a mean. The name is the key printRatios looks up, so renaming one here means renaming
// it there; a second run under the same name replaces the first median.
template <typename F> void timeEach(benchmark::State& state, const std::string& name, F&& body) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        // The end time is read before push_back runs, so growing the vector is not counted in the
        // sample.
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = medianOf(times);
    state.counters["median_ms"] = median;
    g_medians[name] = median;
}

// Built on the first call and kept for the process. The grab cases ask for the display before they
// start timing, so that construction stays out of their samples.
platform::ScreenCaptureBackend& backend() {
    static const std::unique_ptr<platform::ScreenCaptureBackend> instance = platform::makeScreenCaptureBackend();
    return *instance;
}

// Needs at least one monitor, as front() does not check for an empty list.
QRect firstDisplay() { return backend().monitors().front().pixelFrame; }

fs::path outputDir() {
    // Made once, on first use. The process id in the name keeps two benches running together from
    // writing over each other's files; main removes the folder at the end.
    static const fs::path dir = [] {
        fs::path base = fs::temp_directory_path() / ("glimra-capture-bench-" + std::to_string(getpid()));
        fs::create_directories(base);
        return base;
    }();
    return dir;
}

// Opaque RGBA rows as RGB through libspng, no filtering: the fast setting.
void writePNG(const QImage& image, const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path.string());
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_png_file(ctx, file);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, kPNGCompressionLevel);
    spng_ihdr ihdr{};
    ihdr.width = std::uint32_t(image.width());
    ihdr.height = std::uint32_t(image.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    // With no image given, this only starts a progressive encode: the rows follow one by one
    // below, and the finalize flag has the end of the PNG written after the last of them.
    int error = spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    std::vector<std::uint8_t> row(std::size_t(image.width()) * 3);
    for (int y = 0; !error && y < image.height(); ++y) {
        const std::uint8_t* in = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Drops the fourth byte of every pixel: pixel 2 goes from input bytes 8 to 10 to
            // output bytes 6 to 8. The image must hold four bytes per pixel with red, green and
            // blue first.
            row[3 * x] = in[4 * x];
            row[3 * x + 1] = in[4 * x + 1];
            row[3 * x + 2] = in[4 * x + 2];
        }
        error = spng_encode_row(ctx, row.data(), row.size());
        // The last row reports end of image instead of success, so it must not count as a failure.
        if (error == SPNG_EOI) error = 0;
    }
    spng_ctx_free(ctx);
    std::fclose(file);
    // Thrown only after the encoder and the file are released, so a failed encode leaks neither.
    if (error) throw std::runtime_error(std::string("PNG encoding failed: ") + spng_strerror(error));
}

// The command-line path: the first display, no pointer, own windows left out.
void captureToFile(const fs::path& path) {
    // Both the in-process case and the --capture-to child come through here, so the gap between
    // their medians is the cost of a process starting and ending.
    writePNG(ScreenCaptureService::shared().captureDisplay(std::nullopt, false, true), path);
}

bool runProcess(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Succeeds only for a program that started, ended within 30 seconds, did not crash and
    // returned 0. The order matters: the exit status means something only once the process has
    // finished.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool toolExists(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// Something like a desktop: a gradient wallpaper, flat window areas and rows
// of fine, text-like detail, so PNG encoders have realistic work.
void paintDesktopLikeRoot() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The pixmap takes the root's depth, since the server accepts a background pixmap only if its
    // depth matches the window's.
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Sends the picture in strips of whole rows to keep each request small. At 1920 pixels wide a
    // row is 7680 bytes, so a strip has 34 rows, and 1080 rows make 31 full strips and one of 26.
    // The max keeps at least one row on a very wide screen.
    const int rowsPerStrip = std::max(1, kStripBytes / (width * 4));
    std::vector<std::uint32_t> strip(std::size_t(width) * rowsPerStrip);
    // A fixed seed, so a display of the same size gets the same picture, and the encoders the same
    // work, on every run.
    std::uint32_t noise = 12345;
    for (int top = 0; top < height; top += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, height - top);
        for (int r = 0; r < rows; ++r) {
            const int y = top + r;
            for (int x = 0; x < width; ++x) {
                std::uint32_t pixel =
                    (std::uint32_t(40 + 80 * x / width) << 16) | (std::uint32_t(60 + 100 * y / height) << 8) | 140u;
                // On 1920x1080 this covers x from 241 to 1199 and y from 136 to 944.
                const bool inWindow = x > width / 8 && x < width * 5 / 8 && y > height / 8 && y < height * 7 / 8;
                if (inWindow) {
                    pixel = 0xF4F4F4u;
                    noise = noise * 1103515245u + 12345u;
                    // Twelve rows of detail in every 36: y from 144 to 155 is text, 156 to 179 is
                    // blank, and 180 starts the next line.
                    const bool textRow = (y / 18) % 2 == 0 && (y % 18) < 12;
                    // Three of the eight possible values turn a pixel dark, so about three in
                    // eight do. Each channel ends between 0x20 and 0x5F, so the addition never
                    // carries into the next one.
                    if (textRow && ((noise >> 16) & 7) < 3) pixel = 0x202020u + ((noise >> 8) & 0x3F3F3Fu);
                }
                strip[std::size_t(r) * width + x] = pixel;
            }
        }
        // The length covers just the rows filled this time, which matters for the shorter last
        // strip. The buffer can be refilled once the call returns.
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, rows, 0, top, 0, screen->root_depth,
                      std::uint32_t(width * rows * 4), reinterpret_cast<const std::uint8_t*>(strip.data()));
    }
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    // Setting the background does not repaint the window; clearing it does. A width and height of
    // 0 reach to the window's far edges.
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    // Only our name for the pixmap goes away; the server keeps the contents while the root uses
    // them as its background.
    xcb_free_pixmap(c, pixmap);
    // Waiting for a reply makes sure the server has handled all the requests before it, so the
    // picture is up before the first grab.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

void BM_GrabFullDisplay(benchmark::State& state) {
    const QRect display = firstDisplay();
    state.SetLabel(std::to_string(display.width()) + "x" + std::to_string(display.height()));
    timeEach(state, "grab", [&] {
        QImage image = backend().grab(display, {});
        benchmark::DoNotOptimize(image);
    });
}
BENCHMARK(BM_GrabFullDisplay)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_GrabFullDisplayWithCursor(benchmark::State& state) {
    const QRect display = firstDisplay();
    timeEach(state, "grab+cursor", [&] {
        QImage image = backend().grab(display, {.showsCursor = true, .hiddenWindows = {}});
        benchmark::DoNotOptimize(image);
    });
}
BENCHMARK(BM_GrabFullDisplayWithCursor)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_ServiceCaptureDisplay(benchmark::State& state) {
    auto& service = ScreenCaptureService::shared();
    timeEach(state, "service", [&] {
        // The same arguments as captureToFile, so the in-process PNG median less this one is
        // roughly the cost of encoding and writing.
        QImage image = service.captureDisplay(std::nullopt, false, true);
        benchmark::DoNotOptimize(image);
    });
}
BENCHMARK(BM_ServiceCaptureDisplay)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ConvertScreenPixels(benchmark::State& state) {
    const QRect display = firstDisplay();
    // Source and target are allocated outside the timed body, leaving only the conversion in the
    // samples. The rows are packed, with a stride of width times 4.
    std::vector<std::uint8_t> source(std::size_t(display.width()) * display.height() * 4, 0x5A);
    QImage target(display.size(), QImage::Format_RGBA8888_Premultiplied);
    timeEach(state, "convert", [&] {
        platform::copyScreenPixels(source.data(), std::size_t(display.width()) * 4, display.width(), display.height(),
                                   {}, target, QPoint(0, 0));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_ConvertScreenPixels)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_CaptureToPNGInProcess(benchmark::State& state) {
    const fs::path path = outputDir() / "in-process.png";
    timeEach(state, "png in-process", [&] { captureToFile(path); });
    state.counters["file_kib"] = double(fs::file_size(path)) / 1024;
}
BENCHMARK(BM_CaptureToPNGInProcess)->Unit(benchmark::kMillisecond)->Iterations(kProcessIterations);

void BM_CaptureToPNGOneShot(benchmark::State& state) {
    const QString path = QString::fromStdString((outputDir() / "one-shot.png").string());
    timeEach(state, "png one-shot", [&] {
        if (!runProcess(QString::fromStdString(g_self), {"--capture-to", path}))
            state.SkipWithError("the one-shot capture failed");
    });
    state.counters["file_kib"] = double(fs::file_size(path.toStdString())) / 1024;
}
BENCHMARK(BM_CaptureToPNGOneShot)->Unit(benchmark::kMillisecond)->Iterations(kProcessIterations);

void BM_Scrot(benchmark::State& state) {
    if (!toolExists("scrot")) {
        state.SkipWithError("scrot is not installed");
        // Leaving before timeEach records no median, so the summary skips a tool that is not
        // installed.
        return;
    }
    const QString path = QString::fromStdString((outputDir() / "scrot.png").string());
    timeEach(state, "scrot", [&] {
        // Every iteration writes the same path, and -o lets scrot overwrite it instead of choosing
        // another name.
        if (!runProcess("scrot", {"-o", path})) state.SkipWithError("scrot failed");
    });
    state.counters["file_kib"] = double(fs::file_size(path.toStdString())) / 1024;
}
BENCHMARK(BM_Scrot)->Unit(benchmark::kMillisecond)->Iterations(kProcessIterations);

void BM_Maim(benchmark::State& state) {
    if (!toolExists("maim")) {
        state.SkipWithError("maim is not installed");
        return;
    }
    const QString path = QString::fromStdString((outputDir() / "maim.png").string());
    timeEach(state, "maim", [&] {
        if (!runProcess("maim", {path})) state.SkipWithError("maim failed");
    });
    state.counters["file_kib"] = double(fs::file_size(path.toStdString())) / 1024;
}
BENCHMARK(BM_Maim)->Unit(benchmark::kMillisecond)->Iterations(kProcessIterations);

void printRatios() {
    const auto ours = g_medians.find("png one-shot");
    // A benchmark filter can leave the one-shot case out; without its median there is nothing to
    // divide by.
    if (ours == g_medians.end() || ours->second <= 0) return;
    std::printf("\ncapture to PNG file, median of a one-shot process on %dx%d:\n", firstDisplay().width(),
                firstDisplay().height());
    std::printf("  ours %.1f ms (in-process %.1f ms)\n", ours->second, g_medians["png in-process"]);
    for (const char* peer : {"scrot", "maim"}) {
        const auto it = g_medians.find(peer);
        if (it == g_medians.end() || it->second <= 0) continue;
        // Above 1 means the peer is slower: 60 ms against our 40 ms prints 1.50x.
        std::printf("  %-5s %.1f ms  -> %s takes %.2fx our time\n", peer, it->second, peer, it->second / ours->second);
    }
}

} // namespace

int main(int argc, char** argv) {
    g_self = fs::canonical("/proc/self/exe").string();
    // Handled before the benchmark library sees the arguments, so the child makes its one capture
    // and exits without running any case. Its exit code of 1 on an exception is what runProcess in
    // the parent sees as a failure.
    if (argc == 3 && std::string(argv[1]) == "--capture-to") {
        try {
            captureToFile(argv[2]);
            return 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    if (!std::getenv("DISPLAY")) {
        std::printf("CaptureBench: no X display; run it through bench/capture-vs-peers.sh\n");
        return 0;
    }
    // Only on a throwaway display: the script that starts one asks for it.
    if (const char* paint = std::getenv("GLIMRA_BENCH_PAINT_ROOT"); paint && std::string(paint) == "1")
        paintDesktopLikeRoot();
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever remains is a mistake and stops the
    // run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    std::error_code ignored;
    // The error code overload does not throw, so a failed clean-up cannot spoil a finished run.
    fs::remove_all(outputDir(), ignored);
    return 0;
}
