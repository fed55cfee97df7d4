/*
 * Computes a hint colour that stays readable on its background and keeps it set on a widget.
 * ShowAsReadableHint gives the widget a child object that filters its events; the object writes
 * the colour from ReadableHint into the widget's palette at once, and again after a change of
 * palette, parent or style. ReadableHint flattens translucent palette colours to opaque ones
 * before it has them compared.
 */
#include "ReadableHint.h"

#include "ReadableColour.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace quarn {

namespace {

// A colour as it shows over an opaque background (Qt's own hint colour is the text colour,
// half transparent).
Rgb Over(const QColor &c, const QColor &background) {
    // With a = 0.5, black over white gives 0 * 0.5 + 255 * 0.5 + 0.5 = 128; the added 0.5 makes
    // the cast round instead of cutting off.
    const double a = c.alphaF();
    auto mix = [a](int top, int under) {
        return static_cast<int>(top * a + under * (1 - a) + 0.5);
    };
    return {mix(c.red(), background.red()), mix(c.green(), background.green()),
            mix(c.blue(), background.blue())};
}

// Keeps the hint colour of one widget up to date with the palette it inherits.
class HintColourKeeper : public QObject {
public:
    HintColourKeeper(QWidget *widget, QPalette::ColorRole text, QPalette::ColorRole background)
        : QObject(widget), widget_(widget), text_(text), background_(background) {
        widget->installEventFilter(this);
        Apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // setPalette in Apply sends the widget another PaletteChange, so applying_ keeps Apply
        // from being entered again from within itself.
        if (watched == widget_ && !applying_ &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange ||
             event->type() == QEvent::StyleChange))
            Apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void Apply() {
        applying_ = true;
        // What the widget would have without its own hint colour.
        const QWidget *parent = widget_->parentWidget();
        // The widget's own palette may already hold an earlier hint colour, so the starting
        // colours come from the parent, or from the application for a widget without one.
        const QPalette inherited = parent ? parent->palette() : QApplication::palette(widget_);
        QPalette palette = widget_->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, text_, ReadableHint(inherited, group, background_));
        if (palette != widget_->palette())
            widget_->setPalette(palette);
        applying_ = false;
    }

    QWidget *widget_;
    QPalette::ColorRole text_;
    QPalette::ColorRole background_;
    bool applying_ = false;
};

} // namespace

QColor ReadableHint(const QPalette &palette, QPalette::ColorGroup group,
                    QPalette::ColorRole background) {
    const QPalette::ColorRole textRole =
        background == QPalette::Base ? QPalette::Text : QPalette::WindowText;
    const QColor behind = palette.color(group, background);
    const Rgb shown =
        ReadableHintColour(Over(palette.color(group, QPalette::PlaceholderText), behind),
                           Over(palette.color(group, textRole), behind), Over(behind, behind));
    return QColor(shown.Red, shown.Green, shown.Blue);
}

void ShowAsReadableHint(QWidget *widget, QPalette::ColorRole text, QPalette::ColorRole background) {
    new HintColourKeeper(widget, text, background);
}

} // namespace quarn
