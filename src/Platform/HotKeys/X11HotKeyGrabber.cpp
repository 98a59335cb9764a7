#include "Platform/HotKeys/X11HotKeyGrabber.hpp"

#include <cstdlib>
#include <initializer_list>
#include <utility>

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace platform {

namespace {

// Modifier bits of the stored masks.
constexpr std::uint32_t kCommandBit = 256;
constexpr std::uint32_t kShiftBit = 512;
constexpr std::uint32_t kCapsLockBit = 1024;
constexpr std::uint32_t kOptionBit = 2048;
constexpr std::uint32_t kControlBit = 4096;

// X servers number keys by the Linux input code plus this offset.
constexpr std::uint32_t kEvdevKeycodeOffset = 8;

constexpr std::uint16_t kButtonMasks = 0xff00;

// Keysyms whose modifier slot we look up.
constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;
constexpr xcb_keysym_t kAltLeftKeysym = 0xffe9;
constexpr xcb_keysym_t kAltRightKeysym = 0xffea;
constexpr xcb_keysym_t kSuperLeftKeysym = 0xffeb;
constexpr xcb_keysym_t kSuperRightKeysym = 0xffec;

// Stored virtual key code (ANSI layout position) -> Linux input key code of
// the key at the same place.
constexpr std::pair<std::uint8_t, std::uint8_t> kKeyPositions[] = {
    {0x00, 30},  {0x01, 31},  {0x02, 32},  {0x03, 33},  {0x04, 35},  {0x05, 34},  // A S D F H G
    {0x06, 44},  {0x07, 45},  {0x08, 46},  {0x09, 47},  {0x0A, 86},  {0x0B, 48},  // Z X C V § B
    {0x0C, 16},  {0x0D, 17},  {0x0E, 18},  {0x0F, 19},  {0x10, 21},  {0x11, 20},  // Q W E R Y T
    {0x12, 2},   {0x13, 3},   {0x14, 4},   {0x15, 5},   {0x16, 7},   {0x17, 6},   // 1 2 3 4 6 5
    {0x18, 13},  {0x19, 10},  {0x1A, 8},   {0x1B, 12},  {0x1C, 9},   {0x1D, 11},  // = 9 7 - 8 0
    {0x1E, 27},  {0x1F, 24},  {0x20, 22},  {0x21, 26},  {0x22, 23},  {0x23, 25},  // ] O U [ I P
    {0x24, 28},  {0x25, 38},  {0x26, 36},  {0x27, 40},  {0x28, 37},  {0x29, 39},  // Return L J ' K ;
    {0x2A, 43},  {0x2B, 51},  {0x2C, 53},  {0x2D, 49},  {0x2E, 50},  {0x2F, 52},  // \ , / N M .
    {0x30, 15},  {0x31, 57},  {0x32, 41},  {0x33, 14},  {0x35, 1},                // Tab Space ` Backspace Esc
    {0x40, 187}, {0x41, 83},  {0x43, 55},  {0x45, 78},  {0x47, 69},               // F17 KP. KP* KP+ Clear
    {0x48, 115}, {0x49, 114}, {0x4A, 113}, {0x4B, 98},  {0x4C, 96},  {0x4E, 74},  // Vol+ Vol- Mute KP/ KPEnter KP-
    {0x4F, 188}, {0x50, 189}, {0x51, 117}, {0x52, 82},  {0x53, 79},  {0x54, 80},  // F18 F19 KP= KP0 KP1 KP2
    {0x55, 81},  {0x56, 75},  {0x57, 76},  {0x58, 77},  {0x59, 71},  {0x5A, 190}, // KP3 KP4 KP5 KP6 KP7 F20
    {0x5B, 72},  {0x5C, 73},  {0x5D, 124}, {0x5E, 89},  {0x5F, 121},              // KP8 KP9 Yen Ro KP,
    {0x60, 63},  {0x61, 64},  {0x62, 65},  {0x63, 61},  {0x64, 66},  {0x65, 67},  // F5 F6 F7 F3 F8 F9
    {0x67, 87},  {0x69, 183}, {0x6A, 186}, {0x6B, 184}, {0x6D, 68},  {0x6F, 88},  // F11 F13 F16 F14 F10 F12
    {0x71, 185}, {0x72, 110}, {0x73, 102}, {0x74, 104}, {0x75, 111}, {0x76, 62},  // F15 Help Home PgUp Del F4
    {0x77, 107}, {0x78, 60},  {0x79, 109}, {0x7A, 59},                            // End F2 PgDn F1
    {0x7B, 105}, {0x7C, 106}, {0x7D, 108}, {0x7E, 103},                           // arrows
};

std::optional<std::uint8_t> linuxKeyCode(std::uint32_t virtualKeyCode) {
    for (const auto& [virtualCode, linuxCode] : kKeyPositions)
        if (virtualCode == virtualKeyCode) return linuxCode;
    return std::nullopt;
}

int screenNumberFromEnvironment() {
    int screen = 0;
    const char* display = std::getenv("DISPLAY");
    char* host = nullptr;
    int number = 0;
    if (display && xcb_parse_display(display, &host, &number, &screen)) std::free(host);
    return screen;
}

} // namespace

std::unique_ptr<X11HotKeyGrabber> X11HotKeyGrabber::onQtConnection() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t* connection = x11->connection();

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int skip = screenNumberFromEnvironment(); skip > 0 && screens.rem > 1; --skip) xcb_screen_next(&screens);
    if (!screens.data) return nullptr;
    return std::unique_ptr<X11HotKeyGrabber>(new X11HotKeyGrabber(connection, screens.data->root));
}

