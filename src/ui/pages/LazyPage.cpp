#include "LazyPage.h"

#include <QVBoxLayout>

namespace quarn {

LazyPage::LazyPage(std::function<QWidget *(QWidget *parent)> build, QWidget *parent)
    : QWidget(parent), build_(std::move(build)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget *LazyPage::Build() {
    if (contents_)
        return contents_;
    contents_ = build_(this);
    layout()->addWidget(contents_);
    // Added to a page already on screen, the contents would otherwise appear a turn later.
    if (isVisible())
        contents_->show();
    if (Built)
        Built(contents_);
    return contents_;
}

void LazyPage::ModelChanged() {
    if (contents_ && Refresh)
        Refresh();
}

void LazyPage::showEvent(QShowEvent *event) {
    Build();
    QWidget::showEvent(event);
}

} // namespace quarn
