#pragma once
// What the capture tests set up on the test X server, through a connection of
// their own: a known pattern as the root background, monitors split with
// xrandr, windows owned by this process or by a helper process, the pointer.
// Everything changed is put back when the object goes away.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRect>

namespace testsupport {

class CaptureTestDesktop {
public:
    CaptureTestDesktop();
    ~CaptureTestDesktop();
    CaptureTestDesktop(const CaptureTestDesktop&) = delete;
    CaptureTestDesktop& operator=(const CaptureTestDesktop&) = delete;

    QRect screenRect() const;

    // The root background becomes a pattern whose every pixel is patternColour(x, y).
    void paintRootPattern();
    static QRgb patternColour(int x, int y);
    // Pixels of `image` that differ from the pattern shifted to `origin`.
    static int patternMismatches(const QImage& image, QPoint origin);

    // Replaces the monitors by the given rectangles named by `names`; the
    // original monitors return in the destructor.
    void setMonitors(const std::vector<std::pair<std::string, QRect>>& monitors);

    // A window of this process (pid set), mapped and painted in `colour`. An
    // override-redirect one is left alone by the window manager and not listed.
    std::uint32_t createOwnWindow(QRect frame, QRgb colour, const std::string& title, bool overrideRedirect = false);
    bool isViewable(std::uint32_t window) const;

    void warpPointer(QPoint position);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Windows of another process (tests/Platform/Capture/CaptureTestWindows.cpp).
class CaptureWindowHelper {
public:
    struct Window {
        std::string title; // "-" for none
        std::string instance;
        std::string className;
        QRect frame;
        QRgb colour;
        std::string type; // "" or "dock"
    };

    explicit CaptureWindowHelper(const std::vector<Window>& windows);
    ~CaptureWindowHelper();
    const std::vector<std::uint32_t>& ids() const { return ids_; }
    qint64 pid() const { return process_.processId(); }
    // The X key codes pressed in the helper's windows so far, oldest first,
    // as far as the helper has reported them yet.
    std::vector<std::uint8_t> keysPressed();

private:
    QProcess process_;
    std::vector<std::uint32_t> ids_;
    QByteArray output_;
};

} // namespace testsupport
