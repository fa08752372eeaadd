#include "gui/look/MenuLook.h"

#include "foundation/RunsUnderWine.h"

namespace Qorv::Look
{
namespace
{
struct ShadowlessMenuLook : juce::LookAndFeel_V4
{
    int getMenuWindowFlags() override { return 0; }
};
} // namespace

juce::LookAndFeel* menuLook(bool underWine)
{
    if (!underWine)
        return nullptr;
    // Lives as long as the program: a menu may still be open, and holding its look, when an editor closes.
    static ShadowlessMenuLook look;
    return &look;
}

void applyMenuLook(juce::PopupMenu& menu)
{
    if (auto* look = menuLook(runsUnderWine()))
        menu.setLookAndFeel(look);
}
} // namespace Qorv::Look
