/*
 * Shows the pages of a tab widget as buttons that wrap onto as many rows as needed. FlowLayout
 * works out the rows, and WrappingTabBar keeps one button per page with the page index as its id.
 * Clicks travel from the button group to the page control, and page changes travel back to check
 * the matching button.
 */
#include "WrappingTabBar.h"

#include <QButtonGroup>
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
    ~FlowLayout() override {
        // The layout owns its items; takeAt hands each one over and returns null once the list is
        // empty, which ends the loop.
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
    // Runs the same loop as setGeometry but moves nothing, so the height promised and the rows
    // placed agree.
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
    // Returns the height used, margins included, measured from rect.y() so that position does not
    // matter. With width 100, gap 2, top margin 2 and three items of 40 by 20, the third would end
    // at 124, so it wraps to y = 24 and the result is 44.
    int Arrange(const QRect &rect, bool place) const {
        const QRect area = rect.marginsRemoved(contentsMargins());
        const int gap = std::max(0, spacing());
        int x = area.x(), y = area.y(), rowHeight = 0;
        for (QLayoutItem *item : items_) {
            const QSize hint = item->sizeHint();
            // The first item of a row is placed even if it is too wide, or it would leave an empty
            // row above it. QRect::right() is the last pixel inside, hence the + 1.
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
    // Names are copied here, so the page control and its pages need their object names before the
    // strip is made.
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
        button->setFocusPolicy(Qt::TabFocus);
        buttons_->addButton(button, i);
        flow->addWidget(button);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    pages->tabBar()->hide();
    // With no pages the current index is -1, no button has that id, and nothing is checked.
    if (QAbstractButton *first = buttons_->button(pages->currentIndex()))
        first->setChecked(true);
    connect(buttons_, &QButtonGroup::idClicked, pages, &QTabWidget::setCurrentIndex);
    // setChecked does not emit idClicked, so the two connections cannot feed each other in a loop.
    // The group is exclusive by default and unchecks the previous button.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (QAbstractButton *button = buttons_->button(index))
            button->setChecked(true);
    });
}

int WrappingTabBar::count() const {
    return static_cast<int>(buttons_->buttons().size());
}

// Null when no button has the id i.
QWidget *WrappingTabBar::Tab(int i) const {
    return buttons_->button(i);
}

} // namespace quarn
