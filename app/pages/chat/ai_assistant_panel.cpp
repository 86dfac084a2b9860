/*
 * Builds the card with its summary and suggestion boxes and shows the texts it is given. Every
 * text passes through show_text(), which makes it plain, lets long runs wrap and sets its
 * direction. The suggestion is also kept apart from its label in suggested_, and the use button is
 * offered only while that holds something to hand on.
 */
#include "app/pages/chat/ai_assistant_panel.h"

#include "app/utils/text_direction.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace {

const QString TITLE = QStringLiteral("دستیار هوش مصنوعی");
const QString BETA = QStringLiteral("Beta");
const QString CLOSE_TOOLTIP = QStringLiteral("بستن دستیار هوش مصنوعی");
const QString SUMMARY_TITLE = QStringLiteral("خلاصه گفتگو");
const QString SUGGESTION_TITLE = QStringLiteral("پاسخ پیشنهادی");
const QString CHOOSE_CONVERSATION = QStringLiteral("یک گفتگو را انتخاب کنید.");
const QString SUMMARY_WAITING = QStringLiteral("در حال تهیه خلاصه گفتگو...");
const QString SUGGESTION_WAITING =
    QStringLiteral("در حال آماده‌سازی پاسخ پیشنهادی...");
const QString USE_SUGGESTION = QStringLiteral("استفاده از این پاسخ");
constexpr int PANEL_WIDTH = 330;

QFrame* soft_box(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setProperty("softCard", true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(7);
    return box;
}

// A word-wrapped label breaks only between words, so a run longer than the
// panel is wide (an address, an order token) would run past its edge.
// Zero-width spaces inside such runs let the line break there too.
QString breakable(const QString& text) {
    constexpr int LONGEST_RUN = 20;
    QString out;
    out.reserve(text.size());
    // Stepping by grapheme rather than by QChar keeps a break from landing inside a surrogate pair
    // or between a letter and its combining marks.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int run = 0;
    qsizetype start = 0;
    // The first boundary found is the end of the first grapheme, so no slice is empty and front()
    // is valid; empty text skips the loop.
    for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
        const QStringView grapheme = QStringView(text).mid(start, end - start);
        if (grapheme.front().isSpace()) {
            run = 0;
        } else if (++run > LONGEST_RUN) {
            out += QChar(0x200B);
            // The current grapheme opens the new run, so it counts as 1. A run of 45 is split into
            // 20, 20 and 5.
            run = 1;
        }
        out += grapheme;
        start = end;
    }
    return out;
}

void show_text(QLabel* target, const DisplayValue& text) {
    const QString shown = safe_plain_text(text);
    target->setText(breakable(shown));
    // The direction is taken from the text without the inserted break characters.
    apply_text_direction(target, shown);
}

} // namespace

AIAssistantPanel::AIAssistantPanel(QWidget* parent)
    : Card(14, 12, false, parent) {
    setObjectName(QStringLiteral("aiAssistantPanel"));
    setFixedWidth(PANEL_WIDTH);
    QBoxLayout* layout = content_layout();

    auto* header = new QHBoxLayout();
    auto* close = new IconButton(QStringLiteral("close"), CLOSE_TOOLTIP);
    close->setObjectName(QStringLiteral("aiPanelClose"));
    header->addWidget(close);
    header->addStretch();
    header->addWidget(new Badge(BETA, QStringLiteral("green")));
    header->addWidget(label(TITLE, QStringLiteral("sectionTitle")));
    layout->addLayout(header);

    QFrame* summary_box = soft_box(this);
    summary_box->layout()->addWidget(label(SUMMARY_TITLE, QStringLiteral("cardTitle")));
    summary_ = label(CHOOSE_CONVERSATION, QStringLiteral("body"), nullptr, true);
    summary_->setObjectName(QStringLiteral("aiSummaryText"));
    summary_box->layout()->addWidget(summary_);
    layout->addWidget(summary_box);

    QFrame* suggestion_box = soft_box(this);
    auto* suggestion_title = new QHBoxLayout();
    suggestion_title->addStretch();
    suggestion_title->addWidget(label(SUGGESTION_TITLE, QStringLiteral("cardTitle")));
    suggestion_title->addWidget(label(QStringLiteral("⚡"), QStringLiteral("brand")));
    // QLayout itself has no addLayout(); the cast holds because soft_box() always installs a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(suggestion_box->layout())->addLayout(suggestion_title);
    suggestion_ = label(CHOOSE_CONVERSATION, QStringLiteral("body"), nullptr, true);
    suggestion_->setObjectName(QStringLiteral("aiSuggestionText"));
    suggestion_box->layout()->addWidget(suggestion_);
    use_suggestion_ = new QPushButton(USE_SUGGESTION, suggestion_box);
    use_suggestion_->setObjectName(QStringLiteral("aiUseSuggestion"));
    use_suggestion_->setProperty("variant", QStringLiteral("secondary"));
    use_suggestion_->setCursor(Qt::PointingHandCursor);
    use_suggestion_->hide();
    suggestion_box->layout()->addWidget(use_suggestion_);
    layout->addWidget(suggestion_box);
    layout->addStretch();

    // An explicit hide keeps the card closed when the page around it is shown, and makes is_open()
    // false from the start.
    hide();
    connect(use_suggestion_, &QPushButton::clicked, this,
            [this] { Q_EMIT suggestion_used(suggested_); });
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        Q_EMIT closed();
    });
}

void AIAssistantPanel::set_loading() {
    set_summary(SUMMARY_WAITING);
    // Going through set_suggestion() also withdraws the earlier offer, so an old reply can't be
    // used while a new one is being prepared.
    set_suggestion(SUGGESTION_WAITING);
}

void AIAssistantPanel::set_summary(const DisplayValue& text) {
    show_text(summary_, text);
}

void AIAssistantPanel::set_suggestion(const DisplayValue& text) {
    show_text(suggestion_, text);
    // Stored text and button go together: a waiting or failure text must never reach the composer
    // as a reply.
    suggested_.clear();
    use_suggestion_->hide();
}

void AIAssistantPanel::offer_suggestion(const DisplayValue& text) {
    show_text(suggestion_, text);
    suggested_ = plain_text_content(text).trimmed();
    // Text that comes to nothing once it is plain and trimmed leaves the button hidden.
    use_suggestion_->setVisible(!suggested_.isEmpty());
}
