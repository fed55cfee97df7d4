#pragma once

#include <QWidget>

#include <functional>

namespace quarn {

// A tab page whose controls are built the first time it is shown: the model holds the values,
// so a page nobody looks at costs no start-up time and no work when the model changes. Owned by
// its tab widget.
class LazyPage : public QWidget {
    Q_OBJECT
public:
    // build makes the page's contents under the given parent.
    LazyPage(std::function<QWidget *(QWidget *parent)> build, QWidget *parent = nullptr);

    // The contents; null until built.
    QWidget *Contents() const { return contents_; }
    // Builds the contents now if they are not yet built, and returns them.
    QWidget *Build();
    // The model changed: the contents, once built, copy it at once (Refresh).
    void ModelChanged();

    // Runs once, right after the contents are built.
    std::function<void(QWidget *contents)> Built;
    // Copies the model's values into the contents.
    std::function<void()> Refresh;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<QWidget *(QWidget *parent)> build_;
    QWidget *contents_ = nullptr;
};

} // namespace quarn
