#pragma once

#include <QWidget>

class QButtonGroup;
class QTabWidget;

namespace quarn {

// The tab strip of a page control whose tabs do not fit on one line: one button per page, laid
// out in as many rows as the width needs, so that every tab is always in sight. It replaces the
// page control's own tab bar (which it hides and keeps out of the focus chain) and follows and
// sets its current page, so code keeps choosing pages through the page control.
// For the keyboard it is one tab list: Tab stops at the current tab only, the arrow keys, Home
// and End choose another, and, while the row has the focus, Ctrl+Tab / Ctrl+Shift+Tab go round
// its pages (everywhere else they go round the main window's pages). A screen reader sees a page
// tab list of page tabs (AccessibleControls). Owned by the page that holds the page control.
class WrappingTabBar : public QWidget {
    Q_OBJECT
public:
    // Takes the page control's tabs as they are when it is made.
    explicit WrappingTabBar(QTabWidget *pages, QWidget *parent = nullptr);

    int count() const;
    // The button of page i.
    QWidget *Tab(int i) const;
    // The page of a tab button; -1 for another widget.
    int IndexOf(const QObject *tab) const;
    int CurrentIndex() const;
    // Chooses page i as a click on its tab does.
    void Choose(int i);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The current page's tab is checked and is the row's one stop for Tab.
    void ShowCurrent(int index);

    QTabWidget *pages_;
    QButtonGroup *buttons_;
    int shown_ = -1;
};

} // namespace quarn
