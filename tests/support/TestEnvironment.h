#pragma once

#include <cstdlib>
#include <string>

namespace quarn::test {

// Sets or removes a variable of this process's environment, on every system (POSIX has setenv,
// Windows _putenv_s, where an empty value removes the variable).
inline void SetEnvironment(const std::string &name, const std::string &value) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), value.c_str());
#else
    ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const std::string &name) {
#ifdef _WIN32
    ::_putenv_s(name.c_str(), "");
#else
    ::unsetenv(name.c_str());
#endif
}

} // namespace quarn::test
