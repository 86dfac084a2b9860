#pragma once

#include <QString>

// The looks of single widgets and of the pages' parts, selected by dynamic
// properties and object names. They follow the standard widgets' rules in
// the application style sheet, so that at equal specificity they win, as
// the widgets' own style sheets once did.
QString part_rules();
