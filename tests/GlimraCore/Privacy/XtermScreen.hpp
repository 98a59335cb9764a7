#pragma once
// Real xterms on the test desktop showing a text file, and the whole screen
// grabbed once they have settled; with the redactor's checks of a grab: what
// the tesseract tool reads back, and which ink pixels a redaction changed.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRect>

#include "GlimraCore/Privacy/SmartPrivacyRedactor.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "support/MediaTools.hpp"
#include "support/UITextFixtures.hpp"

namespace xterm_screen {

// Characters of a secret that, read back in one run, make it readable.
constexpr std::size_t kReadablePiece = 8;
constexpr int kBorderPx = 6;
// The blur `glimra-cli redact` draws.
constexpr double kCLIBlurIntensity = 18;

struct XtermStyle {
    int pixelSize;
    QRgb ground, text;
    int columns, rows;
    QPoint at;                   // top-left of the window on the screen
    std::vector<QRgb> palette{}; // colours 0–15 in place of xterm's own, when given
    const char* font = "DejaVu Sans Mono";
    // The shell command the xterm runs, the file as "$0".
    const char* shell = "cat \"$0\"; exec sleep 600";
};

struct Redaction {
    PrivacyRedactionReport report;
    QImage after; // RGB32, the grab's size
};

// The grab redacted as `glimra-cli redact` does it.
inline Redaction redactedAsTheCommandLine(const QImage& before) {
    Redaction redaction{SmartPrivacyRedactor::shared().scanAndCreateRedactions(before, AnnotationTool::blurRedact,
                                                                               kCLIBlurIntensity,
                                                                               SmartPrivacyRedactor::allCategories()),
                        {}};
    redaction.after = AnnotationAndBeautifyRenderer::shared()
                          .render(before, redaction.report.annotations, BeautifyStyle::none(), std::nullopt)
                          .convertToFormat(QImage::Format_RGB32);
    return redaction;
}

inline std::vector<int> numbersIn(const std::string& text) {
    std::vector<int> numbers;
    std::string digits;
    for (const char c : text + " ") {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return numbers;
}

// An xterm showing `file` (escape sequences and all) until it is closed.
class Xterm {
public:
    Xterm(const std::filesystem::path& file, const XtermStyle& style, const std::string& title)
        : style_(style), title_(title) {
        QStringList arguments{
            "-T",
            QString::fromStdString(title),
            "-fa",
            QString("%1:pixelsize=%2").arg(style.font).arg(style.pixelSize),
            "-geometry",
            QString("%1x%2+%3+%4").arg(style.columns).arg(style.rows).arg(style.at.x()).arg(style.at.y()),
            "-b",
            QString::number(kBorderPx),
            "+sb",
            "-bg",
            QColor(style.ground).name(),
            "-fg",
            QColor(style.text).name()};
        for (std::size_t i = 0; i < style.palette.size(); ++i)
            arguments << "-xrm" << QString("*VT100.color%1: %2").arg(i).arg(QColor(style.palette[i]).name());
        arguments << "-e"
                  << "sh"
                  << "-c" << style.shell << QString::fromStdString(file.string());
        process_.start("xterm", arguments);
        process_.waitForStarted(10000);
    }
    ~Xterm() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    Xterm(const Xterm&) = delete;
    Xterm& operator=(const Xterm&) = delete;

    // The window on the screen once the window manager placed it at a size
    // of whole cells (a busy machine shows it before xterm sizes it).
    std::optional<QRect> window() {
        if (id_.empty()) {
            const auto found = testsupport::runTool("xdotool", {"search", "--name", title_});
            id_ = found.out.substr(0, found.out.find('\n'));
            if (id_.empty()) return std::nullopt;
        }
        const std::string info = testsupport::runTool("xwininfo", {"-id", id_}).out;
        auto field = [&](const std::string& name) {
            const auto at = info.find(name);
            const auto numbers = numbersIn(at == std::string::npos ? "" : info.substr(at + name.size(), 12));
            return numbers.empty() ? -1 : numbers.front();
        };
        const QRect window(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                           field("Height:"));
        if (window.x() < 0 || window.y() < 0 || (window.width() - 2 * kBorderPx) % style_.columns != 0 ||
            (window.height() - 2 * kBorderPx) % style_.rows != 0)
            return std::nullopt;
        return window;
    }
    // Gives the window the keyboard focus (its frame drawn as the active one).
    void focus() {
        if (window()) testsupport::runTool("xdotool", {"windowactivate", "--sync", id_});
    }
    const XtermStyle& style() const { return style_; }
    // A cell of the text, from the window's size.
    QSize cell(const QRect& window) const {
        return {(window.width() - 2 * kBorderPx) / style_.columns, (window.height() - 2 * kBorderPx) / style_.rows};
    }

private:
    XtermStyle style_;
    std::string title_;
    QProcess process_;
    std::string id_;
};

// The whole screen once every xterm's window stands still, with the windows;
// a null picture when they never settled.
inline QImage grabSettledScreen(const std::filesystem::path& png, const std::vector<Xterm*>& xterms,
                                std::vector<QRect>& windows) {
    QImage previous;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        windows.clear();
        for (Xterm* xterm : xterms)
            if (const auto window = xterm->window()) windows.push_back(*window);
        if (windows.size() != xterms.size()) continue;
        if (testsupport::runTool("maim", {png.string()}).exitCode != 0) continue;
        const QImage picture = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        if (!picture.isNull() && picture == previous) return picture;
        previous = picture;
    }
    return {};
}

inline bool readable(const std::string& secret, const std::string& text) {
    const std::string value = testsupport::compactLower(secret);
    const std::size_t piece = std::min(kReadablePiece, value.size());
    for (std::size_t i = 0; i + piece <= value.size(); ++i)
        if (text.find(value.substr(i, piece)) != std::string::npos) return true;
    return false;
}

// What the tesseract tool reads at three times the size, one column of lines.
inline std::string readAtThreeTimes(const QImage& image, const std::filesystem::path& png) {
    image.scaled(image.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(QString::fromStdString(png));
    ::setenv("OMP_THREAD_LIMIT", "1", 1);
    const auto read = testsupport::runTool("tesseract", {png.string(), "-", "-l", "eng", "--psm", "4"}, 300000);
    return testsupport::compactLower(read.out);
}

} // namespace xterm_screen
