#pragma once

// The composer's emoji button opens this: a small grid of common emoji in
// colour, as a popup. A click or Return picks one and closes it; Esc or a
// click elsewhere closes it.

#include <QListView>
#include <QStringList>

class EmojiPicker : public QListView {
    Q_OBJECT
public:
    static constexpr int COLUMNS = 8;
    static constexpr int CELL = 36;

    explicit EmojiPicker(QWidget* parent = nullptr);

    static const QStringList& common_emoji();
    // Opens above `button` (global), their trailing edges aligned, inside the screen.
    void open_over(const QRect& button);

Q_SIGNALS:
    void picked(const QString& emoji);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(const QModelIndex& index);
};
