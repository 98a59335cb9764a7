// Key and modifier translation checked against the X server's own keymap
// (Xvfb's default US layout).

#include "Platform/HotKeys/X11HotKeyGrabber.hpp"

#include <cstdlib>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include "support/EventLoopWait.hpp"

namespace {

// Pairs a stored key code with the X11 symbol that finds the same key in the server's keymap. The
// name only serves failure messages.
struct KeyCase {
    std::uint32_t virtualKey;
    xcb_keysym_t keysym;
    const char* name;
};

// Every stored key code an application is likely to bind, with the symbol the
// key at that position carries on a US keyboard.
constexpr KeyCase kKeys[] = {
    {0x00, 'a', "A"},         {0x01, 's', "S"},         {0x02, 'd', "D"},
    {0x03, 'f', "F"},         {0x04, 'h', "H"},         {0x05, 'g', "G"},
    {0x06, 'z', "Z"},         {0x07, 'x', "X"},         {0x08, 'c', "C"},
    {0x09, 'v', "V"},         {0x0B, 'b', "B"},         {0x0C, 'q', "Q"},
    {0x0D, 'w', "W"},         {0x0E, 'e', "E"},         {0x0F, 'r', "R"},
    {0x10, 'y', "Y"},         {0x11, 't', "T"},         {0x1F, 'o', "O"},
    {0x20, 'u', "U"},         {0x22, 'i', "I"},         {0x23, 'p', "P"},
    {0x25, 'l', "L"},         {0x26, 'j', "J"},         {0x28, 'k', "K"},
    {0x2D, 'n', "N"},         {0x2E, 'm', "M"},         {0x12, '1', "1"},
    {0x13, '2', "2"},         {0x14, '3', "3"},         {0x15, '4', "4"},
    {0x17, '5', "5"},         {0x16, '6', "6"},         {0x1A, '7', "7"},
    {0x1C, '8', "8"},         {0x19, '9', "9"},         {0x1D, '0', "0"},
    {0x18, '=', "="},         {0x1B, '-', "-"},         {0x1E, ']', "]"},
    {0x21, '[', "["},         {0x27, '\'', "'"},        {0x29, ';', ";"},
    {0x2A, '\\', "\\"},       {0x2B, ',', ","},         {0x2C, '/', "/"},
    {0x2F, '.', "."},         {0x32, '`', "`"},         {0x24, 0xff0d, "Return"},
    {0x30, 0xff09, "Tab"},    {0x31, ' ', "Space"},     {0x33, 0xff08, "BackSpace"},
    {0x35, 0xff1b, "Escape"}, {0x75, 0xffff, "Delete"}, {0x7A, 0xffbe, "F1"},
    {0x78, 0xffbf, "F2"},     {0x63, 0xffc0, "F3"},     {0x76, 0xffc1, "F4"},
    {0x60, 0xffc2, "F5"},     {0x61, 0xffc3, "F6"},     {0x62, 0xffc4, "F7"},
    {0x64, 0xffc5, "F8"},     {0x65, 0xffc6, "F9"},     {0x6D, 0xffc7, "F10"},
    {0x67, 0xffc8, "F11"},    {0x6F, 0xffc9, "F12"},    {0x73, 0xff50, "Home"},
    {0x74, 0xff55, "Prior"},  {0x77, 0xff57, "End"},    {0x79, 0xff56, "Next"},
    {0x7B, 0xff51, "Left"},   {0x7C, 0xff53, "Right"},  {0x7D, 0xff54, "Down"},
    {0x7E, 0xff52, "Up"},
};

// Each modifier is a single bit of the stored value, so a chord is their combination: command with
// option is 256 + 2048 = 2304.
constexpr std::uint32_t kCommand = 256, kShift = 512, kCapsLock = 1024, kOption = 2048, kControl = 4096;

// Gives each test a new grabber working on Qt's own X11 connection, and that connection itself for
// requests the test makes directly.
class X11HotKeyGrabberTest : public testing::Test {
protected:
    void SetUp() override {
        // There is no grabber when Qt runs on another platform plugin. The fatal check then skips
        // the test body, and the lines below can rely on the X11 interface being there.
        grabber = platform::X11HotKeyGrabber::onQtConnection();
        ASSERT_TRUE(grabber) << "Qt does not run on xcb";
        connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    }
    std::unique_ptr<platform::X11HotKeyGrabber> grabber;
    // Borrowed from Qt, which owns it, so no test may disconnect it.
    xcb_connection_t* connection = nullptr;
};

TEST_F(X11HotKeyGrabberTest, MapsStoredKeyCodesToTheKeyAtTheSamePlace) {
    // This table comes from the server's keymap and is a second way to the key code, independent
    // of the translation under test.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    for (const auto& key : kKeys) {
        // Returns an allocated list that ends with XCB_NO_SYMBOL, or null when no key carries the
        // symbol. The list has to be freed by the caller, and its first entry is the one compared.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, key.keysym);
        ASSERT_TRUE(codes && *codes != XCB_NO_SYMBOL) << key.name;
        // Translated without modifiers, so a failure here points at the key code alone.
        const auto chord = grabber->translate(key.virtualKey, 0);
        ASSERT_TRUE(chord) << key.name;
        EXPECT_EQ(chord->keycode, *codes) << key.name;
        std::free(codes);
    }
    xcb_key_symbols_free(symbols);
}

