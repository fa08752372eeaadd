#include "support/PlatformTestHelpers.h"

#include "gui/look/QorvFonts.h"

#include <QorvFontData.h>
#include <gtest/gtest.h>

namespace
{
float widthOf(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text);
}
} // namespace

TEST(QorvFonts, DesignNamesMapToTheEmbeddedDejaVuFaces)
{
    struct Case
    {
        const char* name;
        int style;
        const char* family;
        bool bold;
        bool monospace;
    };
    for (const auto& c : {Case{"Consolas", juce::Font::bold, "DejaVu Sans Mono", true, true},
                          Case{"Consolas", juce::Font::plain, "DejaVu Sans Mono", true, true},
                          Case{"Segoe UI", juce::Font::plain, "DejaVu Sans", false, false},
                          Case{"Segoe UI", juce::Font::bold, "DejaVu Sans", true, false}})
    {
        SCOPED_TRACE(juce::String(c.name) + " " + juce::String(c.style));
        const auto font = Qorv::Fonts::byName(c.name, 12.0f, c.style);
        EXPECT_EQ(font.getTypefaceName(), c.family);
        EXPECT_EQ(font.isBold(), c.bold);
        EXPECT_FLOAT_EQ(font.getHeight(), 12.0f);
        // The face drawn is the one carried in the program, not one the system looked up by name.
        const auto face = font.getTypefacePtr();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), c.family);
        EXPECT_EQ(face.get(), Qorv::Fonts::getTypeface(c.monospace ? Qorv::Fonts::Face::monoBold
                                                       : c.bold    ? Qorv::Fonts::Face::sansBold
                                                                   : Qorv::Fonts::Face::sans)
                                  .get());
        const bool sameWidths = std::abs(widthOf(font, "iiii") - widthOf(font, "WWWW")) < 0.01f;
        EXPECT_EQ(sameWidths, c.monospace);
        EXPECT_GT(widthOf(font, "QORV"), 10.0f);
    }
}

TEST(QorvFonts, HeightChangesKeepTheFace)
{
    const auto small = Qorv::Fonts::mono(11.0f);
    const auto large = small.withHeight(17.0f);
    EXPECT_EQ(large.getTypefacePtr().get(), Qorv::Fonts::getTypeface(Qorv::Fonts::Face::monoBold).get());
    EXPECT_NEAR(widthOf(large, "AB") / widthOf(small, "AB"), 17.0f / 11.0f, 0.02f);
}

// On Windows the faces are asked of the system by family and style once their bytes are registered with the process:
// what it serves must be the embedded files themselves, not a face of that name the machine may lack or hold in
// another version, nor a stand-in for a name or style it does not know.
TEST(QorvFonts, TheSystemServesEachFaceFromTheEmbeddedFile)
{
    if (!QorvTest::onWindows)
        GTEST_SKIP() << "elsewhere the faces are read from the embedded files without asking the system";
    struct Case
    {
        Qorv::Fonts::Face face;
        const char* family;
        bool bold;
        const char* data;
        int size;
    };
    for (const auto& c : {
             Case{Qorv::Fonts::Face::monoBold, "DejaVu Sans Mono", true, QorvFontData::DejaVuSansMonoBold_ttf,
                  QorvFontData::DejaVuSansMonoBold_ttfSize},
             Case{Qorv::Fonts::Face::sans, "DejaVu Sans", false, QorvFontData::DejaVuSans_ttf,
                  QorvFontData::DejaVuSans_ttfSize},
             Case{Qorv::Fonts::Face::sansBold, "DejaVu Sans", true, QorvFontData::DejaVuSansBold_ttf,
                  QorvFontData::DejaVuSansBold_ttfSize},
         })
    {
        SCOPED_TRACE(juce::String(c.family) + (c.bold ? " Bold" : ""));
        ASSERT_NE(Qorv::Fonts::getTypeface(c.face), nullptr);
        const auto served = QorvTest::systemFontFileFor(c.family, c.bold);
        EXPECT_EQ(served.getSize(), (size_t)c.size);
        EXPECT_TRUE(served == juce::MemoryBlock(c.data, (size_t)c.size));
    }
}
