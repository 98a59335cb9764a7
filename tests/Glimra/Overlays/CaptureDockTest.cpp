/*
 * Checks the texts and toggle rules of the capture dock by tables, then a real
 * MacCaptureDockBarView through its layout, its options menu and mouse events sent to it. The view
 * works on a CaptureDockBarState that belongs to the test and has to outlive it. Menu choices such
 * as frame rate, sound and timer are written into that state and announced by onOptionsUpdated,
 * while an aspect preset is just reported to its own callback. The layout rectangles decide
 * whether a press belongs to a control or drags the dock.
 */
#include "Glimra/Overlays/CaptureDockTexts.hpp"
#include "Glimra/Overlays/MacCaptureDockBarView.hpp"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using namespace glimra::overlays;
using Action = CaptureOutputAction;
using Tool = QuickCaptureTool;

// Separators are left out, so an index into this list can differ from one into menu.actions().
QStringList titles(const QMenu& menu) {
    QStringList out;
    for (const QAction* a : menu.actions())
        if (!a->isSeparator()) out << a->text();
    return out;
}

} // namespace

TEST(CaptureDock, PrimaryButtonTitles) {
    struct Case {
        Tool tool;
        Action action;
        const char* en;
        const char* tr;
    };
    // For area, window, full-screen and recording tools the title names where the result goes. The
    // last three tools have a title of their own, without a hint at the output action.
    const Case cases[] = {
        {Tool::captureArea, Action::copyToClipboard, "Capture (Ctrl+V)", "Yakala (Ctrl+V)"},
        {Tool::captureWindow, Action::downloadToFolder, "Capture & Save", "Yakala & İndir"},
        {Tool::captureFullScreen, Action::copyAndDownload, "Capture (Ctrl+V+↓)", "Yakala (Ctrl+V+↓)"},
        {Tool::recordArea, Action::copyToClipboard, "Record (Ctrl+V)", "Kaydet (Ctrl+V)"},
        {Tool::recordFullScreen, Action::downloadToFolder, "Record & Save", "Kaydet & İndir"},
        {Tool::recordArea, Action::copyAndDownload, "Record (Ctrl+V+↓)", "Kaydet (Ctrl+V+↓)"},
        {Tool::quickOCR, Action::downloadToFolder, "Copy OCR", "Metni Al"},
        {Tool::scrollingCapture, Action::copyAndDownload, "Start Scroll", "Uzun Çek"},
        {Tool::colorPicker, Action::copyToClipboard, "Pick HEX", "Renk Seç"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(primaryButtonTitle(c.tool, c.action, VeskLanguage::en), c.en);
        EXPECT_EQ(primaryButtonTitle(c.tool, c.action, VeskLanguage::tr), c.tr);
    }
}

TEST(CaptureDock, OutputTogglesWithAndWithoutShift) {
    struct Case {
        CaptureOutputToggle toggle;
        bool shift;
        Action current, result;
    };
    // A plain click leaves just the clicked output on. With Shift the click adds or removes it:
    // copy taken from both leaves the folder. Taking away the last one would leave no output, so
    // Shift on copy while copy stands alone turns on both.
    const Case cases[] = {
        {CaptureOutputToggle::copy, false, Action::copyAndDownload, Action::copyToClipboard},
        {CaptureOutputToggle::save, false, Action::copyAndDownload, Action::downloadToFolder},
        {CaptureOutputToggle::copy, true, Action::copyAndDownload, Action::downloadToFolder},
        {CaptureOutputToggle::save, true, Action::copyAndDownload, Action::copyToClipboard},
        {CaptureOutputToggle::copy, true, Action::copyToClipboard, Action::copyAndDownload},
        {CaptureOutputToggle::copy, true, Action::downloadToFolder, Action::copyAndDownload},
        {CaptureOutputToggle::save, true, Action::copyToClipboard, Action::copyAndDownload},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputActionAfterClick(c.toggle, c.shift, c.current), c.result)
            << int(c.toggle) << c.shift << int(c.current);
}

TEST(CaptureDock, OptionTexts) {
    EXPECT_EQ(nextFrameRate(60), 30);
    EXPECT_EQ(nextFrameRate(30), 60);
    // A rate other than 60 goes to 60, so an odd stored value such as 24 joins the 60 and 30 cycle
    // with one click.
    EXPECT_EQ(nextFrameRate(24), 60);
    EXPECT_EQ(timerMenuTitle(0, VeskLanguage::en), "Timer: None");
    EXPECT_EQ(timerMenuTitle(0, VeskLanguage::tr), "Zamanlayıcı: Yok");
    EXPECT_EQ(timerMenuTitle(10, VeskLanguage::en), "Timer: 10s");
    EXPECT_EQ(timerMenuTitle(10, VeskLanguage::tr), "Zamanlayıcı: 10 sn");
    // The item and the button write seconds as "5s" in Turkish too; the menu title above uses
    // "sn".
    EXPECT_EQ(timerItemTitle(5, VeskLanguage::tr), "5s");
    // With no timer the button shows its word, otherwise the seconds take its place.
    EXPECT_EQ(optionsButtonLabel(0, VeskLanguage::tr), "Ayar");
    EXPECT_EQ(optionsButtonLabel(10, VeskLanguage::tr), "10s");
    EXPECT_EQ(aspectPresetTitle(CaptureAspectPreset::free, VeskLanguage::tr), "Serbest");
    EXPECT_EQ(aspectPresetTitle(CaptureAspectPreset::ratio1x1, VeskLanguage::tr), "1:1 (Square)");
}

TEST(CaptureDock, MenuWritesOptionsAndReportsChoices) {
    CaptureDockBarState state;
    state.language = VeskLanguage::en;
    state.fps = 24;
    state.aspectPreset = CaptureAspectPreset::ratio4x3;
    MacCaptureDockBarView dock(state);
    int updates = 0;
    std::optional<CaptureAspectPreset> chosen;
    dock.onOptionsUpdated = [&] { ++updates; };
    dock.onSelectAspectPreset = [&](CaptureAspectPreset p) { chosen = p; };
    // Built without a parent, so the unique_ptr is the menu's one owner.
    std::unique_ptr<QMenu> menu(dock.buildOptionsMenu(nullptr));
    const QStringList top = titles(*menu);
    // Nine entries without the separators. The tick is part of an entry's text, so lookups by text
    // must include it.
    ASSERT_EQ(top.size(), 9);
    EXPECT_EQ(top[0], "Aspect Ratio: 4:3");
    EXPECT_EQ(top[2], "✓ Record System Audio");
    EXPECT_EQ(top[5], "Video Frame Rate: 24 fps");
    EXPECT_EQ(top[7], "Ctrl+V Paste Quality");
    EXPECT_EQ(top[8], "Save Folder: Downloads");

    const auto actions = menu->actions();
    // Finds an entry by its full text, or gives null. The cast makes both returns the same type,
    // which the lambda's deduced result needs.
    const auto byText = [&](const QString& text) {
        for (QAction* a : actions)
            if (a->text() == text) return a;
        return static_cast<QAction*>(nullptr);
    };
    // 24 goes to 60 by the rule of nextFrameRate. The entry keeps the text it was built with, so
    // the menu need not be rebuilt before the next lookup.
    byText("Video Frame Rate: 24 fps")->trigger();
    byText("✓ Record System Audio")->trigger();
    EXPECT_EQ(state.fps, 60);
    EXPECT_FALSE(state.systemAudio);
    EXPECT_EQ(updates, 2);

    QMenu* aspect = actions[0]->menu();
    ASSERT_NE(aspect, nullptr);
    EXPECT_EQ(titles(*aspect)[2], "✓ 4:3");
    // In this submenu the entry after 4:3 is 1:1.
    aspect->actions()[3]->trigger();
    EXPECT_EQ(chosen, CaptureAspectPreset::ratio1x1);
    EXPECT_EQ(state.aspectPreset, CaptureAspectPreset::ratio4x3); // the controller stores it
    // Still 2: choosing a preset does not count as an options update.
    EXPECT_EQ(updates, 2);

    QMenu* timer = actions[1]->menu();
    timer->actions()[3]->trigger();
    EXPECT_EQ(state.timerSeconds, 10);
    EXPECT_EQ(updates, 3);
}

TEST(CaptureDock, ItemsFitTheBarAndClicksReachTheirCallbacks) {
    CaptureDockBarState state;
    state.language = VeskLanguage::tr;
    state.selectedTool = Tool::recordFullScreen;
    state.outputAction = Action::copyAndDownload;
    MacCaptureDockBarView dock(state);
    const auto items = dock.layoutItems();
    ASSERT_EQ(items.size(), 14u);
    // Left to right with a gap between neighbours, so one point cannot belong to two items.
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_GT(items[i].rect.left(), items[i - 1].rect.right());
    // At least 10 stays free at both ends of the bar, even with Turkish labels and a recording
    // tool. The drag test below relies on that strip.
    EXPECT_GE(items.front().rect.left(), dock.barRect().left() + 10);
    EXPECT_LE(items.back().rect.right(), dock.barRect().right() - 10);
    EXPECT_EQ(dock.barRect().size(), QSizeF(988, 64));
    EXPECT_GT(dock.shadowMargins().bottom(), dock.shadowMargins().top()) << "the shadow falls downwards";

    std::optional<Action> action;
    std::optional<Tool> tool;
    dock.onSelectOutputAction = [&](Action a) { action = a; };
    dock.onSelectTool = [&](Tool t) { tool = t; };
    dock.activate(items[9], true); // the copy toggle with Shift, both active
    // Both outputs were on and Shift takes copy away, which leaves the folder, as in the toggle
    // table.
    EXPECT_EQ(action, Action::downloadToFolder);
    dock.activate(items[3], false);
    EXPECT_EQ(tool, Tool::captureFullScreen);
}

// Sends a left-button event at `local`, in the dock's coordinates when it is sent.
static void mouse(QWidget& widget, QEvent::Type type, QPoint local) {
    // Qt's convention for the two values: a release no longer lists its button as held, and a move
    // names no button of its own but still lists the held one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global position is worked out from where the dock is now. That matters because the dock
    // moves in the middle of a drag.
    QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), button, held, Qt::NoModifier);
    // sendEvent delivers at once, so the dock's position can be checked right after the call.
    QApplication::sendEvent(&widget, &event);
}

