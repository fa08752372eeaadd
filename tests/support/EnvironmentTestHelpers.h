#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace QorvTest
{
// Sets an environment variable for the whole process, or removes it given nullptr: what the C library's getenv and
// the framework (on Windows the system's own environment block) both read afterwards.
void setEnvironmentVariable(const char* name, const char* value);

// Sets (or, given nullptr, unsets) an environment variable for one scope and puts back what was there before.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* variableName, const char* value) : name(variableName)
    {
        if (const char* before = std::getenv(name.c_str()))
            original = before;
        setEnvironmentVariable(name.c_str(), value);
    }

    ~ScopedEnvironmentVariable() { setEnvironmentVariable(name.c_str(), original ? original->c_str() : nullptr); }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name;
    std::optional<std::string> original;
};
} // namespace QorvTest
