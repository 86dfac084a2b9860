/*
 * Answers Qt's requests for accessibility interfaces with its own classes for marked pages,
 * buttons and labels. set_accessible_role() stores a role as a dynamic property on the widget;
 * control_factory() reads it together with the widget's type and picks the interface class.
 * Buttons and labels work out a readable name themselves and pass it to named_text(), which also
 * derives the description, so that the two do not repeat each other. The factory has to be
 * installed, and a Page or Alert role set, before Qt first asks for the widget's interface,
 * because Qt keeps the interface it was given.
 */
#include "app/widgets/common/accessible_controls.h"

#include "app/utils/accessible_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocumentFragment>
#include <QToolButton>

namespace {

// The link between set_accessible_role(), which writes it, and the factory and ButtonAccessible,
// which read it.
constexpr char ROLE_PROPERTY[] = "accessibleRole";

// Turns a button text into what is seen on screen: "&Save" gives "Save", "A && B" gives "A & B",
// and a lone & at the end is dropped.
QString without_mnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&') {
                plain.append(u'&');
                ++i;
            }
            continue;
        }
        plain.append(text.at(i));
    }
    return plain;
}

// Tooltips may hold HTML; the tags are removed only when Qt itself would take the text for rich
// text, so a plain tip keeps its characters.
QString plain_tooltip_text(const QWidget& widget) {
    const QString tip = widget.toolTip();
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// A page, or the focusable area a page scrolls in, which reads as the page.
class PageAccessible : public QAccessibleWidget {
public:
    explicit PageAccessible(QWidget* page)
        : QAccessibleWidget(page, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) {
            return QAccessibleWidget::text(t);
        }
        // The nearest named widget wins, starting with the widget itself. A scroll area without a
        // name thus takes that of the page around it, while the window's own name is never used,
        // as the walk stops there.
        for (const QWidget* w = widget(); w != nullptr && !w->isWindow(); w = w->parentWidget()) {
            if (!w->accessibleName().isEmpty()) {
                return accessible_text(w->accessibleName());
            }
        }
        return {};
    }
};

// The control's own name and plain description; the other texts as Qt gives them.
QString named_text(const QAccessibleWidget& control, const QString& name, QAccessible::Text t) {
    switch (t) {
    case QAccessible::Name:
        return name;
    case QAccessible::Description:
        return accessible_description(*static_cast<const QWidget*>(control.object()), name);
    default:
        // The qualified call skips the virtual override. A plain control.text(t) would come back
        // through ButtonAccessible or LabelAccessible into this function and recurse without end.
        return control.QAccessibleWidget::text(t);
    }
}

// QAbstractButton has no menu() of its own, so both button classes that do are tried; any other
// button counts as having none.
bool has_menu(const QAbstractButton* button) {
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        return push->menu() != nullptr;
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
        return tool->menu() != nullptr;
    }
    return false;
}

