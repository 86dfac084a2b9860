#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;
class Switch;

// The braces let designated initializers leave members out without a
// missing-initializer warning.
struct SettingsRowOptions {
    QString value{};
    std::optional<QString> description{};
    std::optional<bool> toggle{}; // a switch in this state; none when absent
    bool chevron = false;
    QWidget* leading = nullptr;
    bool rtl = false;       // a Persian row: texts keep to the leading edge whatever the script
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

    // The switch's state; false for a row without one. Setting it signals nothing.
    bool is_on() const;
    void set_on(bool on);
    // Replaces the description of a row built with one.
    void set_description(const QString& text);
    // Replaces the value of a row built with one.
    void set_value(const QString& text);

Q_SIGNALS:
    void clicked();
    // The operator flipped the switch.
    void toggled(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Switch* switch_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* value_ = nullptr;
};
