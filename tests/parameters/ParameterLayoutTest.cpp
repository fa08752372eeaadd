/*
 * Checks that the audio processor exposes exactly the parameter set written out by hand in a
 * table, in the order a host sees them. expectedLayout builds that table from Row entries, using
 * the small builders f, i, b and c and the per-section adders. The first test walks
 * processor.getParameters() index by index against the table, checking id, name, range, default,
 * concrete class and per-kind details. The other tests check skew values derived from centres, id
 * uniqueness and case, the slot-id builders, clamping of out-of-range values and the shared
 * empty-string fallback. Each test constructs its own processor, so no parameter state carries
 * over between tests.
 */
#include "support/TestHelpers.h"

#include "foundation/EmptyString.h"
#include "parameters/ParamIDs.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Picks which concrete JUCE parameter class a row must be and which extra checks the layout test
// runs for it.
enum class Kind
{
    Float,
    Int,
    Bool,
    Choice
};

// One expected parameter; min and max are plain-value bounds and def is the plain default that
// both the default and the current value must match.
struct Row
{
    std::string id;
    std::string name;
    Kind kind;
    float min, max, def;
    // A positive centre is the plain value that must map to normalised 0.5; the skew test relies
    // on this.
    float centre; // 0 = linear
    // Only choice rows fill labels; they must match the choice list entry for entry.
    std::vector<std::string> labels;
};

// Shared by both LFO sync rates and both delay sync rates; 25 entries, so index 12, the default
// used for each of them, is "1/4".
const std::vector<std::string> syncLabels{
    "1/64", "1/64T", "1/64D", "1/32", "1/32T", "1/32D", "1/16",   "1/16T",  "1/16D", "1/8",    "1/8T",   "1/8D", "1/4",
    "1/4T", "1/4D",  "1/2",   "1/2T", "1/2D",  "1 bar", "1 barT", "1 barD", "2 bar", "2 barT", "2 barD", "4 bar"};

// Float row; centre defaults to 0, which asks the test for a skew of exactly 1.
Row f(std::string id, std::string name, float lo, float hi, float def, float centre = 0.0f)
{
    return {std::move(id), std::move(name), Kind::Float, lo, hi, def, centre, {}};
}
// Integer row with no centre, since whole-number ranges are checked as linear step by step.
Row i(std::string id, std::string name, float lo, float hi, float def)
{
    return {std::move(id), std::move(name), Kind::Int, lo, hi, def, 0.0f, {}};
}
// Bool rows span 0..1, with the default mapped to 0 or 1.
Row b(std::string id, std::string name, bool def)
{
    return {std::move(id), std::move(name), Kind::Bool, 0.0f, 1.0f, def ? 1.0f : 0.0f, 0.0f, {}};
}
// The range is 0 to labels.size() - 1, so a list of 5 labels gives 0..4, and def is an index into
// labels.
Row c(std::string id, std::string name, std::vector<std::string> labels, int def)
{
    return {std::move(id), std::move(name),  Kind::Choice, 0.0f, (float)labels.size() - 1, (float)def,
            0.0f,          std::move(labels)};
}

