// The capture bar's canvas (per tool), its dock and options menu, and pins in the gallery.

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "GalleryRegistry.hpp"
#include "Glimra/Overlays/CaptureCanvasLayout.hpp"
#include "Glimra/Overlays/CaptureCanvasView.hpp"
#include "Glimra/Overlays/MacCaptureDockBarView.hpp"
#include "Glimra/Overlays/PinnedScreenshotView.hpp"

namespace {

using gallery::Scene;

// Serves as both the size of the still and the fixed size of the view, so a view point (x, y) is
// the still's pixel (x, y).
constexpr QSize kScreen(1000, 620);

QImage desktop(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(QPointF(0, 0), QPointF(size.width(), size.height()));
    sky.setColorAt(0, QColor(38, 70, 120));
    sky.setColorAt(1, QColor(120, 60, 110));
    p.fillRect(image.rect(), sky);
    const auto window = [&](QRect r, QColor body, const char* title) {
        p.fillRect(r, body);
        p.fillRect(QRect(r.topLeft(), QSize(r.width(), 26)), body.darker(150));
        p.setPen(Qt::white);
        p.drawText(r.adjusted(10, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(title));
        // The last two offsets start from the right and bottom edges, so the bar is 24 px high (70
        // - 46) whatever the window's height. For Notes, 440 wide, it is 440 - 20 - 20 - 220 = 180
        // px wide and covers x 80 to 259, y 136 to 159.
        p.fillRect(r.adjusted(20, 46, -20 - r.width() / 2, -r.height() + 70), QColor(230, 60, 60));
    };
    window(QRect(60, 90, 440, 320), QColor(235, 235, 240), "Notes");
    // Painted last because it covers Notes where the two overlap, at x 480 to 499. The window list
    // in canvas() names it first.
    window(QRect(480, 220, 420, 300), QColor(40, 44, 52), "Terminal");
    return image;
}

// Delivers one mouse event straight to the widget. sendEvent runs the handler before it returns,
// so the view has already reacted when the caller goes on. A move is sent with no button held, as
// a hover; every other type carries the left button.
void send(QWidget& w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const bool move = type == QEvent::MouseMove;
    QMouseEvent event(type, at, w.mapToGlobal(at), move ? Qt::NoButton : Qt::LeftButton,
                      move ? Qt::NoButton : Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(&w, &event);
}

// Painted over the still without a compositor, as the gallery has none.
Scene canvas(VeskLanguage l, QuickCaptureTool tool, const std::function<void(CaptureCanvasView&)>& act = {}) {
    const QImage still = desktop(kScreen);
    CaptureCanvasModel::Config c;
    c.viewSize = kScreen;
    c.tool = tool;
    c.selection = QRectF(300, 200, 360, 240);
    c.language = l;
    // The same rectangles that desktop() paints, so a pointer over a painted window is also inside
    // its entry here.
    c.windows = {{11, "Terminal", "Console", QRectF(480, 220, 420, 300)},
                 {12, "Notes", "Notes", QRectF(60, 90, 440, 320)}};
    c.sampler.emplace(still, kScreen.height(), 1.0);
    CaptureCanvasBackdrop backdrop{still, CaptureCanvasBackdrop::dimmedStill(still), false};
    auto view = std::make_unique<CaptureCanvasView>(std::move(c), std::move(backdrop));
    // The size is fixed before act runs, so the positions that act sends fall inside a view of the
    // final size.
    view->setFixedSize(kScreen);
    if (act) act(*view);
    // Read after act, so the text is the one that belongs to the state act left behind. It must
    // also be read before the return: the braced list is evaluated from left to right, and view is
    // empty once it has been moved out.
    const QString hint = view->accessibleName();
    return Scene{std::move(view), {hint}};
}

// Sets only the fields that the scenes vary; the others keep the defaults of CaptureDockBarState.
CaptureDockBarState dockState(VeskLanguage l, QuickCaptureTool tool, CaptureOutputAction action, int timer) {
    CaptureDockBarState s;
    s.language = l;
    s.selectedTool = tool;
    s.outputAction = action;
    s.timerSeconds = timer;
    return s;
}

// The dock keeps a reference to its state: the scene's widget owns both.
class DockScene : public QWidget {
public:
    // Members are built in the order they are declared, so state_ is complete before dock_
    // receives it. dock_ is a child widget held by value: it is destroyed before the QWidget base,
    // which takes it off the child list, so Qt does not delete it a second time.
    explicit DockScene(CaptureDockBarState state) : state_(std::move(state)), dock_(state_, this) {
        setFixedSize(dock_.size());
        setAttribute(Qt::WA_TranslucentBackground, false);
    }
    MacCaptureDockBarView& dock() { return dock_; }

protected:
    // Qt paints a parent before its children, so this ground lies under the dock.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(30, 34, 44)); }

private:
    CaptureDockBarState state_;
    MacCaptureDockBarView dock_;
};

Scene dock(VeskLanguage l, QuickCaptureTool tool, CaptureOutputAction action, int timer = 0) {
    auto scene = std::make_unique<DockScene>(dockState(l, tool, action, timer));
    const QString title = scene->dock().accessibleName();
    return Scene{std::move(scene), {title}};
}

// The options menu as a static list, for the picture.
class MenuScene : public QWidget {
public:
    // Here dock_ has no parent and is never shown; it exists to build the menu.
    MenuScene(VeskLanguage l)
        : state_(dockState(l, QuickCaptureTool::recordArea, CaptureOutputAction::copyToClipboard, 10)), dock_(state_) {
        // Has to be set before buildOptionsMenu, which runs on the dock that was built over this
        // state.
        state_.aspectPreset = CaptureAspectPreset::ratio16x9;
        auto* layout = new QVBoxLayout(this);
        menu_ = dock_.buildOptionsMenu(this);
        // A QMenu is a popup window by default and would stay outside the layout. As a plain
        // widget it is drawn in place, as part of the scene.
        menu_->setWindowFlags(Qt::Widget);
        layout->addWidget(menu_);
    }

private:
    // Keep this above dock_, which is constructed from it.
    CaptureDockBarState state_;
    MacCaptureDockBarView dock_;
    QMenu* menu_;
};

// A namespace-scope object like this is constructed before main, when no QApplication exists and
// no widget may be created. Each state is therefore a name and a function that builds its scene
// when called.
const gallery::Registration
    canvasViews("CaptureCanvasView",
                {
                    {"area", [](VeskLanguage l) { return canvas(l, QuickCaptureTool::captureArea); }},
                    {"areaRuler",
                     [](VeskLanguage l) {
                         return canvas(l, QuickCaptureTool::captureArea, [](CaptureCanvasView& v) {
                             // This point lies inside the selection, which spans x 300 to 660 and
                             // y 200 to 440.
                             send(v, QEvent::MouseMove, {420, 300}, Qt::AltModifier);
                         });
                     }},
                    {"recordArea", [](VeskLanguage l) { return canvas(l, QuickCaptureTool::recordArea); }},
                    {"ocr", [](VeskLanguage l) { return canvas(l, QuickCaptureTool::quickOCR); }},
                    {"scrolling", [](VeskLanguage l) { return canvas(l, QuickCaptureTool::scrollingCapture); }},
                    {"window",
                     [](VeskLanguage l) {
                         return canvas(l, QuickCaptureTool::captureWindow, [](CaptureCanvasView& v) {
                             // Inside Terminal (x 480 to 900, y 220 to 520) and right of Notes,
                             // which ends at x 500, so just one window can match.
                             send(v, QEvent::MouseMove, {600, 400});
                         });
                     }},
                    {"fullScreen", [](VeskLanguage l) { return canvas(l, QuickCaptureTool::captureFullScreen); }},
                    {"recordFullScreen", [](VeskLanguage l) { return canvas(l, QuickCaptureTool::recordFullScreen); }},
                    {"colorLoupe",
                     [](VeskLanguage l) {
                         return canvas(l, QuickCaptureTool::colorPicker, [](CaptureCanvasView& v) {
                             // The pixel under the pointer has the body colour of Notes; the red
                             // bar ends one row above it, at y 159.
                             send(v, QEvent::MouseMove, {120, 160});
                         });
                     }},
                });

const gallery::Registration dockViews(
    "MacCaptureDockBarView",
    {
        {"captureCopy",
         [](VeskLanguage l) { return dock(l, QuickCaptureTool::captureArea, CaptureOutputAction::copyToClipboard); }},
        {"captureBoth",
         [](VeskLanguage l) { return dock(l, QuickCaptureTool::captureWindow, CaptureOutputAction::copyAndDownload); }},
        {"recordSaveTimer",
         [](VeskLanguage l) {
             // The other dock() entries leave the timer at its default of 0.
             return dock(l, QuickCaptureTool::recordFullScreen, CaptureOutputAction::downloadToFolder, 10);
         }},
        {"colorPicker",
         [](VeskLanguage l) { return dock(l, QuickCaptureTool::colorPicker, CaptureOutputAction::copyToClipboard); }},
        {"optionsMenu",
         [](VeskLanguage l) {
             // Menu items are actions, not widgets the gallery can find: the unit tests read them.
             return Scene{std::make_unique<MenuScene>(l)};
         }},
    });

} // namespace

namespace {

// A pin on a backdrop; the scene owns the pin's state.
class PinScene : public QWidget {
public:
    PinScene(VeskLanguage l, PinnedItemUIState state) : state_(state) {
        setFixedSize(420, 300);
        // The view gets the member state_, not the constructor's parameter, which is gone when the
        // constructor returns.
        view_ = new PinnedScreenshotView(desktop({800, 500}), l, state_, this);
        // 360 by 225 keeps the 1.6 ratio of the 800 by 500 picture.
        view_->setGeometry(30, 30, 360, 225);
        view_->refresh();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(30, 34, 44)); }

private:
    PinnedItemUIState state_;
    PinnedScreenshotView* view_;
};

Scene pinScene(VeskLanguage l, bool hovering, bool copied, double opacity = 1.0) {
    PinnedItemUIState state;
    state.isHovering = hovering;
    state.copiedFlash = copied;
    state.opacity = opacity;
    // Stays empty unless the pin shows its copied message, so the other two states expect no text.
    // The tick is added in front of the translated words, so it is not part of either translation.
    QStringList texts;
    if (copied) texts << QStringLiteral("✓ ") + gallery::text(l, "Ctrl+V Ready", "Ctrl+V Hazır");
    return Scene{std::make_unique<PinScene>(l, state), texts};
}

const gallery::Registration pinViews("PinnedScreenshotView",
                                     {
                                         {"resting", [](VeskLanguage l) { return pinScene(l, false, false); }},
                                         {"hovered", [](VeskLanguage l) { return pinScene(l, true, false, 0.75); }},
                                         {"copied", [](VeskLanguage l) { return pinScene(l, false, true); }},
                                     });

} // namespace
