#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace quarn {

// A transfer failure that carries only its text ("Timeout", "Cancel", "Mode"). Only the
// download and upload procedures catch it and turn it into a status-bar message. It is not a
// std::runtime_error, so handlers of error objects never take it by mistake.
class FailureText : public std::exception {
public:
    explicit FailureText(std::string text) : text_(std::move(text)) {}
    const char *what() const noexcept override { return text_.c_str(); }
    const std::string &Text() const { return text_; }

private:
    std::string text_;
};

// An error object: a text that cannot be read as the number it should be.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quarn
