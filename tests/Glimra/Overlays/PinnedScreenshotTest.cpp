/*
 * Checks pinned screenshots from the layout arithmetic up to the manager and the view. The layout
 * functions are pure and are compared with worked numbers for size, cascade, zoom and fade. The
 * manager is driven through the ids that pin returns, on a fake window system but with real Qt
 * timers, so the badge test waits in real time. The view is built alone, to check its menu and the
 * data it offers for dragging.
 */
#include "Glimra/Overlays/PinnedScreenshotLayout.hpp"
#include "Glimra/Overlays/PinnedScreenshotManager.hpp"

#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"
#include "support/EventLoopWait.hpp"
#include "support/fakes/FakeWindowSystem.hpp"

namespace {

using namespace glimra::overlays;

QImage picture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// Keeps the event loop running while it waits; a plain sleep would hold back the badge timer under
// test.
void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    testsupport::processEventsUntil([&] { return t.elapsed() >= ms; });
}

} // namespace

TEST(PinnedScreenshotLayout, SizesFitShrinkAndNeverGoBelowTheMinimum) {
    struct Case {
        QSize pixels;
        qreal scale;
        QSizeF panel;
    };
    // Pixels are divided by the scale, then shrunk to fit: 4000x3000 at 2 is 2000x1500, brought to
    // 560x420. The minimum applies to each side alone, so 800x1 becomes 400 wide but 110 high,
    // giving up its proportions.
    const Case cases[] = {
        {{4000, 3000}, 2, {560, 420}},
        {{100, 50}, 2, {180, 110}},
        {{800, 1}, 2, {400, 110}},
        {{1000, 400}, 0.5, {560, 224}}, // a scale under 1 counts as 1
    };
    for (const auto& c : cases) EXPECT_EQ(pinPanelSize(c.pixels, c.scale), c.panel) << c.pixels.width();
}

TEST(PinnedScreenshotLayout, CascadeScaleAndWheel) {
    const QRectF area(0, 0, 1000, 800);
    // Centred for the first pin, then 26 pixels right and down for each next one; index 6 starts
    // over at the centre.
    EXPECT_EQ(pinOrigin(area, {200, 100}, 0), QPointF(400, 350));
    EXPECT_EQ(pinOrigin(area, {200, 100}, 2), QPointF(452, 402));
    EXPECT_EQ(pinOrigin(area, {200, 100}, 6), QPointF(400, 350));

    EXPECT_EQ(clampPinScale(2.4 + 0.2), 2.5);
    EXPECT_EQ(clampPinScale(0.5 - 0.2), 0.4);
    // The size comes from the base, 180x110 times 0.4 = 72x44, not from the current frame. The
    // frame's centre (200, 150) stays put, giving 200 - 36 = 164 and 150 - 22 = 128.
    EXPECT_EQ(scaledPinFrame(QRectF(100, 100, 200, 100), {180, 110}, 0.4), QRectF(164, 128, 72, 44));

    const auto notch = pinWheelStep({}, {0, 120}, false);
    ASSERT_TRUE(notch);
    EXPECT_FALSE(notch->fade);
    EXPECT_NEAR(pinZoomed(1.0, notch->delta), 1.0375, 1e-9);
    // When the first delta is set it wins over the second, so the step is much finer than a full
    // notch.
    const auto precise = pinWheelStep({0, 1}, {0, 120}, false);
    EXPECT_NEAR(pinZoomed(1.0, precise->delta), 1.00525, 1e-9);
    EXPECT_EQ(pinWheelStep({}, {0, 0}, false), std::nullopt);
    // Alt+wheel arrives sideways: the fade reads x.
    const auto fade = pinWheelStep({}, {-120, 0}, true);
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->fade);
    qreal opacity = 1.0;
    // Far more steps than needed, to show that the fade stops at 0.22 and the pin never vanishes.
    for (int i = 0; i < 100; ++i) opacity = pinFaded(opacity, fade->delta);
    EXPECT_EQ(opacity, 0.22);
}

