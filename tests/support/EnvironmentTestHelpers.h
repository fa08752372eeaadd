#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace QorvTest
{
// Sets (or, given nullptr, unsets) an environment variable for one scope and puts back what was there before.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char* variableName, const char* value) : name(variableName)
    {
        if (const char* before = std::getenv(name.c_str()))
            original = before;
        set(value);
    }

    ~ScopedEnvironmentVariable() { set(original ? original->c_str() : nullptr); }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void set(const char* value) const
    {
        if (value == nullptr)
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value, 1);
    }

    std::string name;
    std::optional<std::string> original;
};
} // namespace QorvTest
