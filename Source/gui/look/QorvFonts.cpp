#include "gui/look/QorvFonts.h"

#include <QorvFontData.h>

namespace Qorv::Fonts
{
namespace
{
// Built once per process from the embedded files; FreeType copies the data, so the typefaces are independent of
// the arrays. Created on first use, so a process that draws no text reads no font.
struct Typefaces
{
    juce::Typeface::Ptr monoBold = load(QorvFontData::DejaVuSansMonoBold_ttf, QorvFontData::DejaVuSansMonoBold_ttfSize);
    juce::Typeface::Ptr sans = load(QorvFontData::DejaVuSans_ttf, QorvFontData::DejaVuSans_ttfSize);
    juce::Typeface::Ptr sansBold = load(QorvFontData::DejaVuSansBold_ttf, QorvFontData::DejaVuSansBold_ttfSize);

    static juce::Typeface::Ptr load(const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor(data, (size_t)size);
    }
};

const Typefaces& typefaces()
{
    static const Typefaces instance;
    return instance;
}

juce::Font fontOf(Face face, float height)
{
    // Built from the typeface itself: setting a style or name afterwards would drop it and ask the system instead.
    return juce::Font(getTypeface(face)).withHeight(height);
}
} // namespace

juce::Typeface::Ptr getTypeface(Face face)
{
    const auto& t = typefaces();
    switch (face)
    {
        case Face::monoBold:
            return t.monoBold;
        case Face::sans:
            return t.sans;
        case Face::sansBold:
            return t.sansBold;
    }
    return t.sans;
}

juce::Font mono(float height)
{
    return fontOf(Face::monoBold, height);
}

juce::Font sans(float height, bool bold)
{
    return fontOf(bold ? Face::sansBold : Face::sans, height);
}

juce::Font byName(const juce::String& name, float height, int styleFlags)
{
    if (name.equalsIgnoreCase("Consolas"))
        return mono(height);
    return sans(height, (styleFlags & juce::Font::bold) != 0);
}
} // namespace Qorv::Fonts