// Appends the 18 rows of oscillator n; ids use the "oscN_" prefix and names the "OSC N " prefix,
// with the trailing space already inside q.
void addOsc(std::vector<Row>& rows, int n)
{
    const std::string p = "osc" + std::to_string(n), q = "OSC " + std::to_string(n) + " ";
    rows.push_back(c(p + "_mode", q + "Mode", {"Subtractive", "Wavetable"}, 0));
    rows.push_back(c(p + "_waveform", q + "Wave", {"Saw", "Square", "Triangle", "Sine", "Noise"}, 0));
    rows.push_back(f(p + "_pulse_width", q + "Pulse Width", 0, 100, 50));
    rows.push_back(f(p + "_drift", q + "Drift", 0, 100, 25));
    // Unison voices default to 7 out of 1..8.
    rows.push_back(i(p + "_unison_voices", q + "Unison Voices", 1, 8, 7));
    rows.push_back(f(p + "_unison_detune", q + "Unison Detune", 0, 100, 25));
    rows.push_back(f(p + "_unison_blend", q + "Unison Blend", 0, 100, 50));
    rows.push_back(f(p + "_unison_spread", q + "Unison Spread", 0, 100, 50));
    rows.push_back(b(p + "_unison_phase", q + "Phase Reset", false));
    rows.push_back(i(p + "_octave", q + "Octave", -2, 2, 0));
    rows.push_back(i(p + "_semi", q + "Semi", -12, 12, 0));
    rows.push_back(f(p + "_fine", q + "Fine", -100, 100, 0));
    rows.push_back(f(p + "_level", q + "Level", 0, 1, 0.75f));
    rows.push_back(f(p + "_pan", q + "Pan", -1, 1, 0));
    rows.push_back(i(p + "_wt_table", q + "WT Table", 0, 63, 0));
    rows.push_back(f(p + "_wt_position", q + "WT Position", 0, 100, 0));
    rows.push_back(c(p + "_wt_warp_mode", q + "WT Warp", {"Off", "Bend", "Sync", "Mirror"}, 0));
    rows.push_back(f(p + "_wt_warp_amount", q + "WT Warp Amount", -100, 100, 0));
}

// Appends six envelope rows; p must already end in an underscore, while q gets a space added
// before each suffix.
void addEnv(std::vector<Row>& rows, const std::string& p, const std::string& q, float a, float d, float s, float r)
{
    // Attack, decay and release are centred at 0.5 s on 0..10, which the skew test turns into
    // about 0.2314.
    rows.push_back(f(p + "attack", q + " Attack", 0, 10, a, 0.5f));
    rows.push_back(f(p + "decay", q + " Decay", 0, 10, d, 0.5f));
    rows.push_back(f(p + "sustain", q + " Sustain", 0, 1, s));
    rows.push_back(f(p + "release", q + " Release", 0, 10, r, 0.5f));
    rows.push_back(f(p + "velocity", q + " Velocity", 0, 1, 0));
    rows.push_back(c(p + "curve", q + " Curve", {"Linear", "Exp", "Log"}, 1));
}

// Appends the eight rows of LFO n in the same prefix style as addOsc.
void addLfo(std::vector<Row>& rows, int n)
{
    const std::string p = "lfo" + std::to_string(n), q = "LFO " + std::to_string(n) + " ";
    rows.push_back(
        c(p + "_shape", q + "Shape", {"Sine", "Triangle", "Saw Up", "Saw Down", "Square", "S&H", "Random"}, 0));
    // Free rate runs from 0.01 to 50 Hz with its centre at 1 Hz, so the skew comes out near
    // 0.1767.
    rows.push_back(f(p + "_rate_free", q + "Rate (Hz)", 0.01f, 50, 1, 1));
    rows.push_back(c(p + "_rate_sync", q + "Rate (Sync)", syncLabels, 12));
    rows.push_back(b(p + "_sync_enabled", q + "Sync", false));
    rows.push_back(b(p + "_retrigger", q + "Retrigger", true));
    rows.push_back(f(p + "_fade_in", q + "Fade In", 0, 5, 0));
    rows.push_back(f(p + "_phase", q + "Phase", -180, 180, 0));
    rows.push_back(f(p + "_amount", q + "Amount", 0, 1, 0));
}

