/*
 * Gives Qt's accessibility layer replacement interfaces for tab bars, wrapping tab rows with their
 * buttons, and drop-down lists. One factory function, registered once, is asked by Qt for an
 * interface by class name and object; it wraps the object in the matching adapter or returns null.
 * The adapters read the live widget whenever they are queried, so they hold no copies of captions
 * or states that could go stale. The tab bar's adapter alone keeps state: a table of the
 * interfaces it has made for its tabs, which are created on first request and released with it.
 */
#include "AccessibleControls.h"

#include "WrappingTabBar.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace quarn {

namespace {

// A caption as it is read: without the mnemonic's marker.
QString WithoutMnemonic(const QString &caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after the marker is copied unseen, so "&File" reads "File" and "A && B"
        // reads "A & B". A marker at the very end has nothing after it and is kept.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

// One tab of a QTabBar. The tabs are no widgets of their own, so the tab list makes these and
// keeps them for as long as it lives.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The index is a position, not an identity: if tabs are inserted, moved or removed, this
    // object describes whatever tab then stands at that position.
    TabAccessible(QTabBar *bar, int index) : bar_(bar), index_(index) {}

    int Index() const { return index_; }

    // The cast to the action base has to happen before the pointer turns into void*, because the
    // second base class lies at a different address from the object itself.
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    // Turns false when the bar is destroyed, which clears the QPointer, or when the bar has shrunk
    // to index_ tabs or fewer. Negative indexes are refused in TabBarAccessible::child() before an
    // object is made.
    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    // With no QObject behind it, Qt cannot find this interface through an object; it is reached by
    // the id under which the tab list registers it.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(bar_.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            // A name given expressly for accessibility wins over the visible caption and is read
            // as it stands.
            const QString name = bar_->accessibleTabName(index_);
            return name.isEmpty() ? WithoutMnemonic(bar_->tabText(index_)) : name;
        }
        case QAccessible::Description:
            return bar_->tabToolTip(index_);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        if (!isValid())
            return QRect();
        // tabRect() is relative to the bar, while accessibility rectangles are in screen
        // coordinates, so the corner is mapped and the size kept.
        const QRect tab = bar_->tabRect(index_);
        return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        // Leaves before the lines below, which use the bar and would dereference a null pointer
        // once it is gone.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = bar_->currentIndex() == index_;
        s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
        s.focusable = bar_->focusPolicy() != Qt::NoFocus;
        // The keyboard focus belongs to the bar as a whole, so it is reported on the current tab,
        // in agreement with TabBarAccessible::focusChild().
        s.focused = current && bar_->hasFocus();
        s.selectable = true;
        s.selected = current;
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override {
        // As a click on the tab: it becomes the current one and its page is shown.
        if (isValid() && action == pressAction() && bar_->isTabEnabled(index_))
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

// A QTabBar as a page tab list holding its tabs only; its scroll buttons are no tabs (the
// keyboard and the tabs themselves reach every page).
class TabBarAccessible : public QAccessibleWidget {
public:
    explicit TabBarAccessible(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The tab interfaces are held by Qt's registry, so they are deleted through their ids, which
    // also removes their registry entries.
    ~TabBarAccessible() override {
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface *child(int index) const override {
        // The range is checked against the present count before the table is consulted, so an
        // entry left from a tab since removed is not handed out; it serves again if the bar grows
        // back to that index.
        if (index < 0 || index >= Bar()->count())
            return nullptr;
        // A missing key yields 0, which is no registered id and so means that this tab has no
        // interface yet.
        if (QAccessible::Id id = tabs_.value(index))
            return QAccessible::accessibleInterface(id);
        // Registration hands the new object to Qt, and the stored id lets later calls return the
        // same object instead of making another.
        auto *tab = new TabAccessible(Bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        // Both tests are needed before the unchecked cast: the role rules out the bar's scroll
        // buttons, and the parent rules out tabs of another bar.
        if (!child || child->role() != QAccessible::PageTab || child->parent() != this)
            return -1;
        return static_cast<const TabAccessible *>(child)->Index();
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // The point is in screen coordinates, as are the rectangles from TabAccessible::rect().
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        // With no current tab the index is -1, for which child() returns null.
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        // Unnamed, the list is read by its current tab.
        if (t == QAccessible::Name && Bar()->accessibleName().isEmpty())
            if (QAccessibleInterface *current = child(Bar()->currentIndex()))
                return current->text(QAccessible::Name);
        return QAccessibleWidget::text(t);
    }

private:
    QTabBar *Bar() const { return static_cast<QTabBar *>(widget()); }

    // Tab index to registered id. Mutable because child() is const yet fills it on demand.
    mutable QHash<int, QAccessible::Id> tabs_;
};

// The wrapping tab row as a page tab list; its buttons are its children and its tabs.
class TabRowAccessible : public QAccessibleWidget {
public:
    explicit TabRowAccessible(WrappingTabBar *row)
        : QAccessibleWidget(row, QAccessible::PageTabList) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            auto *row = static_cast<WrappingTabBar *>(widget());
            // A row without a current button fails the cast and falls through to the base class's
            // answer.
            if (auto *tab = qobject_cast<QToolButton *>(row->Tab(row->CurrentIndex())))
                return WithoutMnemonic(tab->text());
        }
        return QAccessibleWidget::text(t);
    }
};

// A button of the wrapping tab row as a page tab: its press chooses the page as a click does
// (a check box's toggle would only tick the button).
class RowTabAccessible : public QAccessibleWidget {
public:
    explicit RowTabAccessible(QToolButton *tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutMnemonic(Button()->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The button's checked flag is what marks the current page, so it is passed on as the
        // selection on top of the states the base class reports.
        s.selectable = true;
        s.selected = Button()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        // The press is dealt with here in full: on a disabled button it does nothing, and it is
        // not passed on to the base class.
        if (action == pressAction()) {
            if (Button()->isEnabled())
                Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QToolButton *Button() const { return static_cast<QToolButton *>(widget()); }
};

// A drop-down list named by its label (or given name), its current item as its value; its
// children are the list of items and, where text can be typed, the text field.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // Index 0 is the list and index 1 the text field. childCount(), child() and indexOfChild()
    // have to agree on this, and lineEdit() is null for a list that is not editable, hence the
    // check before each use.
    int childCount() const override { return Box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->isEditable())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child)
            return -1;
        if (child->object() == Box()->view())
            return 0;
        if (Box()->isEditable() && child->object() == Box()->lineEdit())
            return 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        if (Box()->isEditable()) {
            QLineEdit *edit = Box()->lineEdit();
            // Only the text field is found by position; any other point gives null, which leaves
            // the box itself as the hit.
            if (QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
                return child(1);
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override {
        // The text field of an editable list has the focus through the list.
        return Box()->isEditable() ? child(1) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        // Only the value is answered here; the name comes from the base class, which uses the
        // accessible name or the label.
        if (t == QAccessible::Value)
            return Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->view() && Box()->view()->isVisible();
        s.editable = Box()->isEditable();
        return s;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        // Both actions toggle: the first call opens the list and a second one closes it.
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *Box() const { return static_cast<QComboBox *>(widget()); }
};

// Qt calls this with the object's own class name and then with those of its base classes, so a
// subclass of QComboBox is caught when "QComboBox" comes up. Qt takes ownership of what is
// returned; null lets it go on looking, down to its own interfaces.
QAccessibleInterface *Interface(const QString &className, QObject *object) {
    if (className == QLatin1String("QComboBox")) {
        if (auto *box = qobject_cast<QComboBox *>(object))
            return new ComboBoxAccessible(box);
    } else if (className == QLatin1String("QTabBar")) {
        if (auto *bar = qobject_cast<QTabBar *>(object))
            return new TabBarAccessible(bar);
    } else if (className == QLatin1String(WrappingTabBar::staticMetaObject.className())) {
        if (auto *row = qobject_cast<WrappingTabBar *>(object))
            return new TabRowAccessible(row);
    } else if (className == QLatin1String("QToolButton")) {
        // The row's only buttons are its tabs.
        auto *button = qobject_cast<QToolButton *>(object);
        // Tool buttons anywhere else get null and so keep Qt's own interface.
        if (button && qobject_cast<WrappingTabBar *>(object->parent()))
            return new RowTabAccessible(button);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(Interface);
}

} // namespace quarn
