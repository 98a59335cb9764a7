// Side by side in one run, against the ffmpeg command-line tool on the same
// 10 s 1920×1080 30 fps clip (made here with the tool):
//  - MP4: our auto-zoom export to H.264 1080p vs the tool's crop-and-scale
//    re-encode with the same x264 preset, bit rate and AAC audio;
//  - GIF at 15 fps, 800 px wide: our export vs the tool's palettegen +
//    paletteuse two passes; time, bytes and SSIM against the source frames
//    (measured by the tool's ssim filter for both).
// Each side runs `rounds` times, interleaved; medians are printed with ratios.
// Usage: VideoExportBench [rounds=3]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/SpringEasingEngine.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int kBitRate = 8'000'000;
constexpr const char* kPreset = "veryfast";

bool runTool(const std::vector<std::string>& arguments, std::string* errorOutput = nullptr) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    QProcess process;
    process.start("ffmpeg", args);
    if (!process.waitForStarted() || !process.waitForFinished(-1)) return false;
    if (errorOutput) *errorOutput = process.readAllStandardError().toStdString();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// Wall seconds of `work`; adds the processor seconds it used (ours, or the
// tool's child processes) to `cpu`.
template <typename F> double seconds(F&& work, std::vector<double>* cpu = nullptr, bool children = false) {
    const int who = children ? RUSAGE_CHILDREN : RUSAGE_SELF;
    const double cpuStart = cpuSeconds(who);
    const auto start = std::chrono::steady_clock::now();
    work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu) cpu->push_back(cpuSeconds(who) - cpuStart);
    return wall;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The tool's SSIM of a GIF against the source frames sampled at 15 fps.
// At the source's size, both GIFs are enlarged by the same bicubic filter. At
// 800 px the reference is shrunk by the tool's lanczos straight to RGB, the
// path of its own GIF (so that figure leans towards the tool).
double ssimAgainstSource(const fs::path& gif, const fs::path& source, bool atSourceSize) {
    const std::string graph =
        atSourceSize
            ? "[1:v]fps=15,format=rgb24[ref];[0:v]scale=1920:1080:flags=bicubic,format=rgb24[g];[g][ref]ssim"
            : "[1:v]fps=15,scale=800:450:flags=lanczos,format=rgb24[ref];[0:v]format=rgb24[g];[g][ref]ssim";
    std::string log;
    runTool({"-hide_banner", "-i", gif.string(), "-i", source.string(), "-lavfi", graph, "-f", "null", "-"}, &log);
    const auto at = log.rfind("All:");
    return at == std::string::npos ? 0 : std::stod(log.substr(at + 4));
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const fs::path source = folder / "source.mp4";
    if (!runTool({"-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-f", "lavfi",
                  "-i", "sine=frequency=440:sample_rate=48000", "-t", "10", "-c:v", "libx264", "-preset", kPreset,
                  "-pix_fmt", "yuv420p", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                  "-c:a", "aac", source.string()})) {
        std::cerr << "cannot make the source clip with ffmpeg\n";
        return 1;
    }

    AutoZoomEdit zoom;
    zoom.beautifyStyle.enabled = false;
    std::vector<RecordedClickEvent> clicks;
    for (double t : {1.0, 3.0, 5.0, 7.0, 9.0}) clicks.push_back({QUuid::createUuid(), t, {0.3 + t / 30, 0.4}});
    zoom.keyframes = SpringEasingEngine::generateKeyframes(clicks, 2, 2.4, 1.8);
    const VideoExportOptions mp4Options(1920, kBitRate, true, VideoExportCodec::h264, 0, {}, 1, true,
                                        AnnotationColor::crimson, false);
    const auto& compositor = AutoZoomVideoCompositor::shared();

    std::vector<double> ours, tool, oursBeautified, oursCpu, toolCpu;
    for (int i = 0; i < rounds; ++i) {
        ours.push_back(seconds(
            [&] { compositor.exportCinematicMP4(source, folder / "ours.mp4", zoom, mp4Options); }, &oursCpu));
        tool.push_back(seconds([&] {
            runTool({"-y", "-loglevel", "error", "-i", source.string(), "-vf", "crop=960:540:480:270,scale=1920:1080",
                     "-c:v", "libx264", "-preset", kPreset, "-profile:v", "high", "-b:v", std::to_string(kBitRate),
                     "-c:a", "aac", "-b:a", "128k", (folder / "tool.mp4").string()});
        }, &toolCpu, true));
        AutoZoomEdit framed = zoom;
        framed.beautifyStyle = BeautifyStyle();
        oursBeautified.push_back(
            seconds([&] { compositor.exportCinematicMP4(source, folder / "framed.mp4", framed, mp4Options); }));
    }
    std::cout << "MP4 1080p H.264 " << kPreset << ", 10 s at 30 fps, " << rounds << " rounds (median)\n"
              << "  ours (auto-zoom):            " << median(ours) << " s\n"
              << "  ours (auto-zoom + beautify): " << median(oursBeautified) << " s\n"
              << "  ffmpeg (crop + scale):       " << median(tool) << " s\n"
              << "  ratio ours / ffmpeg:         " << median(ours) / median(tool) << " wall, "
              << median(oursCpu) / median(toolCpu) << " processor time (" << median(oursCpu) << " s / "
              << median(toolCpu) << " s)\n";

    AutoZoomEdit plain;
    plain.beautifyStyle.enabled = false;
    const GIFExportOptions gifOptions(15, 800, 0, 1000, 0, {}, 1, false, AnnotationColor::crimson, false);
    std::vector<double> oursGIF, toolGIF;
    for (int i = 0; i < rounds; ++i) {
        oursGIF.push_back(seconds([&] { compositor.exportAnimatedGIF(source, folder / "ours.gif", plain, gifOptions); }));
        toolGIF.push_back(seconds([&] {
            const std::string filters = "fps=15,scale=800:-2:flags=lanczos";
            runTool({"-y", "-loglevel", "error", "-i", source.string(), "-vf", filters + ",palettegen",
                     (folder / "palette.png").string()});
            runTool({"-y", "-loglevel", "error", "-i", source.string(), "-i", (folder / "palette.png").string(),
                     "-lavfi", filters + " [x]; [x][1:v] paletteuse", (folder / "tool.gif").string()});
        }));
    }
    const auto oursBytes = fs::file_size(folder / "ours.gif");
    const auto toolBytes = fs::file_size(folder / "tool.gif");
    const double oursSsim = ssimAgainstSource(folder / "ours.gif", source, true);
    const double toolSsim = ssimAgainstSource(folder / "tool.gif", source, true);
    const double oursSsim800 = ssimAgainstSource(folder / "ours.gif", source, false);
    const double toolSsim800 = ssimAgainstSource(folder / "tool.gif", source, false);
    std::cout << "GIF 15 fps, 800 px wide, " << rounds << " rounds (median); SSIM at 1920x1080 / at 800 px\n"
              << "  ours:   " << median(oursGIF) << " s, " << oursBytes << " bytes, SSIM " << oursSsim << " / "
              << oursSsim800 << "\n"
              << "  ffmpeg: " << median(toolGIF) << " s, " << toolBytes << " bytes, SSIM " << toolSsim << " / "
              << toolSsim800 << "\n"
              << "  ratios ours / ffmpeg: time " << median(oursGIF) / median(toolGIF) << ", bytes "
              << static_cast<double>(oursBytes) / static_cast<double>(toolBytes) << "\n";
    return 0;
}
