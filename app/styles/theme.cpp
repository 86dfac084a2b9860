#include "app/styles/theme.h"

const QString APP_QSS = QStringLiteral(R"(QWidget { font-family: "__VARZANO_FONT__"; }
)");
