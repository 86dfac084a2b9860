#pragma once

// Assistive technology sees each navigation entry as one page tab, named by
// its title, its unread count as the description, selected while its page
// is shown; and the account footer as one button that opens a menu, named
// by the operator and role, the status as the description. Neither shows
// its labels as children of its own.

// Installs the interfaces of NavButton and AccountFooter (once).
void install_navigation_accessibility();