// Reads the button anew on each request, so a menu, a check state or a PageTab role set later
// still shows in the answers.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* button)
        : QAccessibleWidget(button) {}

    QAccessible::Role role() const override {
        // An unmarked button yields 0 here, which matches no role because AccessibleRole starts at
        // 1.
        if (button()->property(ROLE_PROPERTY).toInt() == int(AccessibleRole::PageTab)) {
            return QAccessible::PageTab;
        }
        // Tested before isCheckable(), so a checkable button with a menu is announced as a menu
        // button.
        if (has_menu(button())) {
            return QAccessible::ButtonMenu;
        }
        if (button()->isCheckable()) {
            return QAccessible::CheckBox;
        }
        return QAccessible::Button;
    }

    QString text(QAccessible::Text t) const override { return named_text(*this, name(), t); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        if (b->isCheckable()) {
            // A tab reports its check state as selection, in line with its PageTab role; other
            // checkable buttons report it as checked.
            if (role() == QAccessible::PageTab) {
                s.selectable = true;
                s.selected = b->isChecked();
            } else {
                s.checkable = true;
                s.checked = b->isChecked();
            }
        }
        s.pressed = b->isDown();
        s.hasPopup = has_menu(b);
        if (const auto* push = qobject_cast<const QPushButton*>(b)) {
            s.defaultButton = push->isDefault();
        }
        return s;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            // The menu action takes the place of the toggle action, and a tab gets neither, but
            // press is offered on every enabled button.
            if (has_menu(button())) {
                names << showMenuAction();
            } else if (button()->isCheckable() && role() != QAccessible::PageTab) {
                names << toggleAction();
            }
            names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (!widget()->isEnabled()) {
            return;
        }
        // All three names lead to the same queued call; whether it opens a menu or clicks is
        // decided by the button's state when the call runs.
        if (action == pressAction() || action == toggleAction() || action == showMenuAction()) {
            // Later, from the event loop: a click that opens a dialog or a
            // menu runs a loop of its own, and the reader's call would wait
            // for its end.
            QMetaObject::invokeMethod(
                button(),
                [b = QPointer<QAbstractButton>(button())] {
                    if (b == nullptr) {
                        return;
                    }
                    if (auto* push = qobject_cast<QPushButton*>(b.data()); push && push->menu()) {
                        push->showMenu();
                    } else if (auto* tool = qobject_cast<QToolButton*>(b.data());
                               tool && tool->menu()) {
                        tool->showMenu();
                    } else {
                        // click() flips a checkable button and emits its signals as a mouse click
                        // would, and does nothing if the button was disabled in the meantime.
                        b->click();
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the constructor takes nothing but a QAbstractButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QString name() const {
        // A glyph-only text (an icon button) falls back to the tooltip.
        for (const QString& candidate :
             {widget()->accessibleName(), without_mnemonic(button()->text()),
              plain_tooltip_text(*widget())}) {
            const QString readable = accessible_text(candidate);
            if (!readable.isEmpty()) {
                return readable;
            }
        }
        return {};
    }
};

// Every label: Qt's own would read a rich tooltip's markup as the
// description and a glyph as a name. One of glyphs alone is decoration,
// kept out of sight of the reader.
class LabelAccessible : public QAccessibleWidget {
public:
    LabelAccessible(QLabel* label, QAccessible::Role role)
        : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text t) const override { return named_text(*this, name(), t); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (decorative()) {
            s.invisible = true;
        }
        return s;
    }

    // A label names the field it is the buddy of.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        // `match` is the set of relations the caller wants, so the buddy is looked up only when
        // Labelled is among them. A buddy without an interface adds no entry.
        if ((match & QAccessible::Labelled) && label()->buddy() != nullptr) {
            if (QAccessibleInterface* field =
                    QAccessible::queryAccessibleInterface(label()->buddy())) {
                found.append({field, QAccessible::Labelled});
            }
        }
        return found;
    }

private:
    const QLabel* label() const { return static_cast<const QLabel*>(widget()); }
    bool decorative() const {
        // An accessible name set on a glyph label makes it meaningful, and it then stays visible
        // to the reader.
        return widget()->accessibleName().isEmpty() && is_glyph_only(label()->text());
    }
    QString name() const {
        const QString given = widget()->accessibleName();
        if (!given.isEmpty()) {
            return accessible_text(given);
        }
        const QString shown = label()->text();
        // Follows how the label shows its text: in a PlainText label "<b>" is literal and stays in
        // the name, elsewhere text that looks like markup is reduced to its words.
        return accessible_text(label()->textFormat() == Qt::PlainText || !Qt::mightBeRichText(shown)
                                   ? shown
                                   : QTextDocumentFragment::fromHtml(shown).toPlainText());
    }
};

// Returning null leaves the object to Qt's other factories and built-in interfaces. An
// ActionButton gets its interface when asked for as "ActionButton", and null when asked for as
// "QPushButton".
QAccessibleInterface* control_factory(const QString& class_name, QObject* object) {
    // Asked once per class of the object's ancestry: answer for the object's own.
    if (object == nullptr || !object->isWidgetType() ||
        class_name != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    const QVariant marked = widget->property(ROLE_PROPERTY);
    // Page and Alert are read here, once, when the interface is made, whereas PageTab is read on
    // each role() call. The Page test comes before the type tests, so the mark outranks the
    // widget's class.
    if (marked.isValid() && marked.toInt() == int(AccessibleRole::Page)) {
        return new PageAccessible(widget);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Check boxes and radio buttons keep Qt's own.
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            return nullptr;
        }
        return new ButtonAccessible(button);
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (marked.isValid() && marked.toInt() == int(AccessibleRole::Alert)) {
            return new LabelAccessible(label, QAccessible::AlertMessage);
        }
        // A label that holds only a pixmap is reported as a graphic. This too is settled when the
        // interface is made, so a pixmap set later does not change the role.
        const bool picture = label->text().isEmpty() && !label->pixmap().isNull();
        return new LabelAccessible(label, picture ? QAccessible::Graphic : QAccessible::StaticText);
    }
    return nullptr;
}

} // namespace

void install_accessible_controls() {
    // The static initialiser runs on the first call only, which lets every constructor that needs
    // the factory call this freely.
    static const bool installed = [] {
        QAccessible::installFactory(control_factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void set_accessible_role(QWidget* widget, AccessibleRole role) {
    install_accessible_controls();
    widget->setProperty(ROLE_PROPERTY, int(role));
}

QString accessible_description(const QWidget& widget, const QString& name) {
    QString text = widget.accessibleDescription();
    if (text.isEmpty()) {
        text = plain_tooltip_text(widget);
    }
    text = accessible_text(text);
    // Both sides pass through accessible_text(), so a difference in glyphs alone does not count.
    // An icon button named by its tooltip "Search" finds the same tooltip as its description and
    // gets an empty one.
    return text == accessible_text(name) ? QString() : text;
}