TEST(CaptureDock, APressBetweenTheControlsDragsTheDock) {
    CaptureDockBarState state;
    MacCaptureDockBarView dock(state);
    bool closed = false;
    std::vector<QPoint> moves;
    dock.onClose = [&] { closed = true; };
    dock.onMoved = [&](QPoint at) { moves.push_back(at); };
    dock.move(100, 200);
    dock.show();
    // 3 inside the bar's left end, before the first control, which starts at 10 or more. The loop
    // below makes sure that no control covers it.
    const QPoint background(int(dock.barRect().left()) + 3, dock.height() / 2);
    for (const auto& it : dock.layoutItems()) ASSERT_FALSE(it.rect.contains(background));

    mouse(dock, QEvent::MouseButtonPress, background);
    mouse(dock, QEvent::MouseMove, background + QPoint(2, 1));
    EXPECT_EQ(dock.pos(), QPoint(100, 200)) << "a small wobble does not move it";
    // The dock follows the pointer by its whole way since the press: 100 + 40 and 200 − 30.
    mouse(dock, QEvent::MouseMove, background + QPoint(40, -30));
    EXPECT_EQ(dock.pos(), QPoint(140, 170));
    EXPECT_TRUE(moves.empty()) << "the controller hears of the place once the drag ends";
    // The dock has moved with the pointer, so the same local point is the pointer's place at the
    // end of the drag.
    mouse(dock, QEvent::MouseButtonRelease, background);
    // This move still claims a held button, so it shows that the release itself ended the drag.
    mouse(dock, QEvent::MouseMove, background + QPoint(40, 0));
    EXPECT_EQ(dock.pos(), QPoint(140, 170)) << "the drag ends with the release";
    // One report for the whole drag, with the final place.
    EXPECT_EQ(moves, std::vector{QPoint(140, 170)});
    EXPECT_FALSE(closed);

    // Inside the widget but below the bar, in the margin kept for the shadow. A press there starts
    // no drag and adds no report.
    const QPoint shadow(2, dock.height() - 2);
    ASSERT_FALSE(dock.barRect().contains(shadow));
    mouse(dock, QEvent::MouseButtonPress, shadow);
    mouse(dock, QEvent::MouseMove, shadow + QPoint(50, 0));
    mouse(dock, QEvent::MouseButtonRelease, shadow + QPoint(50, 0));
    EXPECT_EQ(dock.pos(), QPoint(140, 170)) << "the shadow is not the bar";
    EXPECT_EQ(moves.size(), 1u);

    // The first item is the close button. Its callback has run by the end although no release is
    // sent, and the following move does not drag the dock.
    const QPoint onClose = dock.layoutItems().front().rect.center().toPoint();
    mouse(dock, QEvent::MouseButtonPress, onClose);
    mouse(dock, QEvent::MouseMove, onClose + QPoint(50, 0));
    EXPECT_EQ(dock.pos(), QPoint(140, 170)) << "a press on a control is the control's";
    EXPECT_TRUE(closed);
}
