/*
 * Shows a modal error dialog with a fixed bilingual headline and the given text as its detail. It
 * returns false without showing anything when GTK cannot open a display.
 */
#include "tavro/host/failure_dialog.hpp"

#include <gtk/gtk.h>

#include "tavro/host/config.hpp"

namespace tavro::host {

bool show_failure_dialog(const std::string& text) {
    // No display (a terminal session, a service account): standard error is where the failure goes.
    if (gtk_init_check(nullptr, nullptr) == FALSE) return false;
    const std::string title(config::product_name);
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s",
                               "Tavro Dashboard could not start · تعذّر تشغيل Tavro Dashboard");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    // Blocks in a nested loop until the user closes the dialog.
    gtk_dialog_run(GTK_DIALOG(dialog));
    // After destroying the dialog, the pending events are drained so the window disappears from
    // the screen before the caller goes on, since no gtk_main loop runs here.
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    return true;
}

}  // namespace tavro::host
