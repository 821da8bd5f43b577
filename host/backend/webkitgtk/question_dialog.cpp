#include "question_dialog.hpp"

#include <gtk/gtk.h>

#include <iostream>

namespace fiskora::host::webkitgtk {

int ask_question(const std::string& title, const std::string& text,
                 const std::vector<std::string>& buttons) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << title << ": " << text << '\n';
        return -1;
    }
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                               GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<gint>(i));
    }
    if (!buttons.empty()) {
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
    }
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Let the dialog leave the screen before whatever comes next.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    return response >= 0 && response < static_cast<gint>(buttons.size()) ? response : -1;
}

} // namespace fiskora::host::webkitgtk
