#include "gui/look/QorvFonts.h"

#include <QorvFontData.h>

namespace Qorv::Fonts
{
namespace
{
// Built from the embedded files on first use, so a process that draws no text reads no font; FreeType copies the
// data, so the typefaces are independent of the arrays. They go with JUCE's shutdown, as its own typeface cache
// does: a typeface that outlived it would take its glyphs into the static destructors, after JUCE's leak detector
// has counted them. A later start of JUCE in the same process (a host loading the plug-in again) builds them anew.
class Typefaces : private juce::DeletedAtShutdown
{
public:
    Typefaces() = default;
    ~Typefaces() override { clearSingletonInstance(); }

#if JUCE_WINDOWS
private:
    // Before the faces, which are made after their registrations.
    juce::ReferenceCountedArray<juce::Typeface> registrations;

public:
#endif
    juce::Typeface::Ptr monoBold = load(QorvFontData::DejaVuSansMonoBold_ttf, QorvFontData::DejaVuSansMonoBold_ttfSize,
                                        "DejaVu Sans Mono", "Bold");
    juce::Typeface::Ptr sans =
        load(QorvFontData::DejaVuSans_ttf, QorvFontData::DejaVuSans_ttfSize, "DejaVu Sans", "Regular");
    juce::Typeface::Ptr sansBold =
        load(QorvFontData::DejaVuSansBold_ttf, QorvFontData::DejaVuSansBold_ttfSize, "DejaVu Sans", "Bold");

    JUCE_DECLARE_SINGLETON(Typefaces, false)

private:
#if JUCE_WINDOWS
    // JUCE draws text through GDI here (its MinGW build has no DirectWrite). A typeface made from a file's bytes
    // takes the file's full name ("DejaVu Sans Mono Bold") for its family and has GDI look that up at normal weight:
    // neither the name nor the style would be the face's. The bytes only register the face with this process (for
    // as long as that typeface lives); the face is then asked for by its family and style, as Windows lists it.
    juce::Typeface::Ptr load(const char* data, int size, const char* family, const char* style)
    {
        registrations.add(juce::Typeface::createSystemTypefaceFor(data, (size_t)size));
        return juce::Typeface::createSystemTypefaceFor(juce::Font(family, style, 12.0f));
    }
#else
    static juce::Typeface::Ptr load(const char* data, int size, const char*, const char*)
    {
        return juce::Typeface::createSystemTypefaceFor(data, (size_t)size);
    }
#endif

    JUCE_DECLARE_NON_COPYABLE(Typefaces)
};

JUCE_IMPLEMENT_SINGLETON(Typefaces)

juce::Font fontOf(Face face, float height)
{
    // Built from the typeface itself: setting a style or name afterwards would drop it and ask the system instead.
    return juce::Font(getTypeface(face)).withHeight(height);
}
} // namespace

juce::Typeface::Ptr getTypeface(Face face)
{
    const auto& t = *Typefaces::getInstance();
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
