/*
 * Checks the thirty built-in sounds against the processor's parameter tree and the preset manager,
 * using the `processor`, `manager` and helpers such as scrambleAllParameters, plainValue and
 * ChangeCounter that PresetTest supplies. The first two tests check the static data: every setting
 * names a real parameter once, stays in range and leaves the bypass, master and higher
 * modulation-slot parameters alone, and the host program list is INIT followed by the thirty
 * sounds with their categories. The remaining tests select sounds, mostly after scrambling every
 * parameter, and check that each sound lands over the defaults, writes each parameter exactly once
 * and applies nothing before a default state exists. Program 0 is INIT, so sound n is
 * getBuiltInPresets()[n - 1].
 */
#include "support/PresetTestHelpers.h"

#include "parameters/ParamIDs.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <set>

using namespace QorvTest;

namespace
{
// Adds nothing to PresetTest; it only gives these tests the FactoryPresets suite name.
class FactoryPresets : public PresetTest
{
};

// True for choice, integer and boolean parameters, whose legal plain values are whole numbers; a
// float parameter returns false and may take any value in its range.
bool isStepped(const juce::RangedAudioParameter& p)
{
    return dynamic_cast<const juce::AudioParameterChoice*>(&p) != nullptr ||
           dynamic_cast<const juce::AudioParameterInt*>(&p) != nullptr ||
           dynamic_cast<const juce::AudioParameterBool*>(&p) != nullptr;
}
} // namespace

TEST_F(FactoryPresets, EverySettingNamesAKnownParameterWithALegalValueOnce)
{
    // IDs no built-in sound may set. Because selecting a sound returns every unnamed parameter to
    // its default, these always end at their defaults, as the bypass and master volume checks
    // further down confirm.
    const std::set<juce::String> untouchable{ParamIDs::driveBypass,  ParamIDs::chorusBypass, ParamIDs::delayBypass,
                                             ParamIDs::reverbBypass, ParamIDs::masterVolume, ParamIDs::masterPan};

    // ASSERT rather than EXPECT: the program indices and the case tables below all assume exactly
    // 30 sounds.
    ASSERT_EQ(Qorv::getBuiltInPresets().size(), 30u);
    for (const auto& preset : Qorv::getBuiltInPresets())
    {
        SCOPED_TRACE(preset.name.toStdString());
        EXPECT_FALSE(preset.settings.empty());
        // IDs met so far in this one preset; insert's .second is false for a repeat, which flags
        // the duplicate.
        std::set<juce::String> seen;
        for (const auto& s : preset.settings)
        {
            SCOPED_TRACE(s.parameterID.toStdString());
            // getParameter gives nullptr for an ID the tree does not hold, and the ASSERT stops
            // before that pointer is used.
            auto* parameter = processor.getParameterTree().getParameter(s.parameterID);
            ASSERT_NE(parameter, nullptr);
            EXPECT_TRUE(seen.insert(s.parameterID).second) << "set twice";
            EXPECT_EQ(untouchable.count(s.parameterID), 0u);
            // Only modulation slots 1 and 2 may be set: "modslot3_source" fails, while
            // "modslot1_dest" passes, and the trailing underscore keeps "modslot1" from also
            // matching a two-digit slot.
            EXPECT_FALSE(s.parameterID.startsWith("modslot") && !s.parameterID.startsWith("modslot1_") &&
                         !s.parameterID.startsWith("modslot2_"));

            // Settings hold plain values, so they are checked against the range's start and end
            // rather than against 0 to 1.
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE(s.value, range.start);
            EXPECT_LE(s.value, range.end);
            if (isStepped(*parameter))
            {
                // A stepped value must be whole: 3 passes, while 2.5 fails because it rounds to 3.
                EXPECT_EQ(s.value, std::round(s.value));
            }
            // Stricter than the range check: the table choice may list more than six entries, but
            // a sound may use only indices 0 to 5.
            if (s.parameterID.endsWith("_wt_table"))
            {
                EXPECT_LE(s.value, 5.0f) << "only the six generated tables are always there";
            }
        }
    }
}