X11HotKeyGrabber::X11HotKeyGrabber(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root) {
    readModifierMapping();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyGrabber::~X11HotKeyGrabber() {
    // After the application is gone its connection is closed too.
    if (!qGuiApp) return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const Grab& grab : grabs_) ungrab(grab.chord);
    xcb_flush(connection_);
}

void X11HotKeyGrabber::readModifierMapping() {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    xcb_get_modifier_mapping_reply_t* mapping =
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);

    auto maskOf = [&](std::initializer_list<xcb_keysym_t> keysyms) -> std::uint16_t {
        if (!symbols || !mapping) return 0;
        const xcb_keycode_t* modifierKeys = xcb_get_modifier_mapping_keycodes(mapping);
        const int perModifier = mapping->keycodes_per_modifier;
        for (xcb_keysym_t keysym : keysyms) {
            xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
            if (!codes) continue;
            // Slots 0-2 are Shift, Lock and Control; Mod1-Mod5 follow.
            for (int modifier = 3; modifier < 8; ++modifier)
                for (int i = 0; i < perModifier; ++i)
                    for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code)
                        if (modifierKeys[modifier * perModifier + i] == *code) {
                            std::free(codes);
                            return static_cast<std::uint16_t>(1u << modifier);
                        }
            std::free(codes);
        }
        return 0;
    };

    numLockMask_ = maskOf({kNumLockKeysym});
    altMask_ = maskOf({kAltLeftKeysym, kAltRightKeysym});
    superMask_ = maskOf({kSuperLeftKeysym, kSuperRightKeysym});
    if (!altMask_) altMask_ = XCB_MOD_MASK_1;
    if (!superMask_) superMask_ = XCB_MOD_MASK_4;

    std::free(mapping);
    if (symbols) xcb_key_symbols_free(symbols);
}

std::optional<X11HotKeyGrabber::Chord> X11HotKeyGrabber::translate(std::uint32_t keyCode,
                                                                   std::uint32_t modifiers) const {
    const auto code = linuxKeyCode(keyCode);
    constexpr std::uint32_t known = kCommandBit | kShiftBit | kCapsLockBit | kOptionBit | kControlBit;
    if (!code || (modifiers & ~known)) return std::nullopt;

    std::uint16_t mask = 0;
    if (modifiers & kCommandBit) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kShiftBit) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kOptionBit) mask |= altMask_;
    if (modifiers & kControlBit) mask |= superMask_;
    // Caps Lock is a lock, not a chord: every lock state is grabbed anyway.
    return Chord{static_cast<std::uint8_t>(*code + kEvdevKeycodeOffset), mask};
}

