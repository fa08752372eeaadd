#pragma once

#include "support/WidgetTestHelpers.h"

#include "foundation/UserFolders.h"
#include "gui/PluginEditor.h"
#include "gui/art/PictureManifest.h"
#include "gui/layout/DesignSheet.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

// Building the whole editor on a real processor without a display, and reading its widgets against the design sheet.
namespace QorvTest
{
// The most derived class of a component, as its declaration names it ("QorvKnob").
inline std::string classNameOf(const juce::Component& c)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name != nullptr ? std::string(name.get()) : std::string(typeid(c).name());
}

// The widgets: the editor's children apart from the framework's tooltip window, in their stacking order.
inline std::vector<juce::Component*> widgetsOf(const juce::Component& editor)
{
    std::vector<juce::Component*> result;
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::TooltipWindow*>(child) == nullptr)
            result.push_back(child);
    return result;
}

inline int countShown(const juce::Component& editor)
{
    int n = 0;
    for (auto* w : widgetsOf(editor))
        n += w->isVisible() ? 1 : 0;
    return n;
}

// Whether the sheet's row shows on a page with the two oscillator modes, read from the sheet's own words.
inline bool sheetShows(const SheetRow& row, bool effectsPage, int osc1Mode, int osc2Mode)
{
    const bool onPage = row.page == "both" || row.page == (effectsPage ? "effects" : "main");
    if (!onPage)
        return false;
    if (row.group == "osc1sub")
        return osc1Mode != 1;
    if (row.group == "osc1wt")
        return osc1Mode == 1;
    if (row.group == "osc2sub")
        return osc2Mode != 1;
    if (row.group == "osc2wt")
        return osc2Mode == 1;
    return true;
}

// A picture of the build's assets folder, read as the editor reads it; invalid when it is not there.
inline juce::Image builtPicture(const char* name)
{
    static const auto verified = Qorv::Art::loadVerifiedPictures(Qorv::getAssetsDirectory());
    const auto found = verified.pictures.find(name);
    return found == verified.pictures.end() ? juce::Image() : found->second;
}

// Every message posted so far, and those they post in turn.
inline void settleMessages()
{
    for (int i = 0; i < 5; ++i)
        pumpMessages();
}
} // namespace QorvTest
