#pragma once

#include <QObject>
#include <memory>

class QApplication;
class QWidget;

// Owns the run's shared objects and the one visible top-level window.
// Stand-in until the window flow lands: shows a plain window.
class ApplicationController : public QObject {
    Q_OBJECT
public:
    explicit ApplicationController(QApplication& app, QObject* parent = nullptr);
    ~ApplicationController() override;

    void start();

private:
    QApplication& app_;
    std::unique_ptr<QWidget> window_;
};