std::vector<std::uint16_t> X11HotKeyGrabber::lockVariants(std::uint16_t modifiers) const {
    std::vector<std::uint16_t> variants{modifiers, static_cast<std::uint16_t>(modifiers | XCB_MOD_MASK_LOCK)};
    if (numLockMask_) {
        variants.push_back(modifiers | numLockMask_);
        variants.push_back(modifiers | numLockMask_ | XCB_MOD_MASK_LOCK);
    }
    return variants;
}

bool X11HotKeyGrabber::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) {
    const auto chord = translate(keyCode, modifiers);
    if (!chord) return false;
    for (const Grab& grab : grabs_)
        // X lets one client grab a key twice; the second owner would silently
        // share it, so a duplicate is refused like a foreign grab.
        if (grab.chord == *chord || grab.id == id) return false;

    std::vector<std::uint16_t> granted;
    bool refused = false;
    for (std::uint16_t variant : lockVariants(chord->modifiers)) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 0, root_, variant, chord->keycode,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
            // BadAccess: another client holds this combination.
            std::free(error);
            refused = true;
            break;
        }
        granted.push_back(variant);
    }
    if (refused) {
        for (std::uint16_t variant : granted) xcb_ungrab_key(connection_, chord->keycode, root_, variant);
        xcb_flush(connection_);
        return false;
    }
    grabs_.push_back({id, *chord});
    return true;
}

void X11HotKeyGrabber::unregisterHotKey(HotKeyID id) {
    for (auto it = grabs_.begin(); it != grabs_.end(); ++it) {
        if (!(it->id == id)) continue;
        ungrab(it->chord);
        xcb_flush(connection_);
        keysDown_.erase(it->chord.keycode);
        grabs_.erase(it);
        return;
    }
}

void X11HotKeyGrabber::ungrab(const Chord& chord) {
    for (std::uint16_t variant : lockVariants(chord.modifiers))
        xcb_ungrab_key(connection_, chord.keycode, root_, variant);
}

bool X11HotKeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || grabs_.empty()) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_FOCUS_IN) {
        // One of our windows took the keyboard (an overlay's grab): the keys
        // held now belong to it, and their releases may never reach us.
        const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
        if (focus->mode == XCB_NOTIFY_MODE_GRAB && focus->event != root_ && focus->detail != XCB_NOTIFY_DETAIL_POINTER)
            keysDown_.clear();
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    const bool onRoot = key->event == root_;

    const std::uint8_t keycode = key->detail;
    if (type == XCB_KEY_RELEASE) {
        bool ours = false;
        for (const Grab& grab : grabs_) ours = ours || grab.chord.keycode == keycode;
        if (!ours) return false;
        // A release reported to another window of ours (one that grabbed the
        // keyboard before the key came up) ends the press all the same; the
        // window still gets its event.
        keysDown_.erase(keycode);
        lastReleaseTime_[keycode] = key->time;
        return onRoot;
    }
    if (!onRoot) return false;

    const auto state = static_cast<std::uint16_t>(key->state & ~(kButtonMasks | XCB_MOD_MASK_LOCK | numLockMask_));
    const Grab* match = nullptr;
    for (const Grab& grab : grabs_)
        if (grab.chord.keycode == keycode && grab.chord.modifiers == state) match = &grab;
    if (!match) return false;

    // Auto-repeat arrives as more presses while the key is held, or (without
    // detectable auto-repeat) as a release and a press with the same time.
    const auto released = lastReleaseTime_.find(keycode);
    const bool repeat =
        keysDown_.count(keycode) || (released != lastReleaseTime_.end() && released->second == key->time);
    keysDown_.insert(keycode);
    if (!repeat) dispatchPress(match->id);
    return true;
}

} // namespace platform
