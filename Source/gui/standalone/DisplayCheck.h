#pragma once

#include <string>

namespace QorvStandalone
{
// Opens and closes a connection to the X display the app would draw on. Returns an empty string when that works,
// otherwise why it does not, in words for the person who started the app.
std::string whyNoDisplay();
} // namespace QorvStandalone