TEST_F(FactoryPresets, HostProgramListIsInitAndTheThirtySounds)
{
    // Entry i is host program i: INIT at 0, then ten Bass, ten Pad and ten Lead sounds in built-in
    // order.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"INIT", "Init"},           {"OBRELL_PANIC", "Bass"}, {"NULL_BYTE", "Bass"},     {"ROOT_ACCESS", "Bass"},
        {"SEGFAULT", "Bass"},       {"ICE_CUTTER", "Bass"},   {"DARKNET", "Bass"},       {"STACK_OVERFLOW", "Bass"},
        {"ROACH_MOTEL", "Bass"},    {"PHREAK", "Bass"},       {"DEAD_DROP", "Bass"},     {"NETHERSCAPE", "Pad"},
        {"GHOST_PROTOCOL", "Pad"},  {"NEON_FOG", "Pad"},      {"SIGNAL_LOSS", "Pad"},    {"SUBNET_DRIFT", "Pad"},
        {"PHANTOM_LATTICE", "Pad"}, {"CHROME_RAIN", "Pad"},   {"COLD_BOOT", "Pad"},      {"EVENT_HORIZON", "Pad"},
        {"STATIC_BLOOM", "Pad"},    {"HACK_SIGIL", "Lead"},   {"GLITCH_BLADE", "Lead"},  {"DATA_GHOST", "Lead"},
        {"RUNNER", "Lead"},         {"CYBER_SCREAM", "Lead"}, {"ANALOG_REBEL", "Lead"},  {"NIGHT_PROTOCOL", "Lead"},
        {"NEURO_SPIKE", "Lead"},    {"ICE_PICK", "Lead"},     {"STREET_SAMURAI", "Lead"}};

    // 31 programs, one per built-in sound plus INIT at index 0.
    ASSERT_EQ(processor.getNumPrograms(), 31);
    for (int i = 0; i < 31; ++i)
    {
        EXPECT_EQ(processor.getProgramName(i), expected[(size_t)i].first);
        EXPECT_EQ(manager.getPresetCategory(i), expected[(size_t)i].second);
    }
    // An index outside the list on either side, such as -1 or 31 (one past the last), gives an
    // empty name rather than failing.
    EXPECT_EQ(processor.getProgramName(-1), "");
    EXPECT_EQ(processor.getProgramName(31), "");
    EXPECT_EQ(manager.getPresetCategory(31), "");
    // A fixture that has not selected anything starts on program 0, shown as INIT.
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(manager.getCurrentPresetName(), "INIT");
}

