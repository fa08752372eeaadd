/*
 * Holds the two readers of a loosely typed value against a table of cases, each with a limit of 8
 * characters. The name reader returns the text unchanged or nullopt, while the display reader
 * drops control characters and cuts the text to the limit.
 */
#include "foundation/UntrustedText.h"

#include <gtest/gtest.h>

#include <optional>

// A name is looked up: it is taken whole or not at all. A shown text is cleaned and cut.
TEST(UntrustedText, NamesAreTakenWholeAndShownTextsCleaned)
{
    const auto longText = juce::String::repeatedString("n", 300);
    // Eight two-byte characters make 16 bytes, yet they are kept whole, because the limit counts
    // characters.
    const auto multiByte = juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 8); // "é" eight times
    const struct
    {
        const char* what;
        juce::var value;
        // Empty text gives an empty String rather than nullopt, so an empty name is accepted.
        std::optional<juce::String> name; // limit 8
        juce::String shown;               // limit 8
    } cases[] = {
        {"plain", "Mine", juce::String("Mine"), "Mine"},
        {"at the limit", "12345678", juce::String("12345678"), "12345678"},
        {"one over", "123456789", std::nullopt, "12345678"},
        {"far over", longText, std::nullopt, "nnnnnnnn"},
        {"limit counts characters, not bytes", multiByte, multiByte, multiByte},
        {"a line feed", "a\nb", std::nullopt, "ab"},
        {"a C0 character and DEL",
         juce::String("a") + juce::String::charToString(0x1f) +
             "b\x7f"
             "c",
         std::nullopt, "abc"},
        {"a C1 character", juce::String("a") + juce::String::charToString(0x85) + "b", std::nullopt, "ab"},
        {"a tab within the limit", "1234567\t", std::nullopt, "1234567"},
        {"empty", "", juce::String(), ""},
        {"a number", 6, std::nullopt, ""},
        {"nothing", juce::var(), std::nullopt, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Qorv::readUntrustedName(c.value, 8), c.name) << c.what;
        // Values that are not strings give nullopt as a name and empty shown text.
        EXPECT_EQ(Qorv::readUntrustedDisplayText(c.value, 8), c.shown) << c.what;
    }
}
