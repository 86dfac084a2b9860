#pragma once

// The inbox's five filter tabs, right to left. `changed` reports the key of
// the clicked tab on every click, also of the tab already selected.

#include <QJsonValue>
#include <QString>
#include <QWidget>

class QButtonGroup;

class ConversationTabs : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        QString key;
        QString text;
        QString assigned; // the `conversations` call's assignee filter
        QString filter;   // and its filter
    };
    // In display order; any other key reads as the first.
    static const QList<Tab>& tabs();
    static const Tab& tab(const QString& key);

    explicit ConversationTabs(QWidget* parent = nullptr);

    QString current_key() const;

    // The reply's per-tab counts (keyed as the tabs are): a tab whose count
    // is there shows it after its title; the others show the title alone.
    void set_counts(const QJsonValue& counts);

Q_SIGNALS:
    void changed(const QString& key);

private:
    QButtonGroup* group_ = nullptr;
};
