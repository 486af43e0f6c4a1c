// GtkLocationField: Qt's GTK theme makes the dialog, and the program never links GTK. It
// reaches GTK's file chooser through GObject alone, by the names of its public types and
// signals: when its widget is mapped, the chooser's own "location-popup" key binding (Ctrl+L)
// is emitted, with no text.
#include "GtkLocationField.h"

#include <glib-object.h>

namespace components::qt {

namespace {

// GTK_FILE_CHOOSER_ACTION_OPEN
constexpr int openAction = 0;

gboolean OnMapped(GSignalInvocationHint* /*hint*/, guint count, const GValue* values,
                  gpointer /*data*/) {
    const GType chooser = g_type_from_name("GtkFileChooserWidget");
    if (count == 0 || chooser == 0) {
        return TRUE;
    }
    auto* widget = static_cast<GTypeInstance*>(g_value_peek_pointer(&values[0]));
    if (widget == nullptr || !g_type_check_instance_is_a(widget, chooser)) {
        return TRUE;
    }
    int action = -1;
    g_object_get(widget, "action", &action, nullptr);
    if (action == openAction) {
        g_signal_emit_by_name(widget, "location-popup", "");
    }
    return TRUE; // stays for the dialogs shown after
}

} // namespace

GtkLocationField::GtkLocationField() {
    const GType widget = g_type_from_name("GtkWidget");
    if (widget == 0) {
        return; // GTK is not loaded: Qt shows no GTK dialog
    }
    // A type's signals exist once its class does.
    gpointer widgetClass = g_type_class_ref(widget);
    signal_ = g_signal_lookup("map", widget);
    if (signal_ != 0) {
        hook_ = g_signal_add_emission_hook(signal_, 0, OnMapped, nullptr, nullptr);
    }
    g_type_class_unref(widgetClass);
}

GtkLocationField::~GtkLocationField() {
    if (hook_ != 0) {
        g_signal_remove_emission_hook(signal_, hook_);
    }
}

} // namespace components::qt
