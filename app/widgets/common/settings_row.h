#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class Switch;

// The braces let designated initializers leave members out without a
// missing-initializer warning.
struct SettingsRowOptions {
    QString value{};
    std::optional<QString> description{};
    std::optional<bool> toggle{}; // a switch in this state; none when absent
    bool chevron = false;
    QWidget* leading = nullptr;
    bool rtl = false;       // lay the row out right-to-left whatever the texts
    bool value_ltr = false; // keep the value left-to-right (addresses, e-mail)
};

// One row of a settings list: title and optional description, an optional
// value, switch or chevron, and an optional leading widget.
class SettingsRow : public QFrame {
    Q_OBJECT
public:
    using Options = SettingsRowOptions;

    explicit SettingsRow(const QString& title, const Options& options = Options(),
                         QWidget* parent = nullptr);

    // The row's switch, or null when it has none.

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Switch* switch_ = nullptr;
};