// The order of push_back calls is the host order the first test demands. The sections give 36 + 8
// + 7 + 18 + 16 + 24 + 5 + 6 + 6 + 10 + 6 + 2 = 144 rows.
std::vector<Row> expectedLayout()
{
    std::vector<Row> rows;
    addOsc(rows, 1);
    addOsc(rows, 2);
    rows.push_back(c("sub_waveform", "Sub Wave", {"Sine", "Triangle", "Square"}, 0));
    rows.push_back(i("sub_octave", "Sub Octave", -2, 0, -1));
    rows.push_back(f("sub_level", "Sub Level", 0, 1, 0));
    rows.push_back(c("noise_color", "Noise Color", {"White", "Pink", "Filtered"}, 0));
    rows.push_back(f("noise_filter", "Noise Filter", 0, 1, 0.5f));
    rows.push_back(f("noise_level", "Noise Level", 0, 1, 0));
    rows.push_back(b("ring_enabled", "Ring Mod", false));
    rows.push_back(f("ring_level", "Ring Mod Level", 0, 1, 0));
    rows.push_back(c("filter_type", "Filter Type", {"LP12", "LP24", "HP", "BP", "Notch"}, 0));
    // Cutoff has its centre at 1000 on 20..20000; (1000 - 20) / 19980 ≈ 0.0490, giving a skew of
    // ln 0.5 / ln 0.0490 ≈ 0.2299.
    rows.push_back(f("filter_cutoff", "Filter Cutoff", 20, 20000, 8000, 1000));
    rows.push_back(f("filter_resonance", "Filter Resonance", 0, 1, 0.1f));
    rows.push_back(f("filter_drive", "Filter Drive", 0, 1, 0));
    rows.push_back(f("filter_key_track", "Filter Key Track", -1, 1, 0));
    rows.push_back(f("filter_env_amount", "Filter Env Amount", -1, 1, 0));
    rows.push_back(f("filter_vel_env", "Filter Vel->Env", 0, 1, 0));
    addEnv(rows, "amp_", "Amp", 0.005f, 0.1f, 0.8f, 0.1f);
    addEnv(rows, "filterEnv_", "Filter Env", 0.001f, 0.2f, 0.0f, 0.1f);
    addEnv(rows, "modEnv_", "Mod Env", 0.001f, 0.1f, 1.0f, 0.0f);
    addLfo(rows, 1);
    addLfo(rows, 2);
    const std::vector<std::string> sources{"Off",      "LFO 1",      "LFO 2",     "Amp Env",    "Filter Env", "Mod Env",
                                           "Velocity", "Aftertouch", "Mod Wheel", "Pitch Bend", "Note",       "Random"};
    const std::vector<std::string> dests{
        "Off",          "OSC 1 Pitch",    "OSC 2 Pitch",      "OSC 1 Level",   "OSC 2 Level",    "OSC 1 Pan",
        "OSC 2 Pan",    "OSC 1 PW",       "OSC 2 PW",         "OSC 1 Detune",  "OSC 2 Detune",   "Sub Level",
        "Noise Level",  "Filter Cutoff",  "Filter Resonance", "Filter Drive",  "Filter Env Amt", "LFO 1 Amount",
        "LFO 2 Amount", "LFO 1 Rate",     "LFO 2 Rate",       "Master Volume", "Master Pan",     "OSC 1 WT Pos",
        "OSC 2 WT Pos", "OSC 1 WT W Amt", "OSC 2 WT W Amt"};
    // Eight modulation slots of three rows each, numbered 1 to 8, adding 24 rows.
    for (int n = 1; n <= 8; ++n)
    {
        const std::string s = std::to_string(n);
        rows.push_back(c("modslot" + s + "_source", "Mod " + s + " Source", sources, 0));
        rows.push_back(c("modslot" + s + "_dest", "Mod " + s + " Dest", dests, 0));
        rows.push_back(f("modslot" + s + "_amount", "Mod " + s + " Amount", -1, 1, 0));
    }
    rows.push_back(c("voice_mode", "Voice Mode", {"Poly", "Mono", "Legato"}, 0));
    rows.push_back(i("voice_count", "Voices", 1, 16, 16));
    rows.push_back(f("glide_time", "Glide", 0, 5, 0));
    rows.push_back(c("glide_mode", "Glide Mode", {"Always", "Legato"}, 0));
    rows.push_back(i("pitch_bend_range", "Pitch Bend Range", 1, 24, 2));
    rows.push_back(b("drive_bypass", "Drive Bypass", true));
    rows.push_back(c("drive_type", "Drive Type", {"Soft", "Hard", "Tube", "Fold"}, 0));
    rows.push_back(f("drive_amount", "Drive Amount", 0, 1, 0));
    rows.push_back(f("drive_tone", "Drive Tone", -1, 1, 0));
    rows.push_back(f("drive_output", "Drive Output", 0, 2, 1));
    rows.push_back(f("drive_mix", "Drive Mix", 0, 1, 1));
    rows.push_back(b("chorus_bypass", "Chorus Bypass", true));
    rows.push_back(f("chorus_rate", "Chorus Rate", 0.01f, 10, 0.5f, 0.5f));
    rows.push_back(f("chorus_depth", "Chorus Depth", 0, 1, 0.3f));
    rows.push_back(i("chorus_voices", "Chorus Voices", 2, 4, 2));
    rows.push_back(f("chorus_spread", "Chorus Spread", 0, 1, 0.5f));
    rows.push_back(f("chorus_mix", "Chorus Mix", 0, 1, 0));
    rows.push_back(b("delay_bypass", "Delay Bypass", true));
    // Both delay times are centred at 250 ms on 1..2000: 249 / 1999 ≈ 0.1246, so the skew is about
    // 0.3328.
    rows.push_back(f("delay_time_l", "Delay Time L (ms)", 1, 2000, 250, 250));
    rows.push_back(f("delay_time_r", "Delay Time R (ms)", 1, 2000, 250, 250));
    rows.push_back(b("delay_sync", "Delay Sync", false));
    rows.push_back(c("delay_sync_rate_l", "Delay Sync Rate L", syncLabels, 12));
    rows.push_back(c("delay_sync_rate_r", "Delay Sync Rate R", syncLabels, 12));
    rows.push_back(f("delay_feedback", "Delay Feedback", 0, 1, 0.3f));
    rows.push_back(f("delay_tone", "Delay Tone", -1, 1, 0));
    rows.push_back(b("delay_ping_pong", "Delay Ping-Pong", false));
    rows.push_back(f("delay_mix", "Delay Mix", 0, 1, 0));
    rows.push_back(b("reverb_bypass", "Reverb Bypass", true));
    rows.push_back(f("reverb_size", "Reverb Size", 0, 1, 0.5f));
    rows.push_back(f("reverb_damping", "Reverb Damping", 0, 1, 0.5f));
    rows.push_back(f("reverb_predelay", "Reverb Pre-Delay (ms)", 0, 500, 0));
    rows.push_back(f("reverb_width", "Reverb Width", 0, 1, 1));
    rows.push_back(f("reverb_mix", "Reverb Mix", 0, 1, 0));
    // Master volume is linear in dB from -10 to 6; the limits test clamps against both of these
    // ends.
    rows.push_back(f("master_volume", "Master Volume (dB)", -10, 6, 0));
    rows.push_back(f("master_pan", "Master Pan", -1, 1, 0));
    return rows;
}
} // namespace

