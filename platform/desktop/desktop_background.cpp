/*
 * Writes the picture's URI and layout into the desktop's settings, once the schema is known to
 * exist. The results are folded into one flag, with each call left of its &&, so a refused key
 * does not stop the later ones.
 */
#include "platform/desktop/desktop_background.h"

#include <gio/gio.h>

#include "common/log.h"

namespace tavok::desktop {

namespace {

constexpr const char* kSchema = "org.gnome.desktop.background";

const char* OptionOf(BackgroundStyle style) {
  switch (style) {
    case BackgroundStyle::Centred: return "centered";
    case BackgroundStyle::Tiled: return "wallpaper";
    case BackgroundStyle::Stretched: return "stretched";
    default: return nullptr;
  }
}

}  // namespace

bool SetDesktopBackground(const std::string& picturePath, BackgroundStyle style) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // Looked up before g_settings_new, which ends the program when the schema is not installed; TRUE
  // also searches the parent sources.
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
  if (!schema) {
    TV_INFO("desktop", "no %s setting on this desktop: the wallpaper is only copied", kSchema);
    return false;
  }
  // Setting a key the schema lacks would also end the program, so the dark one is probed while the
  // schema is still held.
  const bool hasDarkUri = g_settings_schema_has_key(schema, "picture-uri-dark");
  g_settings_schema_unref(schema);
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(picturePath.c_str(), nullptr, &error);
  if (!uri) {
    TV_WARN("desktop", "wallpaper \"%s\": %s", picturePath.c_str(), error ? error->message : "no URI");
    if (error) g_error_free(error);
    return false;
  }
  GSettings* settings = g_settings_new(kSchema);
  bool ok = g_settings_set_string(settings, "picture-uri", uri);
  if (hasDarkUri) ok = g_settings_set_string(settings, "picture-uri-dark", uri) && ok;
  if (const char* option = OptionOf(style)) ok = g_settings_set_string(settings, "picture-options", option) && ok;
  // Writes are queued; without this a program that exits soon afterwards could lose them.
  g_settings_sync();
  g_object_unref(settings);
  TV_DEBUG("desktop", "wallpaper set to %s (%s)", uri, OptionOf(style) ? OptionOf(style) : "style kept");
  g_free(uri);
  return ok;
}

}  // namespace tavok::desktop
