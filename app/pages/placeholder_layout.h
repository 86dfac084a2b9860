#pragma once

// The common face of pages whose own content is not built yet: the page's
// title, centred.

#include <QString>

class QLabel;
class QWidget;

QLabel* add_placeholder_title(QWidget* page, const QString& title);
