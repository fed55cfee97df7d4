#pragma once

#include <functional>
#include <string>

namespace quarn {

// The width of a text as the field that shows it draws it; the text is UTF-8.
using TextWidth = std::function<int(const std::string &text)>;

// A one-line message shortened to fit a width: its middle is left out ("…", U+2026) so that
// what happened and why both stay in sight, and what is left out are whole words, so that a
// number ("line 753") or a file name is never cut. Only when not even one word fits beside the
// ellipsis does it cut inside one: first between the folders of a path, then between
// characters, and still never inside a run of digits. The text itself when it fits. Used by
// the status bar's message field.
std::string ElideMessage(const std::string &text, int width, const TextWidth &measure);

} // namespace quarn
