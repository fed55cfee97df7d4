/*
 * Shows the pages of a tab widget as rows of checkable buttons, and keeps buttons and page control
 * in step both ways. A click or key chooses a page through the page control, whose currentChanged
 * signal then brings ShowCurrent to update the checks, focus policies and focus. The page index
 * doubles as the button's id in the group, which ties the two sides together. FlowLayout breaks
 * the buttons into rows and reports the height they need at a given width.
 */
#include "WrappingTabBar.h"

#include "AccessibleControls.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace quarn {

namespace {

// Places its items left to right and starts a new row where the next would not fit. Its
// height follows its width, so the parent layout gives it the rows it needs.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent) : QLayout(parent) {}
    // The layout owns its items; takeAt hands each one back, and its null result on an empty list
    // ends the loop.
    ~FlowLayout() override {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override { items_.push_back(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override {
        return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
    }
    QLayoutItem *takeAt(int index) override {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem *item = items_[static_cast<std::size_t>(index)];
        items_.erase(items_.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of the same arrangement, so the height promised to the parent layout matches what
    // setGeometry later places.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override {
        // As narrow as the widest tab; the height comes from heightForWidth.
        QSize size;
        for (QLayoutItem *item : items_)
            size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Walks the items row by row, moves them only if place is true, and returns the height used,
    // margins included. With no margins, width 100, gap 2 and three items of 40 x 20, the first
    // two go to x = 0 and 42; the third would end at 84 + 40 = 124, so it starts a row at y = 22
    // and the height is 42.
    int Arrange(const QRect &rect, bool place) const {
        const QRect area = rect.marginsRemoved(contentsMargins());
        // A negative spacing counts as none, so items cannot overlap.
        const int gap = std::max(0, spacing());
        int x = area.x(), y = area.y(), rowHeight = 0;
        for (QLayoutItem *item : items_) {
            const QSize hint = item->sizeHint();
            // The first test keeps an item wider than the whole area in its row instead of leaving
            // an empty row above it. The + 1 is there because QRect::right() is one less than x +
            // width.
            if (x > area.x() && x + hint.width() > area.right() + 1) {
                x = area.x();
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + gap;
            rowHeight = std::max(rowHeight, hint.height());
        }
        return y + rowHeight - rect.y() + contentsMargins().bottom();
    }

    std::vector<QLayoutItem *> items_;
};

} // namespace

WrappingTabBar::WrappingTabBar(QTabWidget *pages, QWidget *parent)
    : QWidget(parent), pages_(pages), buttons_(new QButtonGroup(this)) {
    InstallAccessibleControls();
    setObjectName(pages->objectName() + "Tabs");
    auto *flow = new FlowLayout(this);
    flow->setContentsMargins(0, 2, 0, 0);
    flow->setSpacing(2);
    for (int i = 0; i < pages->count(); ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(pages->widget(i)->objectName() + "Tab");
        button->setText(pages->tabText(i));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->installEventFilter(this);
        // With the page index as id, idClicked can feed setCurrentIndex directly and IndexOf can
        // turn a button back into its page.
        buttons_->addButton(button, i);
        flow->addWidget(button);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // The hidden bar stays the page control's focus proxy; were it in the focus chain, Tab
    // would hand the focus to a widget that cannot take it and never reach the page.
    pages->tabBar()->hide();
    pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    // currentChanged does not fire for the page that is already open, so the first state is set by
    // hand.
    ShowCurrent(pages->currentIndex());
    connect(buttons_, &QButtonGroup::idClicked, pages, &QTabWidget::setCurrentIndex);
    connect(pages, &QTabWidget::currentChanged, this, &WrappingTabBar::ShowCurrent);
}

int WrappingTabBar::count() const {
    return static_cast<int>(buttons_->buttons().size());
}

QWidget *WrappingTabBar::Tab(int i) const {
    return buttons_->button(i);
}

int WrappingTabBar::IndexOf(const QObject *tab) const {
    for (QAbstractButton *button : buttons_->buttons())
        if (button == tab)
            return buttons_->id(button);
    return -1;
}

int WrappingTabBar::CurrentIndex() const {
    return pages_->currentIndex();
}

// Goes the way of a mouse click: idClicked sets the page, and the page control's signal then runs
// ShowCurrent. An index without a button does nothing.
void WrappingTabBar::Choose(int i) {
    if (QAbstractButton *button = buttons_->button(i))
        button->click();
}

void WrappingTabBar::ShowCurrent(int index) {
    // shown_ still names the previous tab here, or is -1 on the first call, for which the group
    // has no button. The focus is read before anything changes, so that it follows the page only
    // if it was on the old tab.
    const bool focused = buttons_->button(shown_) && buttons_->button(shown_)->hasFocus();
    for (QAbstractButton *button : buttons_->buttons()) {
        const bool current = buttons_->id(button) == index;
        button->setChecked(current);
        button->setFocusPolicy(current ? Qt::StrongFocus : Qt::ClickFocus);
    }
    QAbstractButton *now = buttons_->button(index);
    if (focused && now)
        now->setFocus(Qt::TabFocusReason);
    // A screen reader hears which tab is selected now.
    if (QAccessible::isActive()) {
        // Both tabs are reported, since the old one loses the selection as the new one gains it.
        for (QAbstractButton *button : {buttons_->button(shown_), now}) {
            if (!button)
                continue;
            QAccessible::State changed;
            changed.selected = true;
            QAccessibleStateChangeEvent event(button, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Set last, because the focus test and the screen reader report above need the previous tab.
    shown_ = index;
}

bool WrappingTabBar::eventFilter(QObject *watched, QEvent *event) {
    const int tab = IndexOf(watched);
    if (tab >= 0 && event->type() == QEvent::ShortcutOverride) {
        // Ctrl+Tab is the window's key for its main pages everywhere but here, on the row.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt send the key to the button as an ordinary KeyPress,
        // handled below, instead of firing a shortcut.
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab))
            key->accept();
        return QWidget::eventFilter(watched, event);
    }
    if (tab < 0 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const int last = count() - 1;
    const int current = CurrentIndex();
    // Stays -1 for a key the row does not use, which then goes on to the button.
    int next = -1;
    // With five pages, last is 4: forward from 4 gives 0, and backward from 0 gives 4. Shift+Tab
    // usually arrives as Key_Backtab, but Key_Tab with Shift is taken too.
    if (key->modifiers() & Qt::ControlModifier) {
        // Round the pages, as the page control does from a field inside it.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier))
            next = current >= last ? 0 : current + 1;
        else if (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab)
            next = current <= 0 ? last : current - 1;
    } else if (!(key->modifiers() & (Qt::AltModifier | Qt::ShiftModifier))) {
        // Unlike Ctrl+Tab, the arrows stop at the ends: Left on page 0 gives max(0, -1) = 0.
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            next = std::max(0, current - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            next = std::min(last, current + 1);
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = last;
            break;
        default:
            break;
        }
    }
    if (next < 0)
        return QWidget::eventFilter(watched, event);
    // ShowCurrent moves the focus only when the page changes and the old tab had it; the setFocus
    // after this covers the other cases.
    Choose(next);
    if (QAbstractButton *button = buttons_->button(next))
        button->setFocus(Qt::TabFocusReason);
    // The key is used up even at an end of the row, where the page stays the same.
    return true;
}

} // namespace quarn
