#include "app/application/application_controller.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

ApplicationController::ApplicationController(QApplication& app, QObject* parent)
    : QObject(parent)
    , app_(app) {}

ApplicationController::~ApplicationController() = default;

void ApplicationController::start() {
    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle(QStringLiteral("ورزانو"));
    window_->setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(window_.get());
    auto* label = new QLabel(QStringLiteral("ورزانو"), window_.get());
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window_->resize(420, 320);
    window_->show();
}
