#include "VeskKitUI/TitleBar/VeskDesktopTitlebarSetting.hpp"

// GLib before anything from Qt: its headers use a member named "signals".
#include <gio/gio.h>

namespace {
constexpr const char* kSchema = "org.gnome.desktop.wm.preferences";
constexpr const char* kKey = "action-double-click-titlebar";
} // namespace

namespace vesk {

std::optional<std::string> desktopTitlebarDoubleClickSetting() {
    // g_settings_new aborts on a missing schema or key, so both are looked up first.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return std::nullopt;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema) return std::nullopt;
    const bool hasKey = g_settings_schema_has_key(schema, kKey);
    g_settings_schema_unref(schema);
    if (!hasKey) return std::nullopt;
    GSettings* settings = g_settings_new(kSchema);
    gchar* value = g_settings_get_string(settings, kKey);
    std::optional<std::string> result;
    if (value) result = std::string(value);
    g_free(value);
    g_object_unref(settings);
    return result;
}

} // namespace vesk
