// The region selection overlay, the pills and the quick-capture HUD in the gallery.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "GalleryRegistry.hpp"
#include "Glimra/Overlays/CountdownPillView.hpp"
#include "Glimra/Overlays/QuickCaptureHUDView.hpp"
#include "Glimra/Overlays/RecordingControlPillView.hpp"
#include "Glimra/Overlays/RegionSelectionView.hpp"
#include "Glimra/Overlays/ScrollingAssistPillView.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace {

using gallery::Scene;
using gallery::text;

// Registers gallery scenes for the region overlay, the three pills and the capture HUD. Overlay
// scenes paint a small desktop, hand it to the view as its colour sampler's image, then steer the
// view with mouse events sent in code and read back its accessible name. Pill and HUD scenes send
// no events: their look comes from a state struct passed to the constructor, and fixed() pins
// their size. kScreen sizes both the painted desktop and the overlay view, so pointer positions,
// window rectangles and image pixels share one set of coordinates.
constexpr QSize kScreen(900, 560);

// A desktop with two windows, drawn in the gallery.
QImage desktop(QSize size) {
    // A new QImage has undefined pixels, so the gradient fill below has to cover the whole image
    // before anything else is drawn.
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(QPointF(0, 0), QPointF(size.width(), size.height()));
    sky.setColorAt(0, QColor(38, 70, 120));
    sky.setColorAt(1, QColor(120, 60, 110));
    p.fillRect(image.rect(), sky);
    // Draws a body, a darker title strip 26 pixels high, the title and a red bar. The order
    // matters, since each step paints over the one before.
    const auto window = [&](QRect r, QColor body, const char* title) {
        p.fillRect(r, body);
        p.fillRect(QRect(r.topLeft(), QSize(r.width(), 26)), body.darker(150));
        p.setPen(Qt::white);
        p.drawText(r.adjusted(10, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(title));
        // The bar starts 20 pixels in and 46 down, and is 70 - 46 = 24 pixels high whatever the
        // window's height. Its width is half the window less 40: for the 420 pixel wide Notes
        // window that is 420 - 20 - 230 = 170.
        p.fillRect(r.adjusted(20, 46, -20 - r.width() / 2, -r.height() + 70), QColor(230, 60, 60));
    };
    window(QRect(60, 70, 420, 300), QColor(235, 235, 240), "Notes");
    // Painted second, so it lies over the corner of Notes where the two overlap, from x 430 to 480
    // and y 200 to 370.
    window(QRect(430, 200, 380, 260), QColor(40, 44, 52), "Terminal");
    return image;
}

// Delivers one mouse event straight to the widget. sendEvent runs the handler before it returns
// and does not take ownership, so the event can live on the stack and calls take effect in the
// order written. Qt reports no causing button for a move, so a drag is told from a hover only by
// buttons, the set held down.
void send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

// Builds an overlay scene in the given mode; act puts the view into the state to show, usually by
// sending mouse events.
Scene overlay(VeskLanguage l, OverlayInitialMode mode, const std::function<void(RegionSelectionView&)>& act) {
    RegionSelectionModel::Config c;
    c.viewSize = kScreen;
    c.displayID = 1;
    c.mode = mode;
    c.language = l;
    // These rectangles repeat the ones desktop() paints, with the topmost window first. Change
    // both places together, or a highlighted window will no longer lie over its picture.
    c.windows = {{11, "Terminal", "Console", QRectF(430, 200, 380, 260)},
                 {12, "Notes", "Notes", QRectF(60, 70, 420, 300)}};
    c.sampler.emplace(desktop(kScreen), kScreen.height(), 1.0);
    auto view = std::make_unique<RegionSelectionView>(c, false);
    // Set before act() runs, so the events reach a view that already has its final size.
    view->setFixedSize(kScreen);
    act(*view);
    // Read after act(), so it is the name the view has once the events are handled. It must also
    // be read before the return line, where std::move(view) leaves the pointer empty.
    const QString hint = view->accessibleName();
    return Scene{std::move(view), {hint}};
}

const gallery::Registration region("RegionSelectionView",
                                   {
                                       {"areaDrag",
                                        [](VeskLanguage l) {
                                            return overlay(l, OverlayInitialMode::area, [](RegionSelectionView& v) {
                                                // Press and move without a release, so the drag is
                                                // still in progress when the scene is shown. It
                                                // spans 380 - 120 = 260 by 300 - 130 = 170 pixels.
                                                send(v, QEvent::MouseButtonPress, {120, 130}, Qt::LeftButton);
                                                send(v, QEvent::MouseMove, {380, 300}, Qt::LeftButton);
                                            });
                                        }},
                                       {"areaCrosshair",
                                        [](VeskLanguage l) {
                                            return overlay(l, OverlayInitialMode::area, [](RegionSelectionView& v) {
                                                // A move with no button held and no press before it,
                                                // so the pointer hovers and no drag begins.
                                                send(v, QEvent::MouseMove, {150, 160}, Qt::NoButton);
                                            });
                                        }},
                                       {"windowHighlight",
                                        [](VeskLanguage l) {
                                            return overlay(l, OverlayInitialMode::window, [](RegionSelectionView& v) {
                                                // The point (600, 300) is inside Terminal, which
                                                // covers x 430 to 810 and y 200 to 460, and is clear
                                                // of Notes, which ends at x 480.
                                                send(v, QEvent::MouseMove, {600, 300}, Qt::NoButton);
                                            });
                                        }},
                                       {"colorPicker",
                                        [](VeskLanguage l) {
                                            return overlay(l, OverlayInitialMode::colorPicker,
                                                           [](RegionSelectionView& v) {
                                                               // This point is outside both windows, over the
                                                               // gradient, 60 pixels from the right edge and 40
                                                               // from the bottom, so the view must cope with a
                                                               // pointer close to a corner.
                                                               send(v, QEvent::MouseMove, {840, 520}, Qt::NoButton);
                                                           });
                                        }},
                                   });

// Sets the size and passes ownership straight through, so a view can be built, sized and put into
// a Scene in one expression. The pointer must not be null.
template <typename View> std::unique_ptr<View> fixed(std::unique_ptr<View> view, QSize size) {
    view->setFixedSize(size);
    return view;
}

const gallery::Registration
    countdown("CountdownPillView",
              {
                  {"counting",
                   [](VeskLanguage l) {
                       const QString label = text(l, "Recording starts", "Kayıt başlıyor");
                       // The state holds a std::string, so the label is converted for the view
                       // while the QString goes into the list. The listed 3 has to match the count
                       // given here.
                       auto view = fixed(std::make_unique<CountdownPillView>(CountdownUIState{3, label.toStdString()}),
                                         {210, 118});
                       return Scene{std::move(view), {QStringLiteral("3"), label, QStringLiteral("Esc")}};
                   }},
              });

const gallery::Registration recording(
    "RecordingControlPillView",
    {
        {"recording",
         [](VeskLanguage l) {
             // 65 seconds is 1 minute 5 seconds, hence the expected 01:05. The false flag goes
             // with the Pause label and the 0 after it with a plain Zoom.
             RecordingHUDState s{65, false, 0, 0.5f, l};
             return Scene{fixed(std::make_unique<RecordingControlPillView>(s), {386, 48}),
                          {QStringLiteral("01:05"), text(l, "Pause", "Duraklat"), QStringLiteral("Zoom"),
                           text(l, "Stop", "Bitir")}};
         }},
        {"paused",
         [](VeskLanguage l) {
             // 3725 seconds is 1 hour, 2 minutes and 5 seconds, expected as 1:02:05 with the hour
             // unpadded. The flag is now true, so Resume is expected instead of Pause, and the 2
             // after it appears as Zoom (2).
             RecordingHUDState s{3725, true, 2, 0.9f, l};
             return Scene{fixed(std::make_unique<RecordingControlPillView>(s), {386, 48}),
                          {QStringLiteral("1:02:05"), text(l, "Resume", "Sürdür"), QStringLiteral("Zoom (2)")}};
         }},
    });

const gallery::Registration
    scrolling("ScrollingAssistPillView",
              {
                  {"firstFrame",
                   [](VeskLanguage l) {
                       // A count of one covers the English singular, 1 frame, where the next scene
                       // with four expects 4 frames.
                       ScrollingHUDState s{1, false, l};
                       return Scene{fixed(std::make_unique<ScrollingAssistPillView>(s), {410, 50}),
                                    {text(l, "1 frame", "1 kare"), text(l, "+ Capture", "+ Kare Al"),
                                     text(l, "Stitch & Copy Ctrl+V", "Birleştir & Ctrl+V")}};
                   }},
                  {"stitching",
                   [](VeskLanguage l) {
                       // With the second field true, only the frame count is listed; the two
                       // button labels of the first scene are not expected here.
                       ScrollingHUDState s{4, true, l};
                       return Scene{fixed(std::make_unique<ScrollingAssistPillView>(s), {410, 50}),
                                    {text(l, "4 frames", "4 kare")}};
                   }},
              });

// The common starting state of the HUD scenes. It is returned by value, so a scene can change its
// own copy without touching the others.
QuickCaptureHUDState hudState(VeskLanguage l) {
    QuickCaptureHUDState s;
    s.language = l;
    // Must agree with dimensionsText below. The windows keep their fixed positions, so on this
    // larger image they fill only the upper left part.
    s.thumbnail = desktop({1440, 900});
    s.title = text(l, "Area Capture", "Alan Yakalama").toStdString();
    s.dimensionsText = "1440×900";
    s.statusBadgeText = text(l, "✓ Copied — Press Ctrl+V", "✓ Kopyalandı — Ctrl+V").toStdString();
    return s;
}

// Takes the state by value. Callers pass s as a copy and do not move it, because many of them also
// read s while building the expected list, and C++ does not fix the order in which the two
// arguments are evaluated.
Scene hud(QuickCaptureHUDState s, QStringList expected) {
    auto view = fixed(std::make_unique<QuickCaptureHUDView>(s), QuickCaptureHUDView::kSize);
    return Scene{std::move(view), expected};
}

const gallery::Registration
    quickHUD("QuickCaptureHUDView",
             {
                 {"single",
                  [](VeskLanguage l) {
                      auto s = hudState(l);
                      return hud(s, {text(l, "Edit", "Düzenle"), QStringLiteral("Ctrl+V"),
                                     text(l, "Beautify", "Güzelleştir"), text(l, "Redact", "Sansür"),
                                     QStringLiteral("OCR"), text(l, "Pin", "Sabitle"), text(l, "Save", "Kaydet"),
                                     text(l, "Trash", "Sil"), QString::fromStdString(s.statusBadgeText)});
                  }},
                 {"slidesRunning",
                  [](VeskLanguage l) {
                      auto s = hudState(l);
                      s.stackCount = 3;
                      // The index counts from zero: 1 in a stack of 3 is expected on screen as
                      // 2/3.
                      s.stackIndex = 1;
                      s.statusIsRunning = true;
                      // Set before the call to hud(), since the expected list reads the badge text
                      // back from s.
                      s.statusBadgeText = text(l, "Reading text…", "Metin okunuyor…").toStdString();
                      return hud(s, {QStringLiteral("2/3"), QString::fromStdString(s.statusBadgeText)});
                  }},
                 {"errorLockedSaved",
                  [](VeskLanguage l) {
                      auto s = hudState(l);
                      s.keepOpen = true;
                      s.statusIsError = true;
                      // Goes with the Folder label in the expected list, which the single scene
                      // does not have.
                      s.downloadedFileURL = "/home/user/Downloads/Glimra-1765000000.png";
                      s.statusBadgeText = text(l, "No text found", "Metin bulunamadı").toStdString();
                      return hud(s, {text(l, "Folder", "Klasör"), QString::fromStdString(s.statusBadgeText)});
                  }},
                 {"notStored",
                  [](VeskLanguage l) {
                      auto s = hudState(l);
                      // Overrides the default that hudState() leaves in place. The list names only
                      // Edit, Trash and the failure message.
                      s.isStored = false;
                      s.statusBadgeText = text(l, "Copied — Press Ctrl+V  •  History save failed",
                                               "Kopyalandı — Ctrl+V  •  Geçmişe kaydedilemedi")
                                              .toStdString();
                      return hud(s, {text(l, "Edit", "Düzenle"), text(l, "Trash", "Sil"),
                                     QString::fromStdString(s.statusBadgeText)});
                  }},
                 {"quickTextCopied",
                  [](VeskLanguage l) {
                      auto s = hudState(l);
                      // Replaces the area capture title. The list reads it back from s, so a
                      // changed wording needs editing in one place.
                      s.title = text(l, "Quick OCR", "Hızlı OCR").toStdString();
                      s.statusBadgeText =
                          text(l, "✓ 3 OCR lines — Ctrl+V Ready", "✓ 3 OCR satırı — Ctrl+V Hazır").toStdString();
                      return hud(s, {QString::fromStdString(s.title), QString::fromStdString(s.statusBadgeText)});
                  }},
                 {"quickTextNone",
                  [](VeskLanguage l) {
                      auto s = hudState(l);
                      s.title = text(l, "Quick OCR", "Hızlı OCR").toStdString();
                      s.statusBadgeText = text(l, "0 text/QR found", "Metin/QR bulunamadı").toStdString();
                      return hud(s, {QString::fromStdString(s.title), QString::fromStdString(s.statusBadgeText)});
                  }},
                 {"noThumbnail",
                  [](VeskLanguage l) {
                      auto s = hudState(l);
                      // A null image, with the dimensions set to 0×0 to match, covers a capture
                      // that has no picture to draw.
                      s.thumbnail = QImage();
                      s.dimensionsText = "0×0";
                      // Without this the copied message from hudState() would remain on a HUD that
                      // has no thumbnail.
                      s.statusBadgeText.clear();
                      return hud(s, {text(l, "Edit", "Düzenle")});
                  }},
             });

} // namespace
