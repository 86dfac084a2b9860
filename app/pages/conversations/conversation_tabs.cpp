#include "app/pages/conversations/conversation_tabs.h"

#include "app/pages/conversations/conversation_texts.h"
#include "app/styles/palette.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

QString tab_style(bool selected) {
    const QString colour = QString::fromLatin1(selected ? PRIMARY : MUTED);
    const QString base =
        QStringLiteral("QPushButton { background: transparent; color: %1; font-weight: %2; "
                       "border: none; border-bottom: 3px solid %3; border-radius: 0; "
                       "padding: 10px 12px 9px 12px; }")
            .arg(colour, selected ? QStringLiteral("600") : QStringLiteral("500"),
                 selected ? colour : QStringLiteral("transparent"));
    const QString hover = selected
                              ? QStringLiteral("QPushButton:hover { background: #F8FAFC; }")
                              : QStringLiteral("QPushButton:hover { background: #F8FAFC; color: "
                                               "#0F172A; }");
    return base + QLatin1Char(' ') + hover;
}

} // namespace

const QList<ConversationTabs::Tab>& ConversationTabs::tabs() {
    namespace t = conversation_texts;
    static const QList<Tab> table = {
        {QStringLiteral("all"), t::TAB_ALL, QStringLiteral("all"), QStringLiteral("all")},
        {QStringLiteral("me"), t::TAB_ME, QStringLiteral("me"), QStringLiteral("all")},
        {QStringLiteral("none"), t::TAB_NONE, QStringLiteral("none"), QStringLiteral("all")},
        {QStringLiteral("unanswered"), t::TAB_UNANSWERED, QStringLiteral("all"),
         QStringLiteral("unanswered")},
        {QStringLiteral("unread"), t::TAB_UNREAD, QStringLiteral("all"), QStringLiteral("unread")},
    };
    return table;
}

const ConversationTabs::Tab& ConversationTabs::tab(const QString& key) {
    for (const Tab& tab : tabs()) {
        if (tab.key == key) {
            return tab;
        }
    }
    return tabs().first();
}

ConversationTabs::ConversationTabs(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("conversationTabs"));
    auto* layout = new QHBoxLayout(this);
    layout->setDirection(QBoxLayout::RightToLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    const QList<Tab>& table = tabs();
    for (int id = 0; id < table.size(); ++id) {
        auto* button = new QPushButton(table.at(id).text, this);
        button->setObjectName(QStringLiteral("tab_") + table.at(id).key);
        button->setCheckable(true);
        button->setLayoutDirection(Qt::RightToLeft);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(tab_style(false));
        connect(button, &QPushButton::toggled, button,
                [button](bool checked) { button->setStyleSheet(tab_style(checked)); });
        group_->addButton(button, id);
        layout->addWidget(button);
    }
    layout->addStretch();
    group_->button(0)->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this,
            [this](int id) { Q_EMIT changed(tabs().at(id).key); });
}

QString ConversationTabs::current_key() const {
    const int id = group_->checkedId();
    return id >= 0 ? tabs().at(id).key : tabs().first().key;
}
