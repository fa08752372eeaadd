#pragma once

namespace Qorv
{
// Whether this Windows program runs under Wine rather than on Windows: then its windows are X windows that a Linux
// window manager handles, with the manager's timing. Always false on other systems.
bool runsUnderWine();
} // namespace Qorv
