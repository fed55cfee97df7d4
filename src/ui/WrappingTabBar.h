#pragma once

#include <QWidget>

class QButtonGroup;
class QTabWidget;

namespace quarn {

// The tab strip of a page control whose tabs do not fit on one line: one button per page, laid
// out in as many rows as the width needs, so that every tab is always in sight. It replaces the
// page control's own tab bar (which it hides) and follows and sets its current page, so code
// keeps choosing pages through the page control. Owned by the page that holds the page control.
class WrappingTabBar : public QWidget {
    Q_OBJECT
public:
    // Takes the page control's tabs as they are when it is made.
    explicit WrappingTabBar(QTabWidget *pages, QWidget *parent = nullptr);

    int count() const;
    // The button of page i.
    QWidget *Tab(int i) const;

private:
    QTabWidget *pages_;
    QButtonGroup *buttons_;
};

} // namespace quarn
