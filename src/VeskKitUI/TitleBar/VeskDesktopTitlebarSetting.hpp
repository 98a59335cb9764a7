#pragma once
// What the desktop does on a double click on a window's title bar, read from
// the desktop's own setting (GNOME and its relatives keep it in GSettings,
// org.gnome.desktop.wm.preferences action-double-click-titlebar). Absent
// when the desktop keeps no such setting. Any thread.

#include <optional>
#include <string>

namespace vesk {

std::optional<std::string> desktopTitlebarDoubleClickSetting();

} // namespace vesk