TEST(PinnedScreenshotManager, PinsCascadeScaleCopyAndEdit) {
    testsupport::FakeWindowSystem windowSystem;
    PinnedScreenshotManager pins(windowSystem);
    std::vector<QUuid> ids;
    // Seven, because the cascade repeats after six: the last must land exactly on the first.
    for (int i = 0; i < 7; ++i) ids.push_back(pins.pin(picture({400, 300}), "Shot", VeskLanguage::en, {}, {}));
    EXPECT_EQ(pins.count(), 7u);
    EXPECT_EQ(pins.panel(ids[6])->pos(), pins.panel(ids[0])->pos());
    EXPECT_EQ(pins.panel(ids[1])->pos() - pins.panel(ids[0])->pos(), QPoint(26, 26));
    EXPECT_TRUE(windowSystem.sticky.count(pins.panel(ids[0])->windowHandle()));

    const QRect before = pins.panel(ids[0])->geometry();
    pins.applyScale(ids[0], 2.4 + 0.2);
    EXPECT_EQ(pins.state(ids[0])->scale, 2.5);
    EXPECT_EQ(pins.panel(ids[0])->size(), QSize(1000, 750));
    // One pixel of slack, since whole-pixel frames can't always keep the exact centre.
    EXPECT_NEAR(pins.panel(ids[0])->geometry().center().x(), before.center().x(), 1);
    pins.closeAll();
    EXPECT_EQ(pins.count(), 0u);

    int copies = 0;
    // Empty until the edit callback runs, so a callback that never came isn't mistaken for a count
    // of 0.
    std::optional<std::size_t> openWhenEdited;
    std::string editedTitle;
    const QUuid id = pins.pin(
        picture({100, 50}), "From history", VeskLanguage::tr, [&](const QImage& image) { copies += !image.isNull(); },
        [&](const QImage&, const std::string& title) {
            openWhenEdited = pins.count();
            editedTitle = title;
        });
    EXPECT_EQ(pins.baseSize(id), QSizeF(180, 110));
    pins.setBadgeMilliseconds(300);
    pins.copy(id);
    EXPECT_TRUE(pins.state(id)->copiedFlash);
    waitMs(200);
    pins.copy(id); // restarts the one badge timer
    // Now about 350 ms after the first copy but only 150 after the second: the badge would be gone
    // if the second copy hadn't restarted its 300 ms.
    waitMs(150);
    EXPECT_TRUE(pins.state(id)->copiedFlash);
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !pins.state(id)->copiedFlash; }));
    EXPECT_EQ(copies, 2);

    pins.edit(id);
    // The pin is closed before the callback runs, yet the callback still gets its image and title.
    EXPECT_EQ(openWhenEdited, 0u);
    EXPECT_EQ(editedTitle, "From history");
    pins.close(id); // already closed: ignored
}

TEST(PinnedScreenshotView, MenuAndDragData) {
    PinnedItemUIState state;
    // The view writes menu choices into this state, so it is declared first and outlives the view.
    PinnedScreenshotView view(picture({40, 20}), VeskLanguage::tr, state);
    double resized = 0;
    view.onResizeScale = [&](double s) { resized = s; };
    // Built without a parent, so the test owns the menu and has to delete it.
    std::unique_ptr<QMenu> menu(view.buildContextMenu(nullptr));
    QStringList titles;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"Ctrl+V için Kopyala", "Stüdyoda Düzenle", "Opaklık %100", "Opaklık %75",
                                   "Opaklık %50", "Boyutu Sıfırla (%100)", "Sabitlemeyi Kapat"}));
    // Indexes here count the separator that titles leaves out, so each is one higher than the
    // entry's place in that list.
    menu->actions()[5]->trigger(); // "Opaklık %50"
    EXPECT_EQ(state.opacity, 0.5);
    menu->actions()[6]->trigger();
    EXPECT_EQ(resized, 1.0);

    std::unique_ptr<QMimeData> data(PinnedScreenshotView::dragData(picture({40, 20})));
    EXPECT_EQ(QImage::fromData(data->data("image/png"), "PNG").size(), QSize(40, 20));
}