// Fails at the first count mismatch, so index-based comparisons below never read past either list.
TEST(ParameterLayout, MatchesTheTableInHostOrder)
{
    QORVAudioProcessor processor;
    const auto expected = expectedLayout();
    const auto& parameters = processor.getParameters();
    // Guards the table itself, so a row added or dropped in expectedLayout shows up here rather
    // than as shifted ids.
    ASSERT_EQ(expected.size(), 144u);
    ASSERT_EQ(parameters.size(), 144);

    for (size_t index = 0; index < expected.size(); ++index)
    {
        const auto& row = expected[index];
        // Tags every failure in this iteration with its index and expected id.
        SCOPED_TRACE("index " + std::to_string(index) + " " + row.id);
        // JUCE arrays are indexed by int; the cast to RangedAudioParameter gives access to paramID
        // and the normalisable range.
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(parameters[(int)index]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->paramID.toStdString(), row.id);
        // 100 is the maximum name length asked for, long enough that no expected name is cut
        // short.
        EXPECT_EQ(p->getName(100).toStdString(), row.name);
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getLabel(), juce::String());
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_FALSE(p->isMetaParameter());

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, row.min);
        EXPECT_FLOAT_EQ(range.end, row.max);
        // The tolerance scales with the default: for filter_cutoff's 8000 it is 0.8, and for
        // defaults below 1 it stays 1e-4.
        EXPECT_NEAR(p->convertFrom0to1(p->getDefaultValue()), row.def, 1e-4f * juce::jmax(1.0f, std::abs(row.def)));
        // A freshly built processor must already hold its defaults, so the current value is
        // checked as well.
        EXPECT_NEAR(p->convertFrom0to1(p->getValue()), row.def, 1e-4f * juce::jmax(1.0f, std::abs(row.def)));

        switch (row.kind)
        {
            case Kind::Float:
                ASSERT_NE(dynamic_cast<juce::AudioParameterFloat*>(p), nullptr);
                // Float parameters must be continuous, with no snapping interval.
                EXPECT_EQ(range.interval, 0.0f);
                // With a centre, the check is that the centre maps to 0.5; without one, the skew
                // must be exactly 1.
                if (row.centre > 0.0f)
                    EXPECT_NEAR(p->convertTo0to1(row.centre), 0.5f, 1e-5f);
                else
                    EXPECT_FLOAT_EQ(range.skew, 1.0f);
                break;
            case Kind::Int:
                ASSERT_NE(dynamic_cast<juce::AudioParameterInt*>(p), nullptr);
                // Hosts draw a whole-number parameter with its steps only when it says it is discrete.
                EXPECT_TRUE(p->isDiscrete());
                // Counts the whole values inclusively: Semi at -12..12 gives 25 steps.
                EXPECT_EQ(p->getNumSteps(), (int)(row.max - row.min) + 1);
                // Stored automation keeps its meaning: each whole number sits where it always did.
                for (float v = row.min; v <= row.max; v += 1.0f)
                    EXPECT_FLOAT_EQ(p->convertTo0to1(v), (v - row.min) / (row.max - row.min));
                break;
            case Kind::Bool:
                ASSERT_NE(dynamic_cast<juce::AudioParameterBool*>(p), nullptr);
                break;
            case Kind::Choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*>(p);
                ASSERT_NE(choice, nullptr);
                // Sizes must match before indexing, so the loop below cannot go past the choice
                // list.
                ASSERT_EQ(choice->choices.size(), (int)row.labels.size());
                for (size_t k = 0; k < row.labels.size(); ++k)
                    EXPECT_EQ(choice->choices[(int)k].toStdString(), row.labels[k]);
                break;
            }
        }
    }
}

