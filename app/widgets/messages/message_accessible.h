#pragma once

// Assistive technology sees the timeline as a list with one item per
// message, each named by the model's accessible text.

// Installs the accessible interface of MessageView (once).
void install_message_view_accessibility();