TEST_F(FactoryPresets, EachSoundAppliesItsSettingsOverTheDefaults)
{
    // One built-in sound by its program index, with some of the plain values it must leave behind.
    struct Case
    {
        int program;
        // Plain values in each parameter's own units, e.g. 220 for the filter cutoff or 1 for a
        // choice's second entry.
        std::vector<std::pair<juce::String, float>> values;
    };
    // A few settings per sound, the first and last it makes among them, plus the three it asks for beyond a range.
    const std::vector<Case> cases{
        {1, {{"voice_mode", 1}, {"glide_time", 0.04f}, {"filter_cutoff", 220}, {"drive_mix", 0.5f}}},
        {2, {{"osc1_waveform", 3}, {"sub_level", 0.85f}, {"amp_release", 0.18f}}},
        {3, {{"osc1_unison_voices", 3}, {"osc2_fine", 7}, {"filter_env_amount", 0.45f}, {"drive_mix", 0.4f}}},
        {4, {{"osc1_pulse_width", 35}, {"ring_enabled", 1}, {"drive_type", 1}, {"drive_mix", 0.7f}}},
        {5, {{"osc1_mode", 1}, {"osc1_wt_table", 5}, {"modslot1_dest", 23}, {"amp_release", 0.15f}}},
        {6, {{"osc2_octave", -2}, {"lfo1_rate_free", 0.4f}, {"modslot1_amount", 0.1f}, {"delay_mix", 0.18f}}},
        {7, {{"osc2_waveform", 1}, {"modEnv_sustain", 0}, {"modslot1_dest", 1}, {"drive_amount", 0.3f}}},
        {8, {{"osc1_drift", 25}, {"noise_level", 0.35f}, {"drive_type", 2}, {"drive_mix", 0.65f}}},
        {9, {{"osc1_wt_table", 1}, {"osc1_wt_position", 30}, {"modslot1_amount", 0.4f}, {"amp_release", 0.2f}}},
        {10, {{"osc2_pulse_width", 50}, {"filterEnv_decay", 0.18f}, {"amp_sustain", 0}}},
        {11, {{"osc1_unison_spread", 85}, {"amp_release", 3}, {"chorus_voices", 4}, {"reverb_mix", 0.5f}}},
        {12, {{"osc2_wt_table", 4}, {"osc2_wt_position", 60}, {"lfo1_fade_in", 1.5f}, {"delay_mix", 0.2f}}},
        {13, {{"osc2_semi", 7}, {"chorus_spread", 1}, {"chorus_mix", 0.6f}, {"reverb_mix", 0.4f}}},
        {14, {{"osc1_wt_warp_mode", 2}, {"lfo2_shape", 5}, {"modslot2_amount", 0.15f}, {"reverb_mix", 0.45f}}},
        {15, {{"osc1_wt_position", 30}, {"filterEnv_attack", 2.5f}, {"modslot1_amount", 0.5f}}},
        {16, {{"osc1_wt_table", 3}, {"osc2_semi", 7}, {"ring_level", 0.25f}, {"reverb_mix", 0.65f}}},
        {17, {{"osc2_octave", 2}, {"delay_time_l", 1}, {"delay_time_r", 1}, {"reverb_mix", 0.5f}}},
        {18, {{"osc1_unison_detune", 8}, {"filterEnv_sustain", 1}, {"amp_attack", 2.5f}}},
        {19, {{"sub_waveform", 1}, {"lfo1_rate_free", 0.08f}, {"reverb_damping", 0.4f}, {"reverb_mix", 0.6f}}},
        {20, {{"noise_color", 1}, {"noise_filter", 0.4f}, {"amp_release", 2.6f}}},
        {21, {{"osc1_unison_blend", 60}, {"osc2_unison_voices", 5}, {"filter_cutoff", 6500}, {"reverb_mix", 0.2f}}},
        {22, {{"osc2_pulse_width", 65}, {"modslot1_dest", 7}, {"delay_mix", 0.18f}}},
        {23, {{"osc2_fine", 5}, {"ring_level", 0.3f}, {"amp_attack", 0.04f}, {"delay_mix", 0.22f}}},
        {24, {{"voice_mode", 2}, {"glide_time", 0.05f}, {"osc2_fine", 9}, {"amp_release", 0.2f}}},
        {25, {{"osc1_wt_table", 2}, {"drive_type", 2}, {"modslot1_source", 8}, {"reverb_mix", 0.3f}}},
        {26, {{"osc1_drift", 30}, {"osc2_semi", 7}, {"chorus_rate", 0.5f}, {"reverb_mix", 0.25f}}},
        {27, {{"lfo1_rate_free", 5.5f}, {"modslot1_dest", 17}, {"modslot2_amount", 0.02f}, {"reverb_mix", 0.35f}}},
        {28, {{"osc2_semi", 7}, {"ring_level", 0.55f}, {"amp_decay", 1.5f}, {"reverb_mix", 0.4f}}},
        {29, {{"osc1_pulse_width", 25}, {"osc2_pulse_width", 30}, {"filter_resonance", 0.45f}}},
        {30, {{"filter_vel_env", 0.4f}, {"amp_velocity", 0.5f}, {"delay_feedback", 0.3f}, {"reverb_mix", 0.3f}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.program);
        // Scrambling first means that a parameter the selection failed to write keeps a random
        // value and fails the default check below, instead of passing by sitting at its default
        // already.
        scrambleAllParameters();
        ASSERT_TRUE(manager.selectPreset(c.program));
        // Relative tolerance: for a cutoff of 220 the allowed error is 1e-4 × 220 = 0.022, while
        // values under 1 get a flat 1e-4.
        for (const auto& [id, value] : c.values)
            EXPECT_NEAR(plainValue(processor, id), value, 1e-4f * juce::jmax(1.0f, std::abs(value))) << id;

        // Everything the sound does not name is back at its default.
        const auto& settings = Qorv::getBuiltInPresets()[(size_t)c.program - 1].settings;
        // Compares normalised values, since getValue and getDefaultValue both work in 0 to 1.
        for (auto* parameter : allParameters(processor))
        {
            // Linear search of the sound's settings for each parameter; a named parameter is
            // skipped here because only its own value, not the default, is expected.
            const bool named = std::any_of(settings.begin(), settings.end(),
                                           [parameter](const auto& s) { return s.parameterID == parameter->paramID; });
            if (!named)
            {
                EXPECT_FLOAT_EQ(parameter->getValue(), parameter->getDefaultValue()) << parameter->paramID;
            }
        }
        // Selection also moves the host program to the same index and shows that program's name.
        EXPECT_EQ(processor.getCurrentProgram(), c.program);
        EXPECT_EQ(manager.getCurrentPresetName(), processor.getProgramName(c.program));
    }
}

TEST_F(FactoryPresets, EffectsStayBypassedAndUnusedSlotsOff)
{
    // Starts at 1, skipping INIT, so every built-in sound is covered.
    for (int program = 1; program <= 30; ++program)
    {
        SCOPED_TRACE(program);
        scrambleAllParameters();
        manager.selectPreset(program);
        // A bypass's plain value of 1 is the boolean's true state; no sound names these, so this
        // also pins their defaults.
        for (const auto* id : {"drive_bypass", "chorus_bypass", "delay_bypass", "reverb_bypass"})
            EXPECT_EQ(plainValue(processor, id), 1.0f) << id;
        // Slots 3 to 8 sit at source choice 0, which the label test below shows as "Off".
        for (int slot = 3; slot <= 8; ++slot)
            EXPECT_EQ(plainValue(processor, ParamIDs::modSlotSourceID(slot)), 0.0f) << slot;
        EXPECT_EQ(plainValue(processor, "master_volume"), 0.0f);
    }
}

TEST_F(FactoryPresets, NextSoundStartsFromTheDefaultsNotFromThePreviousSound)
{
    manager.selectPreset(1); // OBRELL_PANIC: mono with glide, LFO 2 on the cutoff
    manager.selectPreset(2); // NULL_BYTE names none of these
    // Compared with defaultPlain instead of fixed numbers, so the test keeps holding if a default
    // changes.
    for (const auto* id : {"voice_mode", "glide_time", "lfo2_shape", "lfo2_rate_free", "lfo2_amount", "modslot1_source",
                           "modslot1_dest", "modslot1_amount", "drive_amount"})
        EXPECT_FLOAT_EQ(plainValue(processor, id), defaultPlain(processor, id)) << id;
}

TEST_F(FactoryPresets, ModulationSlotsRouteByLabel)
{
    manager.selectPreset(14); // SIGNAL_LOSS
    // The reference dynamic_cast throws std::bad_cast if the ID is not a choice parameter, so a
    // mistyped parameter fails loudly.
    auto choice = [this](const juce::String& id)
    { return dynamic_cast<juce::AudioParameterChoice&>(param(processor, id)).getCurrentChoiceName(); };
    // Checked by label, so reordering a source or destination list shows up here even when indices
    // still pass.
    EXPECT_EQ(choice("modslot1_source"), "LFO 2");
    EXPECT_EQ(choice("modslot1_dest"), "OSC 1 WT W Amt");
    EXPECT_EQ(choice("modslot2_source"), "LFO 2");
    EXPECT_EQ(choice("modslot2_dest"), "Filter Cutoff");
    EXPECT_EQ(choice("lfo2_shape"), "S&H");
    for (int slot = 3; slot <= 8; ++slot)
        EXPECT_EQ(choice(ParamIDs::modSlotSourceID(slot)), "Off");
}

// Writing the defaults first and the sound's values after would announce (and let a block render) the INIT sound
// in between; each parameter must change exactly once, straight to its new value.
TEST_F(FactoryPresets, SelectingASoundWritesEachParameterOnce)
{
    // Moves the cutoff away first, so its one counted change must be a real move to 220.
    setPlain(processor, "filter_cutoff", 500.0f);
    // Created after the setPlain, so that write is not counted.
    ChangeCounter counter(processor);
    ASSERT_TRUE(manager.selectPreset(1)); // OBRELL_PANIC: cutoff 220

    const auto parameters = allParameters(processor);
    // Every parameter, named or not, changes exactly once: unnamed ones go straight to their
    // default.
    for (auto* parameter : parameters)
        EXPECT_EQ(counter.counts[parameter->getParameterIndex()], 1) << parameter->paramID;

    auto& cutoff = param(processor, "filter_cutoff");
    ASSERT_EQ(counter.values[cutoff.getParameterIndex()].size(), 1u);
    // Recorded values are normalised; convertFrom0to1 maps the only recorded one back to plain
    // units, so no INIT value was announced in between.
    EXPECT_NEAR(cutoff.convertFrom0to1(counter.values[cutoff.getParameterIndex()][0]), 220.0f, 0.01f);
}

TEST_F(FactoryPresets, NothingIsAppliedBeforeTheDefaultStateExists)
{
    // A new manager over the same tree with an empty factory folder; captureDefaultState is never
    // called on it.
    Qorv::PresetManager fresh(processor.getParameterTree(), juce::File());
    setPlain(processor, "filter_cutoff", 500.0f);
    EXPECT_FALSE(fresh.selectPreset(1));
    // Even INIT fails, because there is no captured state to reset to.
    EXPECT_FALSE(fresh.selectPreset(0));
    EXPECT_EQ(fresh.getCurrentPresetIndex(), 0);
    // The cutoff keeps the 500 set before the attempts, so neither call touched the tree.
    EXPECT_NEAR(plainValue(processor, "filter_cutoff"), 500.0f, 0.01f);
}
