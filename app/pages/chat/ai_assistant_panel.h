#pragma once

// A card beside the conversation with the service's AI summary of the
// conversation and its suggested reply. For reading only: nothing in it goes
// into the composer. Hidden at start; its close button hides it.

#include "app/utils/plain_text.h"
#include "app/widgets/common/card.h"

class QLabel;

class AIAssistantPanel : public Card {
    Q_OBJECT
public:
    explicit AIAssistantPanel(QWidget* parent = nullptr);

    // Shown by the operator (hidden explicitly or not), whether or not the
    // page around it is on screen now.
    bool is_open() const { return !isHidden(); }

    void set_loading();
    void set_summary(const DisplayValue& text);
    void set_suggestion(const DisplayValue& text);

Q_SIGNALS:
    void closed();

private:
    QLabel* summary_ = nullptr;
    QLabel* suggestion_ = nullptr;
};
