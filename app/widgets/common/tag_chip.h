#pragma once

#include "app/widgets/common/plain_text_label.h"

// A rounded tag. The five known tags have their own colours, anything else
// the neutral ones; the colours are chosen from the text given here, so a
// later translated text keeps them.
class TagChip : public PlainTextLabel {
    Q_OBJECT
public:
    explicit TagChip(const QString& text, QWidget* parent = nullptr);
};
