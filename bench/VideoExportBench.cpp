// Side by side in one run, against the ffmpeg command-line tool on the same
// 10 s 1920×1080 30 fps clip (made here with the tool):
//  - MP4: our auto-zoom export to H.264 1080p vs the tool's crop-and-scale
//    re-encode with the same x264 preset, bit rate and AAC audio;
//  - GIF at 15 fps, 800 px wide: our export vs the tool's palettegen +
//    paletteuse two passes; time, bytes and SSIM against the source frames
//    (measured by the tool's ssim filter for both);
//  - the same GIF comparison on 1280×720 screen clips, all re-encoded by
//    the tool at its default x264 quality: drawn here (text, a window moving
//    over it, a scrolling page, the pointer) for 10 s at 30 fps and 4 s at
//    15 fps, and made by the tool's sources for 4 s at 15 fps (a gradient
//    desktop, two scrolling windows, a pointer); SSIM against the source
//    scaled to 800 px by the tool's lanczos. Target: our SSIM at least the
//    tool's, at no more than 1.1× its bytes and no more time.
// Each side runs `rounds` times, interleaved; medians are printed with ratios.
// Usage: VideoExportBench [rounds=3] [screen-gif]  (the second runs only the
// two 4 s screen clips)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include "GlimraCore/Video/AutoZoomVideoCompositor.hpp"
#include "GlimraCore/Video/SpringEasingEngine.hpp"
#include "Platform/Media/MP4Writer.hpp"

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
        atSourceSize ? "[1:v]fps=15,format=rgb24[ref];[0:v]scale=1920:1080:flags=bicubic,format=rgb24[g];[g][ref]ssim"
                     : "[1:v]fps=15,scale=800:450:flags=lanczos,format=rgb24[ref];[0:v]format=rgb24[g];[g][ref]ssim";
    std::string log;
    runTool({"-hide_banner", "-i", gif.string(), "-i", source.string(), "-lavfi", graph, "-f", "null", "-"}, &log);
    const auto at = log.rfind("All:");
    return at == std::string::npos ? 0 : std::stod(log.substr(at + 4));
}

// When things happen in a screen clip, in seconds.
struct ScreenClipTimeline {
    double seconds = 10;
    int fps = 30;
    double scrollStart = 3, scrollEnd = 5; // the page scrolls at 60 px/s
    double glideStart = 6, glideEnd = 8;   // the dialog glides in
};

