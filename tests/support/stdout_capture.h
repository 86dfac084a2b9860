#pragma once

// Captures what the process writes to standard output while it lives, for
// checking diagnostic lines.

#include <QString>

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();

    // Everything written since construction (stops nothing).
    QString text() const;

private:
    int saved_fd_ = -1;
    QString path_;
};
