#pragma once

#include <QPalette>

class QWidget;

namespace quarn {

// Draws a widget's grey hint text (a label's text, or a text field's placeholder) in the
// palette's hint colour where that is readable on the widget's background, and otherwise in the
// colour ReadableHintColour moves it to (at least 4.5:1), in light and dark palettes alike; it
// follows later changes of the palette. `text` is the role the hint is drawn in (WindowText
// for a label, PlaceholderText for a field's placeholder), `background` the role behind it.
void ShowAsReadableHint(QWidget *widget, QPalette::ColorRole text = QPalette::WindowText,
                        QPalette::ColorRole background = QPalette::Window);

// The colour ShowAsReadableHint gives a hint on the background of a palette.
QColor ReadableHint(const QPalette &palette, QPalette::ColorGroup group,
                    QPalette::ColorRole background);

} // namespace quarn