TEST_F(X11HotKeyGrabberTest, MapsModifiersByPosition) {
    struct ModifierCase {
        // The stored bits and the X11 mask they should become. No value means that the whole chord
        // is refused.
        std::uint32_t stored;
        std::optional<std::uint16_t> x11;
    };
    // Xvfb: Alt is Mod1 and Super is Mod4.
    const ModifierCase cases[] = {
        {kCommand | kOption, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1},
        {kCommand | kShift, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT},
        {kControl, XCB_MOD_MASK_4},
        {kCapsLock | kOption, XCB_MOD_MASK_1},
        {0, 0},
        {kCommand | 8192, std::nullopt},
        {1, std::nullopt},
    };
    // Command becomes Control, option becomes Alt and control becomes Super, so 2304 gives Control
    // with Mod1. Caps lock is dropped without refusing the chord, while an unknown bit such as
    // 8192 or 1 refuses all of it, even beside a known one.
    for (const auto& c : cases) {
        // The code 0x12 is the 1 key, which the table above shows to be known, so a refusal can
        // only come from the modifiers.
        const auto chord = grabber->translate(0x12, c.stored);
        EXPECT_EQ(chord ? std::optional<std::uint16_t>(chord->modifiers) : std::nullopt, c.x11) << c.stored;
    }
    // The reverse case: the modifier is valid, and the unknown key code alone makes the
    // translation fail.
    EXPECT_EQ(grabber->translate(0x34, kCommand), std::nullopt) << "no key has that code";
    EXPECT_EQ(grabber->translate(0x7F, kCommand), std::nullopt);
}

// A chord is the key together with its modifiers. The same pair is refused even under another id,
// the same key with other modifiers is accepted, and removal by id makes the pair free for a new
// id.
TEST_F(X11HotKeyGrabberTest, RefusesTheSameChordTwiceAndFreesItOnRemoval) {
    EXPECT_TRUE(grabber->registerHotKey(0x00, kCommand | kOption, {1, 1}));
    EXPECT_FALSE(grabber->registerHotKey(0x00, kCommand | kOption, {1, 2}));
    EXPECT_TRUE(grabber->registerHotKey(0x00, kCommand | kShift, {1, 3}));
    grabber->unregisterHotKey({1, 1});
    EXPECT_TRUE(grabber->registerHotKey(0x00, kCommand | kOption, {1, 4}));
}

// Counts the key releases of one key that reach this process, on any window.
class ReleaseCounter final : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application and removes itself on destruction, so it must be created
    // after the application object and destroyed before it.
    explicit ReleaseCounter(std::uint8_t keycode) : keycode_(keycode) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ReleaseCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    int count = 0;

private:
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit of the type marks events sent by another client, so it is masked off before
        // the comparison. The detail field of a key event holds the key code.
        if ((event->response_type & ~0x80) == XCB_KEY_RELEASE &&
            static_cast<const xcb_key_release_event_t*>(message)->detail == keycode_)
            ++count;
        // False passes the event on, so counting doesn't keep it from Qt or from other filters.
        return false;
    }
    std::uint8_t keycode_;
};

