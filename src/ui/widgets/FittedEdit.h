#pragma once

#include <QLineEdit>
#include <QString>

#include <algorithm>

namespace quarn {

// Shows text in a field whose typed text the model may have fitted (changed case, removed
// characters). While the user types, the caret stays after the characters that were kept
// before it, so a letter typed in the middle does not send the caret to the end.
inline void ShowFittedText(QLineEdit *edit, const QString &text) {
    const QString before = edit->text();
    const bool typing = edit->hasFocus() && edit->inputMask().isEmpty();
    qsizetype same = 0;
    while (same < before.size() && same < text.size() &&
           before[same].toUpper() == text[same].toUpper())
        ++same;
    const qsizetype caret = std::min<qsizetype>(edit->cursorPosition(), same);
    edit->setText(text);
    if (typing)
        edit->setCursorPosition(static_cast<int>(caret));
}

} // namespace quarn
