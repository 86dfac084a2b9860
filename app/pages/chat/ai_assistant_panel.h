#pragma once

// A card beside the conversation with the service's AI summary of the
// conversation and its suggested reply, which a button hands on for the
// composer (nothing is sent from here). Hidden at start; its close button
// hides it.

#include "app/utils/plain_text.h"
#include "app/widgets/common/card.h"

class QLabel;
class QPushButton;

class AIAssistantPanel : public Card {
    Q_OBJECT
public:
    explicit AIAssistantPanel(QWidget* parent = nullptr);

    // Shown by the operator (hidden explicitly or not), whether or not the
    // page around it is on screen now.
    bool is_open() const { return !isHidden(); }

    void set_loading();
    void set_summary(const DisplayValue& text);
    // A waiting or failure text: nothing to use.
    void set_suggestion(const DisplayValue& text);
    // The service's suggested reply, offered for the composer.
    void offer_suggestion(const DisplayValue& text);

Q_SIGNALS:
    void closed();
    // "Use this reply": the suggestion as plain text.
    void suggestion_used(const QString& text);

private:
    QLabel* summary_ = nullptr;
    QLabel* suggestion_ = nullptr;
    QPushButton* use_suggestion_ = nullptr;
    QString suggested_;
};
