#pragma once

// The visitor of the open conversation: an identity card with two buttons
// back to the conversation, then statistics, tags, past conversations and a
// note. The page makes no server call. In demo mode everything below the
// identity card is the fixed sample customer; against a server the page
// shows only what the visitor record carries and "—" or nothing for the rest.

#include "app/config.h"

#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class Avatar;
class Badge;
class Card;
class Dot;
class QLabel;
struct SampleCustomer;

class CustomerProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerProfilePage(const AppConfig& config = CONFIG, QWidget* parent = nullptr);

    // Lays the given fields over the base record (the sample visitor in
    // demo mode, an empty one otherwise) and shows the result.
    void set_visitor(const QJsonObject& visitor);

Q_SIGNALS:
    void back_requested();
    void message_requested();

private:
    QWidget* build_identity_card();
    // The figures in the cards' order; missing ones read "—".
    QWidget* build_statistics(const QStringList& figures);
    QWidget* build_tags_card(const SampleCustomer& sample);
    QWidget* build_history_card(const SampleCustomer& sample);
    QWidget* build_notes_card(const SampleCustomer& sample);

    const AppConfig& config_;
    QJsonObject base_;
    QJsonObject visitor_;
    Avatar* avatar_ = nullptr;
    QLabel* name_label_ = nullptr;
    Badge* verified_badge_ = nullptr;
    QLabel* phone_label_ = nullptr;
    QLabel* email_label_ = nullptr;
    Dot* online_dot_ = nullptr;
    QLabel* online_label_ = nullptr;
};