// A 1280×720 screen recording stand-in: an editor window where a line is
// typed, the page scrolls, a dialog glides in and the pointer wanders; flat
// colours and antialiased text, as screens have.
void drawScreenClip(const fs::path& file, const ScreenClipTimeline& timeline) {
    constexpr QSize kSize(1280, 720);
    const int fps = timeline.fps;
    platform::media::MP4Writer writer(
        file, {.size = kSize, .bitRate = 12'000'000, .frameRate = static_cast<double>(fps), .preset = "veryfast"});
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPixelSize(15);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(13);
    title.setBold(true);
    const QStringList words =
        QStringLiteral(
            "capture region window recording export palette frame preview history timeline keyframe zoom click "
            "shortcut audio microphone camera bubble cursor display settings language beautify shadow border")
            .split(' ');
    for (int n = 0; n < static_cast<int>(timeline.seconds * fps); ++n) {
        const double t = double(n) / fps;
        QImage frame(kSize, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor(0x3A, 0x6E, 0xA5));
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(0, 0, kSize.width(), 28, QColor(0x20, 0x22, 0x28));
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(12, 19, QStringLiteral("Activities    Editor    12:%1").arg(30 + n / (60 * fps), 2, 10, QChar('0')));
        // The editor window and its scrolling page.
        const QRect editor(60, 60, 860, 620);
        p.fillRect(editor, QColor(0xFA, 0xFA, 0xF7));
        p.fillRect(QRect(editor.topLeft(), QSize(editor.width(), 30)), QColor(0xE4, 0xE4, 0xE0));
        p.fillRect(QRect(editor.x(), editor.y() + 30, 48, editor.height() - 30), QColor(0xEE, 0xEE, 0xEA));
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(editor.x() + 12, editor.y() + 20, QStringLiteral("notes.txt — Editor"));
        p.setClipRect(editor.adjusted(0, 30, 0, 0));
        p.setFont(text);
        const int scroll =
            static_cast<int>(std::clamp(t - timeline.scrollStart, 0.0, timeline.scrollEnd - timeline.scrollStart) * 60);
        const int typed = static_cast<int>(t * 12); // characters of the line being typed
        for (int line = scroll / 22; line < scroll / 22 + 30; ++line) {
            const int y = editor.y() + 52 + line * 22 - scroll;
            p.setPen(QColor(0x90, 0x90, 0x90));
            p.drawText(editor.x() + 8, y, QString::number(line + 1));
            QString sentence;
            for (int w = 0; w < 9; ++w) sentence += words[(line * 7 + w * 3) % words.size()] + ' ';
            if (line == 12) sentence = sentence.left(typed % sentence.size());
            p.setPen(line % 5 == 0 ? QColor(0x1F, 0x5F, 0xBF) : QColor(0x22, 0x22, 0x22));
            p.drawText(editor.x() + 60, y, sentence);
        }
        p.setClipping(false);
        // A dialog gliding in, with a shadow and a coloured button.
        const double glide =
            std::clamp((t - timeline.glideStart) / (timeline.glideEnd - timeline.glideStart), 0.0, 1.0) * 2;
        const QRect dialog(static_cast<int>(760 - 100 * glide), static_cast<int>(160 + 60 * glide), 420, 220);
        p.fillRect(dialog.translated(6, 8), QColor(0, 0, 0, 60));
        p.fillRect(dialog, QColor(0xFF, 0xFF, 0xFF));
        p.fillRect(QRect(dialog.topLeft(), QSize(dialog.width(), 34)), QColor(0xD8, 0x4A, 0x3B));
        p.setFont(title);
        p.setPen(Qt::white);
        p.drawText(dialog.x() + 14, dialog.y() + 22, QStringLiteral("Export finished"));
        p.setFont(text);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(dialog.adjusted(16, 50, -16, -60), Qt::TextWordWrap,
                   QStringLiteral("The recording was saved to the history folder. Open it in the studio to "
                                  "trim, zoom and export a GIF."));
        p.setBrush(QColor(0x2E, 0x7D, 0x32));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(dialog.right() - 120, dialog.bottom() - 48, 100, 32), 6, 6);
        // The pointer.
        const QPointF tip(300 + 60 * t, 500 - 20 * t);
        const QPolygonF arrow{tip, tip + QPointF(0, 18), tip + QPointF(5, 13), tip + QPointF(12, 13)};
        p.setBrush(Qt::black);
        p.setPen(QPen(Qt::white, 1.2));
        p.drawPolygon(arrow);
        p.end();
        writer.writeVideoFrame(frame, t);
    }
    writer.finish();
}