// Each expected skew equals ln 0.5 / ln((centre - min) / (max - min)) for that row. Both envelopes
// share 0.5 on 0..10 and so share 0.2313782; chorus_rate uses 0.5 on 0.01..10.
TEST(ParameterLayout, SkewFactorsAreThoseOfTheCentres)
{
    QORVAudioProcessor processor;
    const std::vector<std::pair<const char*, float>> cases{
        {"filter_cutoff", 0.2299045f},  {"amp_attack", 0.2313782f},  {"modEnv_release", 0.2313782f},
        {"lfo2_rate_free", 0.1767388f}, {"chorus_rate", 0.2299045f}, {"delay_time_r", 0.3327720f}};
    for (const auto& [id, skew] : cases)
    {
        SCOPED_TRACE(id);
        const auto& range = QorvTest::param(processor, id).getNormalisableRange();
        EXPECT_NEAR(range.skew, skew, 2e-6f);
        // A symmetric skew would mirror around the middle, which would give the centre a different
        // position.
        EXPECT_FALSE(range.symmetricSkew);
    }
}

TEST(ParameterLayout, IdentifiersAreUniqueAndCaseSensitive)
{
    QORVAudioProcessor processor;
    std::set<juce::String> ids;
    for (auto* p : processor.getParameters())
        ids.insert(dynamic_cast<juce::RangedAudioParameter*>(p)->paramID);
    EXPECT_EQ(ids.size(), 144u);

    // Lookup goes by exact id: only the mixed-case spelling with no inner underscore resolves.
    EXPECT_NE(processor.getParameterTree().getParameter("filterEnv_attack"), nullptr);
    EXPECT_EQ(processor.getParameterTree().getParameter("filterenv_attack"), nullptr);
    EXPECT_EQ(processor.getParameterTree().getParameter("filter_env_attack"), nullptr);
}

