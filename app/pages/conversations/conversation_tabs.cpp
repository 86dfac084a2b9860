/*
 * Builds the inbox's filter tabs from one fixed table and reports clicks by key. A tab's position
 * in the table is also its button's id in the group, so clicks, counts and the current key are all
 * looked up by that index. The page turns the key back into call filters through tab().
 */
#include "app/pages/conversations/conversation_tabs.h"

#include "app/pages/conversations/conversation_texts.h"
#include "app/readers/json_values.h"
#include "app/styles/restyle.h"
#include "app/widgets/common/accessible_controls.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPushButton>

const QList<ConversationTabs::Tab>& ConversationTabs::tabs() {
    namespace t = conversation_texts;
    // Built on the first call. Two tabs narrow the assignee and two narrow the filter, with the
    // other field left at "all".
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
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    const QList<Tab>& table = tabs();
    for (int id = 0; id < table.size(); ++id) {
        auto* button = new QPushButton(table.at(id).text, this);
        button->setObjectName(QStringLiteral("tab_") + table.at(id).key);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("tab", true);
        set_accessible_role(button, AccessibleRole::PageTab);
        // Connected before the first tab is checked below, so that tab gets its selected style
        // too.
        connect(button, &QPushButton::toggled, button,
                [button](bool checked) { restyle(button, "selected", checked); });
        group_->addButton(button, id);
        layout->addWidget(button);
    }
    layout->addStretch();
    group_->button(0)->setChecked(true);
    // idClicked comes from clicks only; checking a button from code doesn't report a change.
    connect(group_, &QButtonGroup::idClicked, this,
            [this](int id) { Q_EMIT changed(tabs().at(id).key); });
}

void ConversationTabs::set_counts(const QJsonValue& counts) {
    const QJsonObject table = counts.toObject();
    for (int id = 0; id < tabs().size(); ++id) {
        const Tab& tab = tabs().at(id);
        const QJsonValue count = table.value(tab.key);
        // A count of 0 is known and shows as "(0)"; null, a missing key or an empty string leaves
        // the bare title.
        const bool known = count.isDouble() || (count.isString() && !count.toString().isEmpty());
        // The title is filled in first, so it must hold no "%1"-like mark, which the second arg()
        // would replace.
        group_->button(id)->setText(
            known ? QStringLiteral("%1 (%2)").arg(tab.text).arg(count_value(count)) : tab.text);
    }
}

QString ConversationTabs::current_key() const {
    const int id = group_->checkedId();
    // checkedId() is -1 when no button is checked.
    return id >= 0 ? tabs().at(id).key : tabs().first().key;
}