// A 4 s 1280×720 15 fps screen made by the tool's own sources: a gradient
// desktop, an editor window whose text scrolls from 1 s to 3 s, a terminal
// with a running clock and output scrolling by, and a small box for the
// pointer; default x264.
fs::path toolScreenClip(const fs::path& folder) {
    const fs::path lines = folder / "lines.txt";
    const fs::path clip = folder / "tool-screen.mp4";
    fs::remove(clip);
    {
        std::ofstream out(lines);
        const std::vector<std::string> words{"capture", "region",  "window",  "recording", "export",   "palette",
                                             "frame",   "preview", "history", "timeline",  "keyframe", "zoom"};
        for (int i = 0; i < 60; ++i) {
            out << i + 1 << "  ";
            for (int w = 0; w < 7; ++w) out << words[(i * 7 + w * 3) % words.size()] << ' ';
            out << '\n';
        }
    }
    const std::string font = "fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string graph = "[1]drawtext=" + font + ":textfile=" + lines.string() +
                              ":fontsize=15:fontcolor=0x222222:line_spacing=7:x=14:y='44-max(0\\,min(t-1\\,2))*60',"
                              "drawbox=x=0:y=0:w=700:h=30:c=0xE4E4E0:t=fill,drawtext=" +
                              font +
                              ":text='notes.txt - Editor':fontsize=13:fontcolor=0x303030:x=12:y=9[ed];"
                              "[2]drawtext=" +
                              font + ":text='$ make test  %{pts\\:hms}':fontsize=13:fontcolor=0x9FE870:x=10:y=12," +
                              "drawtext=" + font + ":textfile=" + lines.string() +
                              ":fontsize=12:fontcolor=0xD0D0D0:line_spacing=5:x=10:y='36-min(t\\,4)*25'[term];"
                              "[0][ed]overlay=60:60[a];[a][term]overlay=820:120[b];"
                              "[b]drawbox=x=820:y=90:w=360:h=30:c=0x202228:t=fill[c];"
                              "[3]format=yuva420p[p];[c][p]overlay=x='300+70*t':y='500-25*t'";
    if (!runTool({"-y",
                  "-loglevel",
                  "error",
                  "-f",
                  "lavfi",
                  "-i",
                  "gradients=s=1280x720:r=15:seed=1:c0=0x2b4d7a:c1=0x6d9fd2:x0=0:y0=0:x1=1280:y1=720,trim=end_frame=1,"
                  "loop=loop=-1:size=1,setpts=N/15/TB",
                  "-f",
                  "lavfi",
                  "-i",
                  "color=c=0xFAFAF7:s=700x520:r=15:d=4",
                  "-f",
                  "lavfi",
                  "-i",
                  "color=c=0x1E1F24:s=360x240:r=15:d=4",
                  "-f",
                  "lavfi",
                  "-i",
                  "color=c=black:s=10x16:r=15:d=4",
                  "-filter_complex",
                  graph,
                  "-t",
                  "4",
                  "-r",
                  "15",
                  "-c:v",
                  "libx264",
                  "-pix_fmt",
                  "yuv420p",
                  clip.string()}))
        std::cerr << "cannot make the tool's screen clip with ffmpeg\n";
    return clip;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool screenGIFOnly = argc > 2 && std::string(argv[2]) == "screen-gif";
    QTemporaryDir dir;
    const fs::path folder = dir.path().toStdString();
    const auto& compositor = AutoZoomVideoCompositor::shared();
    const auto twoPassGIF = [&](const fs::path& from, const fs::path& to) {
        const std::string filters = "fps=15,scale=800:-2:flags=lanczos";
        runTool({"-y", "-loglevel", "error", "-i", from.string(), "-vf", filters + ",palettegen",
                 (folder / "palette.png").string()});
        runTool({"-y", "-loglevel", "error", "-i", from.string(), "-i", (folder / "palette.png").string(), "-lavfi",
                 filters + " [x]; [x][1:v] paletteuse", to.string()});
    };
    // Drawn nearly losslessly, then re-encoded by the tool with its default
    // x264 quality, as a shared recording would be: flat areas keep some
    // compression noise.
    const auto drawnScreenClip = [&](const ScreenClipTimeline& timeline) {
        const fs::path drawn = folder / "screen-drawn.mp4";
        const fs::path screen = folder / "screen.mp4";
        fs::remove(drawn);
        fs::remove(screen);
        drawScreenClip(drawn, timeline);
        if (!runTool({"-y", "-loglevel", "error", "-i", drawn.string(), "-c:v", "libx264", "-pix_fmt", "yuv420p",
                      screen.string()}))
            std::cerr << "cannot re-encode the screen clip with ffmpeg\n";
        return screen;
    };
    const auto compareScreenGIF = [&](const std::string& title, const fs::path& screen) {
        AutoZoomEdit plain;
        plain.beautifyStyle.enabled = false;
        const GIFExportOptions options(15, 800, 0, 1000, 0, {}, 1, false, AnnotationColor::crimson, false);
        std::vector<double> oursTime, toolTime;
        for (int i = 0; i < rounds; ++i) {
            oursTime.push_back(
                seconds([&] { compositor.exportAnimatedGIF(screen, folder / "screen-ours.gif", plain, options); }));
            toolTime.push_back(seconds([&] { twoPassGIF(screen, folder / "screen-tool.gif"); }));
        }
        const double oursBytes = static_cast<double>(fs::file_size(folder / "screen-ours.gif"));
        const double toolBytes = static_cast<double>(fs::file_size(folder / "screen-tool.gif"));
        const double oursSsim = ssimAgainstSource(folder / "screen-ours.gif", screen, false);
        const double toolSsim = ssimAgainstSource(folder / "screen-tool.gif", screen, false);
        std::cout << "GIF of " << title << ", 15 fps, 800 px wide, " << rounds
                  << " rounds (median); SSIM against the source scaled to 800 px\n"
                  << "  ours:   " << median(oursTime) << " s, " << oursBytes << " bytes, SSIM " << oursSsim << "\n"
                  << "  ffmpeg: " << median(toolTime) << " s, " << toolBytes << " bytes, SSIM " << toolSsim << "\n"
                  << "  ours / ffmpeg: time " << median(oursTime) / median(toolTime) << " (target <= 1), bytes "
                  << oursBytes / toolBytes << " (target <= 1.1), SSIM " << oursSsim - toolSsim << " (target >= 0)\n";
    };
    const ScreenClipTimeline shortClip{
        .seconds = 4, .fps = 15, .scrollStart = 1, .scrollEnd = 3, .glideStart = 2, .glideEnd = 3.5};
    const auto shortClips = [&] {
        compareScreenGIF("the drawn 4 s 1280x720 15 fps screen clip", drawnScreenClip(shortClip));
        compareScreenGIF("the tool's 4 s 1280x720 15 fps screen clip (gradient desktop, two scrolling windows)",
                         toolScreenClip(folder));
    };
    if (screenGIFOnly) {
        shortClips();
        return 0;
    }
    const fs::path source = folder / "source.mp4";
    if (!runTool({"-y",
                  "-loglevel",
                  "error",
                  "-f",
                  "lavfi",
                  "-i",
                  "testsrc2=size=1920x1080:rate=30",
                  "-f",
                  "lavfi",
                  "-i",
                  "sine=frequency=440:sample_rate=48000",
                  "-t",
                  "10",
                  "-c:v",
                  "libx264",
                  "-preset",
                  kPreset,
                  "-pix_fmt",
                  "yuv420p",
                  "-colorspace",
                  "bt709",
                  "-color_primaries",
                  "bt709",
                  "-color_trc",
                  "bt709",
                  "-c:a",
                  "aac",
                  source.string()})) {
        std::cerr << "cannot make the source clip with ffmpeg\n";
        return 1;
    }

    AutoZoomEdit zoom;
    zoom.beautifyStyle.enabled = false;
    std::vector<RecordedClickEvent> clicks;
    for (double t : {1.0, 3.0, 5.0, 7.0, 9.0}) clicks.push_back({QUuid::createUuid(), t, {0.3 + t / 30, 0.4}});
    zoom.keyframes = glimra::video::generateKeyframes(clicks, 2, 2.4, 1.8);
    const VideoExportOptions mp4Options(1920, kBitRate, true, VideoExportCodec::h264, 0, {}, 1, true,
                                        AnnotationColor::crimson, false);

    std::vector<double> ours, tool, oursBeautified, oursCpu, toolCpu;
    for (int i = 0; i < rounds; ++i) {
        ours.push_back(
            seconds([&] { compositor.exportCinematicMP4(source, folder / "ours.mp4", zoom, mp4Options); }, &oursCpu));
        tool.push_back(seconds(
            [&] {
                runTool({"-y",
                         "-loglevel",
                         "error",
                         "-i",
                         source.string(),
                         "-vf",
                         "crop=960:540:480:270,scale=1920:1080",
                         "-c:v",
                         "libx264",
                         "-preset",
                         kPreset,
                         "-profile:v",
                         "high",
                         "-b:v",
                         std::to_string(kBitRate),
                         "-c:a",
                         "aac",
                         "-b:a",
                         "128k",
                         (folder / "tool.mp4").string()});
            },
            &toolCpu, true));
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
        oursGIF.push_back(
            seconds([&] { compositor.exportAnimatedGIF(source, folder / "ours.gif", plain, gifOptions); }));
        toolGIF.push_back(seconds([&] { twoPassGIF(source, folder / "tool.gif"); }));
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
    compareScreenGIF("the drawn 10 s 1280x720 30 fps screen clip", drawnScreenClip(ScreenClipTimeline{}));
    shortClips();
    return 0;
}