// Blocks until the tool has ended, without turning the event loop, so callers process events
// afterwards. A failed check here returns only from this helper: it marks the test as failed but
// doesn't stop it.
void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(process.waitForFinished(5000)) << arguments.join(' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Every press of a chord dispatches once, also when a window of ours grabbed
// the keyboard (as the overlays do) before the chord came up, so that the
// release went to that window or, after the grab ended, to nobody we hear.
TEST_F(X11HotKeyGrabberTest, APressAfterAnOverlayGrabbedTheKeyboardIsNotTakenForARepeat) {
    // The 2 key. With command and option it is the chord that xdotool presses below as ctrl+alt+2.
    constexpr std::uint32_t kVirtualKey2 = 0x13;
    const platform::HotKeyID id{0x54455354, 1};
    ASSERT_TRUE(grabber->registerHotKey(kVirtualKey2, kCommand | kOption, id));
    int presses = 0;
    // Counts only the id registered above and declines others. It holds a reference to the
    // counter, so it has to be removed before the test returns.
    const auto token = grabber->installPressHandler([&](platform::HotKeyID pressed) {
        if (!(pressed == id)) return platform::HotKeyBackend::kEventNotHandled;
        ++presses;
        return 0;
    });
    // Only the key code is needed, since releases are counted whatever modifiers are down.
    const std::uint8_t keycode = grabber->translate(kVirtualKey2, 0)->keycode;
    ReleaseCounter releases(keycode);

    // Unmanaged and away from the pointer: it never has the focus, so a key
    // released after its grab goes elsewhere.
    xdotool({"mousemove", "5", "5"});
    QWindow overlay;
    overlay.setFlags(Qt::Window | Qt::BypassWindowManagerHint);
    overlay.setGeometry(300, 300, 200, 120);
    overlay.show();
    // X11 refuses a keyboard grab for a window that is not viewable, so the grab below has to wait
    // until the overlay is on screen.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return overlay.isExposed(); }));
    const auto window = static_cast<xcb_window_t>(overlay.winId());

    // Ten rounds for each way of releasing, because a lost release would show only at the next
    // press, when the key still seems to be held.
    for (const bool releaseWhileGrabbed : {true, false}) {
        for (int round = 1; round <= 10; ++round) {
            SCOPED_TRACE(testing::Message() << (releaseWhileGrabbed ? "released into the grab" : "released after it")
                                            << ", round " << round);
            // Both counters run on through all rounds, so each round compares with its own
            // starting values.
            const int pressesBefore = presses;
            const int releasesBefore = releases.count;
            // Only presses the keys. The chord stays down while the grab below is taken.
            xdotool({"keydown", "ctrl+alt+2"});
            ASSERT_TRUE(testsupport::processEventsUntil([&] { return presses > pressesBefore; }))
                << "the press was dropped";
            // Without owner events, key events go to the overlay window while the grab lasts, and
            // the asynchronous modes keep them flowing. The reply has to be checked, since a grab
            // can be refused without an X error.
            auto* reply = xcb_grab_keyboard_reply(
                connection,
                xcb_grab_keyboard(connection, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                nullptr);
            ASSERT_TRUE(reply && reply->status == XCB_GRAB_STATUS_SUCCESS);
            std::free(reply);
            if (releaseWhileGrabbed) {
                // The 2 key comes up first, while its modifiers are still held, and the modifiers
                // follow so that the next round starts with no key down.
                xdotool({"keyup", "2", "keyup", "alt", "keyup", "ctrl"});
                // Seeing the release before the grab ends proves that it went to the overlay,
                // which is the case this branch is for.
                ASSERT_TRUE(testsupport::processEventsUntil([&] { return releases.count > releasesBefore; }));
                xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
                // The ungrab request only sits in the output buffer until it is flushed. Left
                // there, the grab could still be active when the next round begins.
                xcb_flush(connection);
            } else {
                xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
                // A round trip: the grab has ended before the key comes up.
                std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
                // No wait for a release here: it may never reach this process, and the next
                // round's press has to count all the same.
                xdotool({"keyup", "2", "keyup", "alt", "keyup", "ctrl"});
            }
            // Exactly one more: a press dropped as a repeat and a press dispatched twice would
            // both fail.
            EXPECT_EQ(presses, pressesBefore + 1);
        }
    }
    // Ends the calls into the handler while the counter it refers to still exists.
    grabber->removePressHandler(token);
}

} // namespace