TEST(ParameterLayout, SlotIdentifiersAreBuiltFromTheNumber)
{
    // The builders just format the number, so 10 still yields an id even though the tree only
    // holds slots 1 to 8.
    EXPECT_EQ(ParamIDs::modSlotSourceID(1), "modslot1_source");
    EXPECT_EQ(ParamIDs::modSlotDestID(8), "modslot8_dest");
    EXPECT_EQ(ParamIDs::modSlotAmountID(10), "modslot10_amount");

    QORVAudioProcessor processor;
    // Slot 8 is the last one registered; 9 and 0 fall outside the registered slots and are not
    // found.
    EXPECT_NE(processor.getParameterTree().getParameter(ParamIDs::modSlotAmountID(8)), nullptr);
    EXPECT_EQ(processor.getParameterTree().getParameter(ParamIDs::modSlotSourceID(9)), nullptr);
    EXPECT_EQ(processor.getParameterTree().getParameter(ParamIDs::modSlotSourceID(0)), nullptr);
}

TEST(ParameterLayout, ValuesTextAndLimits)
{
    QORVAudioProcessor processor;
    auto& filterType = QorvTest::param(processor, "filter_type");
    // Value 1 selects the second label of the filter type list.
    EXPECT_EQ(filterType.getText(filterType.convertTo0to1(1.0f), 100), "LP24");

    auto& sub = QorvTest::param(processor, "sub_octave");
    for (float octave : {-2.0f, -1.0f, 0.0f})
    {
        // Each whole octave in -2..0 must read back exactly, with no rounding drift.
        QorvTest::setPlain(processor, "sub_octave", octave);
        EXPECT_EQ(QorvTest::plainValue(processor, "sub_octave"), octave);
    }
    // Normalised 0 maps to the range start, -2.
    EXPECT_EQ(sub.convertFrom0to1(0.0f), -2.0f);

    // The tree refuses values outside each parameter's own range.
    const std::vector<std::tuple<const char*, float, float>> limits{
        {"delay_time_l", 0.0f, 1.0f},   {"glide_time", 10.0f, 5.0f},   {"master_volume", -40.0f, -10.0f},
        {"master_volume", 12.0f, 6.0f}, {"chorus_rate", 20.0f, 10.0f}, {"drive_output", 4.0f, 2.0f},
        {"delay_feedback", 1.0f, 1.0f}};
    // Each row is id, requested plain value and the value expected back: out-of-range requests end
    // at the nearer bound. delay_feedback at 1.0 sits inside its range and is the control case.
    for (const auto& [id, requested, expected] : limits)
    {
        SCOPED_TRACE(id);
        auto& p = QorvTest::param(processor, id);
        // Normalising first means the requested value passes through the parameter's own range
        // before it is stored.
        p.setValueNotifyingHost(p.convertTo0to1(requested));
        EXPECT_NEAR(QorvTest::plainValue(processor, id), expected, 1e-4f);
    }
}

// The fallback must be empty, and repeated calls must return the very same object, compared here
// by address.
TEST(ParameterLayout, EmptyNameIsOneSharedObject)
{
    EXPECT_TRUE(emptyStringFallback().isEmpty());
    EXPECT_EQ(&emptyStringFallback(), &emptyStringFallback());
}
