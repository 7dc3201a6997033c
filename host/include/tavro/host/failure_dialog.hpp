// A start-up failure shown in a native dialog as well as on standard error, so a person who started the
// program from a desktop shortcut sees why it did not open.
#pragma once

#include <string>

namespace tavro::host {

// Shows the failure and waits until the dialog is closed; false when there is no display to show it on.
bool show_failure_dialog(const std::string& text);

}  // namespace tavro::host
