/*
 * Defines the built-in sounds as data and hands them out as one fixed list. Three builders each
 * return ten presets, one builder for each of the bass, pad and lead groups. Each preset is a
 * name, a category string and a list of parameter ID and value pairs. Choice parameters are given
 * as label indexes, and modulation slot IDs are made by small helpers. makeBuiltInPresets joins
 * the three groups in that order. getBuiltInPresets builds the joined list once, on its first
 * call, and returns the same read-only vector after that.
 */
#include "presets/FactoryPresets.h"

#include "core/parameters/ParamIDs.h"

namespace Qorv
{
namespace
{
namespace P = ParamIDs;

// Modulation slots are named by number; only slots 1 and 2 are used by the built-in sounds.
juce::String src(int slot)
{
    // The slot number is passed straight to ParamIDs, so src(1) and src(2) name different
    // parameters. The value stored with a source ID is a choice index: the presets below use 1 for
    // LFO 1, 2 for LFO 2, 5 for Mod Env and 8 for Mod Wheel.
    return P::modSlotSourceID(slot);
}
juce::String dst(int slot)
{
    // The value stored with a destination ID is also a choice index, picking what the slot moves.
    // The presets below use 1 for OSC 1 Pitch, 7 for OSC 1 PW, 13 for Filter Cutoff, 17 for LFO 1
    // Amount, 23 for OSC 1 WT Pos and 25 for OSC 1 WT W Amt.
    return P::modSlotDestID(slot);
}
juce::String amt(int slot)
{
    // Amounts are plain numbers, not indexes. The presets below use values from 0.02 up to 0.6,
    // all positive. Each preset that uses a slot writes its source, destination and amount side by
    // side, so a slot's three settings read as one group.
    return P::modSlotAmountID(slot);
}

// Choice values below are label indexes; the label follows in the comment where it helps reading.
std::vector<BuiltInPreset> makeBassPresets()
{
    // An entry's place in this list fixes its place in the combined list. OBRELL_PANIC is index 0
    // and DEAD_DROP is index 9, so inserting or removing an entry here shifts every later program,
    // pads and leads included. Integer literals such as {P::osc1Octave, -1} select Setting's float
    // constructor, because the template constructor accepts only enums. Small exact integers
    // convert to float without narrowing, which is why the brace initialisation compiles. Every
    // bass sets osc1Octave to -1, and four of them set voiceMode to 1 (Mono).
    return {
        {"OBRELL_PANIC",
         "Bass",
         {{P::voiceMode, 1}, // Mono
          {P::glideTime, 0.04f},
          {P::osc1Waveform, 0}, // Saw
          {P::osc1UnisonVoices, 1},
          {P::osc1Octave, -1},
          {P::osc1Level, 0.85f},
          {P::osc2Level, 0},
          {P::subWaveform, 2}, // Square
          {P::subOctave, -1},
          {P::subLevel, 0.65f},
          {P::filterType, 1}, // LP24
          {P::filterCutoff, 220},
          {P::filterResonance, 0.6f},
          {P::filterDrive, 0.5f},
          {P::ampAttack, 0.001f},
          {P::ampDecay, 0.2f},
          {P::ampSustain, 0.9f},
          {P::ampRelease, 0.12f},
          {P::lfo2Shape, 0}, // Sine
          {P::lfo2RateFree, 3.5f},
          {P::lfo2Amount, 1},
          {src(1), 2},  // LFO 2
          {dst(1), 13}, // Filter Cutoff
          {amt(1), 0.45f},
          {P::driveAmount, 0.35f},
          {P::driveMix, 0.5f}}},
        {"NULL_BYTE",
         "Bass",
         {{P::osc1Waveform, 3}, // Sine
          {P::osc1Octave, -1},
          {P::osc1Level, 0.7f},
          {P::osc2Level, 0},
          {P::subWaveform, 1}, // Triangle
          {P::subOctave, -1},
          {P::subLevel, 0.85f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 600},
          {P::filterResonance, 0.05f},
          {P::ampAttack, 0.003f},
          {P::ampDecay, 0.25f},
          {P::ampSustain, 0.85f},
          {P::ampRelease, 0.18f}}},
        {"ROOT_ACCESS", "Bass", {{P::osc1Waveform, 0}, // Saw
                                 {P::osc1UnisonVoices, 3},     {P::osc1UnisonDetune, 12},   {P::osc1Octave, -1},
                                 {P::osc1Level, 0.75f},        {P::osc2Waveform, 0}, // Saw
                                 {P::osc2UnisonVoices, 1},     {P::osc2Octave, -1},         {P::osc2Fine, 7},
                                 {P::osc2Level, 0.45f},        {P::subLevel, 0.35f},        {P::filterType, 1}, // LP24
                                 {P::filterCutoff, 350},       {P::filterResonance, 0.35f}, {P::filterDrive, 0.55f},
                                 {P::filterEnvAttack, 0.002f}, {P::filterEnvDecay, 0.4f},   {P::filterEnvSustain, 0.3f},
                                 {P::filterEnvAmount, 0.45f},  {P::ampAttack, 0.001f},      {P::ampDecay, 0.3f},
                                 {P::ampSustain, 0.8f},        {P::ampRelease, 0.2f},       {P::driveAmount, 0.3f},
                                 {P::driveMix, 0.4f}}},
        {"SEGFAULT",
         "Bass",
         {{P::voiceMode, 1},                                                                                  // Mono
          {P::osc1Waveform, 1},                                                                               // Square
          {P::osc1PulseWidth, 35}, {P::osc1Octave, -1},         {P::osc1Level, 0.7f},   {P::osc2Waveform, 0}, // Saw
          {P::osc2Octave, -1},     {P::osc2Fine, 11},           {P::osc2Level, 0.55f},  {P::ringEnabled, 1},
          {P::ringLevel, 0.4f},    {P::filterType, 1}, // LP24
          {P::filterCutoff, 480},  {P::filterResonance, 0.45f}, {P::filterDrive, 0.7f}, {P::ampAttack, 0.001f},
          {P::ampDecay, 0.18f},    {P::ampSustain, 0.75f},      {P::ampRelease, 0.1f},  {P::driveType, 1}, // Hard
          {P::driveAmount, 0.55f}, {P::driveMix, 0.7f}}},
        {"ICE_CUTTER",
         "Bass",
         {{P::voiceMode, 1}, // Mono
          {P::glideTime, 0.02f},
          {P::osc1Mode, 1},    // Wavetable
          {P::osc1WtTable, 5}, // Reso Sweep
          {P::osc1WtPosition, 25},
          {P::osc1Octave, -1},
          {P::osc1Level, 0.8f},
          {P::osc2Level, 0},
          {P::subLevel, 0.5f},
          {P::filterType, 1}, // LP24
          {P::filterCutoff, 800},
          {P::filterResonance, 0.35f},
          {P::filterDrive, 0.3f},
          {P::modEnvAttack, 0.001f},
          {P::modEnvDecay, 0.35f},
          {P::modEnvSustain, 0.4f},
          {src(1), 5},  // Mod Env
          {dst(1), 23}, // OSC 1 WT Pos
          {amt(1), 0.5f},
          {P::ampAttack, 0.001f},
          {P::ampDecay, 0.25f},
          {P::ampSustain, 0.85f},
          {P::ampRelease, 0.15f}}},
        {"DARKNET",
         "Bass",
         {{P::osc1Waveform, 2}, // Triangle
          {P::osc1Octave, -1},
          {P::osc1Level, 0.7f},
          {P::osc2Waveform, 3}, // Sine
          {P::osc2Octave, -2},
          {P::osc2Level, 0.45f},
          {P::subWaveform, 1}, // Triangle
          {P::subOctave, -1},
          {P::subLevel, 0.6f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 500},
          {P::filterResonance, 0.1f},
          {P::ampAttack, 0.01f},
          {P::ampDecay, 0.3f},
          {P::ampSustain, 0.8f},
          {P::ampRelease, 0.5f},
          {P::lfo1RateFree, 0.4f},
          {P::lfo1Amount, 1},
          {src(1), 1},  // LFO 1
          {dst(1), 13}, // Filter Cutoff
          {amt(1), 0.1f},
          {P::reverbSize, 0.65f},
          {P::reverbMix, 0.3f},
          {P::delayFeedback, 0.25f},
          {P::delayMix, 0.18f}}},
        {"STACK_OVERFLOW",
         "Bass",
         {{P::voiceMode, 1},    // Mono
          {P::osc1Waveform, 3}, // Sine
          {P::osc1Octave, -1},
          {P::osc1Level, 0.75f},
          {P::osc2Waveform, 1}, // Square
          {P::osc2Octave, 0},
          {P::osc2Level, 0},
          {P::subLevel, 0.4f},
          {P::filterType, 1}, // LP24
          {P::filterCutoff, 450},
          {P::filterResonance, 0.3f},
          {P::filterDrive, 0.4f},
          {P::modEnvAttack, 0.001f},
          {P::modEnvDecay, 0.18f},
          {P::modEnvSustain, 0},
          {src(1), 5}, // Mod Env
          {dst(1), 1}, // OSC 1 Pitch
          {amt(1), 0.6f},
          {P::ampAttack, 0.001f},
          {P::ampDecay, 0.25f},
          {P::ampSustain, 0.7f},
          {P::ampRelease, 0.15f},
          {P::driveAmount, 0.3f},
          {P::driveMix, 0.4f}}},
        {"ROACH_MOTEL",
         "Bass",
         {{P::osc1Waveform, 0}, // Saw
          {P::osc1UnisonVoices, 3}, {P::osc1UnisonDetune, 18},   {P::osc1Octave, -1},     {P::osc1Drift, 25},
          {P::osc1Level, 0.7f},     {P::osc2Level, 0},           {P::noiseColor, 0},                          // White
          {P::noiseFilter, 0.2f},   {P::noiseLevel, 0.35f},      {P::subLevel, 0.4f},     {P::filterType, 0}, // LP12
          {P::filterCutoff, 380},   {P::filterResonance, 0.25f}, {P::filterDrive, 0.65f}, {P::ampAttack, 0.001f},
          {P::ampDecay, 0.4f},      {P::ampSustain, 0.85f},      {P::ampRelease, 0.18f},  {P::driveType, 2}, // Tube
          {P::driveAmount, 0.55f},  {P::driveMix, 0.65f}}},
        {"PHREAK",
         "Bass",
         {{P::osc1Mode, 1},    // Wavetable
          {P::osc1WtTable, 1}, // PWM Sweep
          {P::osc1WtPosition, 30},
          {P::osc1Octave, -1},
          {P::osc1Level, 0.8f},
          {P::osc2Level, 0},
          {P::subLevel, 0.45f},
          {P::filterType, 1}, // LP24
          {P::filterCutoff, 700},
          {P::filterResonance, 0.25f},
          {P::filterDrive, 0.4f},
          {P::lfo1Shape, 0}, // Sine
          {P::lfo1RateFree, 0.7f},
          {P::lfo1Amount, 1},
          {src(1), 1},  // LFO 1
          {dst(1), 23}, // OSC 1 WT Pos
          {amt(1), 0.4f},
          {P::ampAttack, 0.002f},
          {P::ampDecay, 0.35f},
          {P::ampSustain, 0.8f},
          {P::ampRelease, 0.2f}}},
        {"DEAD_DROP", "Bass", {{P::osc1Waveform, 0},                                                           // Saw
                               {P::osc1Octave, -1},          {P::osc1Level, 0.85f},      {P::osc2Waveform, 1}, // Square
                               {P::osc2PulseWidth, 50},      {P::osc2Octave, -1},        {P::osc2Fine, 5},
                               {P::osc2Level, 0.5f},         {P::subLevel, 0.35f},       {P::filterType, 1}, // LP24
                               {P::filterCutoff, 600},       {P::filterResonance, 0.4f}, {P::filterDrive, 0.3f},
                               {P::filterEnvAttack, 0.001f}, {P::filterEnvDecay, 0.18f}, {P::filterEnvSustain, 0},
                               {P::filterEnvAmount, 0.6f},   {P::ampAttack, 0.001f},     {P::ampDecay, 0.22f},
                               {P::ampSustain, 0},           {P::ampRelease, 0.1f}}},
    };
}

// These pads take indexes 10 to 19 of the combined list. For example, PHANTOM_LATTICE is sixth
// here, so it lands at 10 + 5 = 15.
std::vector<BuiltInPreset> makePadPresets()
{
    // Every pad sets a long amp envelope and a reverb mix. In these entries ampAttack runs from
    // 0.9 to 3, ampRelease from 2.2 to 4.5, and reverbMix from 0.4 to 0.65. SIGNAL_LOSS is the
    // only pad that uses two modulation slots. Both slots take LFO 2, which is set to S&H: slot 1
    // moves the OSC 1 warp amount by 0.4, and slot 2 moves the filter cutoff by 0.15.
    return {
        {"NETHERSCAPE",
         "Pad",
         {{P::osc1Waveform, 0}, // Saw
          {P::osc1UnisonVoices, 7}, {P::osc1UnisonDetune, 28},   {P::osc1UnisonSpread, 85}, {P::osc1Drift, 35},
          {P::osc1Level, 0.6f},     {P::osc2Waveform, 2}, // Triangle
          {P::osc2UnisonVoices, 5}, {P::osc2Octave, -1},         {P::osc2Level, 0.4f},      {P::filterType, 0}, // LP12
          {P::filterCutoff, 1800},  {P::filterResonance, 0.08f}, {P::ampAttack, 1.2f},      {P::ampDecay, 0.4f},
          {P::ampSustain, 0.9f},    {P::ampRelease, 3},          {P::filterEnvAttack, 2},   {P::filterEnvAmount, 0.3f},
          {P::chorusRate, 0.25f},   {P::chorusVoices, 4},        {P::chorusMix, 0.5f},      {P::reverbSize, 0.85f},
          {P::reverbMix, 0.5f}}},
        {"GHOST_PROTOCOL",
         "Pad",
         {{P::osc1Mode, 1},    // Wavetable
          {P::osc1WtTable, 4}, // Glass Shimmer
          {P::osc1WtPosition, 20},
          {P::osc1UnisonVoices, 3},
          {P::osc1UnisonDetune, 15},
          {P::osc1Level, 0.65f},
          {P::osc2Mode, 1},    // Wavetable
          {P::osc2WtTable, 4}, // Glass Shimmer
          {P::osc2WtPosition, 60},
          {P::osc2Octave, 1},
          {P::osc2Level, 0.35f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 3500},
          {P::filterResonance, 0.05f},
          {P::ampAttack, 1.8f},
          {P::ampSustain, 0.9f},
          {P::ampRelease, 3.5f},
          {P::lfo1RateFree, 0.18f},
          {P::lfo1Amount, 1},
          {P::lfo1FadeIn, 1.5f},
          {src(1), 1},  // LFO 1
          {dst(1), 23}, // OSC 1 WT Pos
          {amt(1), 0.3f},
          {P::reverbSize, 0.9f},
          {P::reverbMix, 0.6f},
          {P::delayFeedback, 0.35f},
          {P::delayMix, 0.2f}}},
        {"NEON_FOG", "Pad", {{P::osc1Waveform, 0}, // Saw
                             {P::osc1UnisonVoices, 5},  {P::osc1UnisonDetune, 22},
                             {P::osc1UnisonSpread, 75}, {P::osc1Level, 0.55f},
                             {P::osc2Waveform, 2}, // Triangle
                             {P::osc2UnisonVoices, 3},  {P::osc2Semi, 7},
                             {P::osc2Level, 0.4f},      {P::filterType, 0}, // LP12
                             {P::filterCutoff, 2400},   {P::filterResonance, 0.12f},
                             {P::ampAttack, 0.9f},      {P::ampSustain, 0.9f},
                             {P::ampRelease, 2.5f},     {P::chorusRate, 0.4f},
                             {P::chorusVoices, 4},      {P::chorusSpread, 1}, // the widest spread the chorus has
                             {P::chorusMix, 0.6f},      {P::reverbSize, 0.75f},
                             {P::reverbMix, 0.4f}}},
        {"SIGNAL_LOSS",
         "Pad",
         {{P::osc1Mode, 1},    // Wavetable
          {P::osc1WtTable, 0}, // Saw Sweep
          {P::osc1WtPosition, 40},
          {P::osc1WtWarpMode, 2}, // Sync
          {P::osc1WtWarpAmount, 35},
          {P::osc1Level, 0.7f},
          {P::osc2Waveform, 4}, // Noise
          {P::osc2Level, 0.15f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 1600},
          {P::filterResonance, 0.2f},
          {P::ampAttack, 1.4f},
          {P::ampSustain, 0.85f},
          {P::ampRelease, 2.2f},
          {P::lfo2Shape, 5}, // S&H
          {P::lfo2RateFree, 3},
          {P::lfo2Amount, 1},
          {src(1), 2},  // LFO 2
          {dst(1), 25}, // OSC 1 WT W Amt
          {amt(1), 0.4f},
          {src(2), 2},  // LFO 2
          {dst(2), 13}, // Filter Cutoff
          {amt(2), 0.15f},
          {P::reverbSize, 0.7f},
          {P::reverbMix, 0.45f}}},
        {"SUBNET_DRIFT",
         "Pad",
         {{P::osc1Mode, 1},    // Wavetable
          {P::osc1WtTable, 0}, // Saw Sweep
          {P::osc1WtPosition, 30},
          {P::osc1UnisonVoices, 3},
          {P::osc1UnisonDetune, 18},
          {P::osc1Level, 0.65f},
          {P::osc2Waveform, 2}, // Triangle
          {P::osc2Octave, -1},
          {P::osc2Level, 0.35f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 2200},
          {P::filterResonance, 0.1f},
          {P::filterEnvAttack, 2.5f},
          {P::filterEnvAmount, 0.4f},
          {P::ampAttack, 1},
          {P::ampSustain, 0.9f},
          {P::ampRelease, 2.8f},
          {P::lfo1RateFree, 0.12f},
          {P::lfo1Amount, 1},
          {src(1), 1},  // LFO 1
          {dst(1), 23}, // OSC 1 WT Pos
          {amt(1), 0.5f},
          {P::chorusMix, 0.4f},
          {P::reverbSize, 0.8f},
          {P::reverbMix, 0.5f}}},
        {"PHANTOM_LATTICE",
         "Pad",
         {{P::osc1Mode, 1},    // Wavetable
          {P::osc1WtTable, 3}, // Bell
          {P::osc1WtPosition, 35},
          {P::osc1Level, 0.6f},
          {P::osc2Waveform, 3}, // Sine
          {P::osc2Octave, 1},
          {P::osc2Semi, 7},
          {P::osc2Level, 0.4f},
          {P::ringEnabled, 1},
          {P::ringLevel, 0.25f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 3000},
          {P::filterResonance, 0.05f},
          {P::ampAttack, 1.5f},
          {P::ampSustain, 0.85f},
          {P::ampRelease, 4},
          {P::reverbSize, 0.95f},
          {P::reverbMix, 0.65f}}},
        {"CHROME_RAIN", "Pad", {{P::osc1Mode, 1},    // Wavetable
                                {P::osc1WtTable, 4}, // Glass Shimmer
                                {P::osc1WtPosition, 55}, {P::osc1UnisonVoices, 3}, {P::osc1UnisonDetune, 12},
                                {P::osc1Level, 0.55f},   {P::osc2Waveform, 3}, // Sine
                                {P::osc2Octave, 2},      {P::osc2Level, 0.25f},    {P::ringEnabled, 1},
                                {P::ringLevel, 0.3f},    {P::filterType, 0}, // LP12
                                {P::filterCutoff, 4500}, {P::ampAttack, 1.1f},     {P::ampSustain, 0.9f},
                                {P::ampRelease, 2.8f},   {P::delayTimeL, 1}, // the shortest delay the line has, in ms
                                {P::delayTimeR, 1},      {P::delayFeedback, 0.4f}, {P::delayMix, 0.3f},
                                {P::reverbSize, 0.85f},  {P::reverbMix, 0.5f}}},
        {"COLD_BOOT",
         "Pad",
         {{P::osc1Waveform, 2}, // Triangle
          {P::osc1UnisonVoices, 5},   {P::osc1UnisonDetune, 8},   {P::osc1Level, 0.65f},   {P::osc2Waveform, 0}, // Saw
          {P::osc2UnisonVoices, 3},   {P::osc2UnisonDetune, 20},  {P::osc2Octave, -1},     {P::osc2Level, 0.35f},
          {P::filterType, 1}, // LP24
          {P::filterCutoff, 700},     {P::filterResonance, 0.2f}, {P::filterEnvAttack, 4}, {P::filterEnvSustain, 1},
          {P::filterEnvAmount, 0.5f}, {P::ampAttack, 2.5f},       {P::ampSustain, 0.9f},   {P::ampRelease, 3.5f},
          {P::chorusMix, 0.35f},      {P::reverbSize, 0.8f},      {P::reverbMix, 0.45f}}},
        {"EVENT_HORIZON",
         "Pad",
         {{P::osc1Waveform, 2}, // Triangle
          {P::osc1UnisonVoices, 5},
          {P::osc1UnisonDetune, 14},
          {P::osc1Octave, -1},
          {P::osc1Level, 0.6f},
          {P::osc2Waveform, 3}, // Sine
          {P::osc2Octave, -2},
          {P::osc2Level, 0.4f},
          {P::subWaveform, 1}, // Triangle
          {P::subOctave, -1},
          {P::subLevel, 0.3f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 1100},
          {P::filterResonance, 0.05f},
          {P::ampAttack, 3},
          {P::ampSustain, 0.85f},
          {P::ampRelease, 4.5f},
          {P::lfo1RateFree, 0.08f},
          {P::lfo1Amount, 1},
          {src(1), 1},  // LFO 1
          {dst(1), 13}, // Filter Cutoff
          {amt(1), 0.1f},
          {P::reverbSize, 0.95f},
          {P::reverbDamping, 0.4f},
          {P::reverbMix, 0.6f}}},
        {"STATIC_BLOOM",
         "Pad",
         {{P::osc1Waveform, 0}, // Saw
          {P::osc1UnisonVoices, 5},
          {P::osc1UnisonDetune, 20},
          {P::osc1Level, 0.55f},
          {P::osc2Level, 0},
          {P::noiseColor, 1}, // Pink
          {P::noiseFilter, 0.4f},
          {P::noiseLevel, 0.3f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 1500},
          {P::filterResonance, 0.18f},
          {P::filterEnvAttack, 1.8f},
          {P::filterEnvAmount, 0.4f},
          {P::ampAttack, 1.3f},
          {P::ampSustain, 0.85f},
          {P::ampRelease, 2.6f},
          {P::chorusMix, 0.4f},
          {P::reverbSize, 0.8f},
          {P::reverbMix, 0.45f}}},
    };
}

// These leads take indexes 20 to 29 of the combined list; HACK_SIGIL is 20 and STREET_SAMURAI is
// 29.
std::vector<BuiltInPreset> makeLeadPresets()
{
    // NIGHT_PROTOCOL chains two slots. Slot 1 sends the mod wheel to LFO 1 Amount, and slot 2
    // sends LFO 1 to OSC 1 Pitch at 0.02, so the wheel acts on the LFO that moves the pitch.
    // CYBER_SCREAM also uses the mod wheel (source 8), sending it to the OSC 1 wavetable position
    // at 0.6. RUNNER is the only entry in any group that sets voiceMode to 2 (Legato), and it
    // pairs that with a glideTime of 0.05.
    return {
        {"HACK_SIGIL", "Lead", {{P::osc1Waveform, 0}, // Saw
                                {P::osc1UnisonVoices, 7}, {P::osc1UnisonDetune, 35},   {P::osc1UnisonSpread, 65},
                                {P::osc1UnisonBlend, 60}, {P::osc1Level, 0.8f},        {P::osc2Waveform, 0}, // Saw
                                {P::osc2UnisonVoices, 5}, {P::osc2UnisonDetune, 25},   {P::osc2Octave, 1},
                                {P::osc2Level, 0.4f},     {P::filterType, 1}, // LP24
                                {P::filterCutoff, 6500},  {P::filterResonance, 0.15f}, {P::filterDrive, 0.25f},
                                {P::ampAttack, 0.005f},   {P::ampDecay, 0.15f},        {P::ampSustain, 0.85f},
                                {P::ampRelease, 0.4f},    {P::chorusMix, 0.25f},       {P::reverbMix, 0.2f}}},
        {"GLITCH_BLADE",
         "Lead",
         {{P::osc1Waveform, 1}, // Square
          {P::osc1PulseWidth, 35},
          {P::osc1UnisonVoices, 3},
          {P::osc1UnisonDetune, 14},
          {P::osc1Level, 0.75f},
          {P::osc2Waveform, 1}, // Square
          {P::osc2PulseWidth, 65},
          {P::osc2Fine, 7},
          {P::osc2Level, 0.5f},
          {P::filterType, 1}, // LP24
          {P::filterCutoff, 5500},
          {P::filterResonance, 0.25f},
          {P::filterDrive, 0.35f},
          {P::lfo2Shape, 0}, // Sine
          {P::lfo2RateFree, 3.5f},
          {P::lfo2Amount, 1},
          {src(1), 2}, // LFO 2
          {dst(1), 7}, // OSC 1 PW
          {amt(1), 0.15f},
          {P::ampAttack, 0.002f},
          {P::ampDecay, 0.12f},
          {P::ampSustain, 0.8f},
          {P::ampRelease, 0.25f},
          {P::delayFeedback, 0.3f},
          {P::delayMix, 0.18f}}},
        {"DATA_GHOST",
         "Lead",
         {{P::osc1Waveform, 2},                                                                              // Triangle
          {P::osc1UnisonVoices, 3}, {P::osc1UnisonDetune, 10},  {P::osc1Level, 0.65f}, {P::osc2Waveform, 3}, // Sine
          {P::osc2Octave, 1},       {P::osc2Fine, 5},           {P::osc2Level, 0.4f},  {P::ringEnabled, 1},
          {P::ringLevel, 0.3f},     {P::filterType, 0}, // LP12
          {P::filterCutoff, 4000},  {P::filterResonance, 0.1f}, {P::ampAttack, 0.04f}, {P::ampDecay, 0.4f},
          {P::ampSustain, 0.65f},   {P::ampRelease, 1.2f},      {P::chorusMix, 0.3f},  {P::reverbSize, 0.8f},
          {P::reverbMix, 0.45f},    {P::delayFeedback, 0.35f},  {P::delayMix, 0.22f}}},
        {"RUNNER", "Lead", {{P::voiceMode, 2},                                // Legato
                            {P::glideTime, 0.05f},      {P::osc1Waveform, 0}, // Saw
                            {P::osc1UnisonVoices, 3},   {P::osc1UnisonDetune, 15},
                            {P::osc1Level, 0.75f},      {P::osc2Waveform, 1}, // Square
                            {P::osc2Fine, 9},           {P::osc2Level, 0.45f},
                            {P::filterType, 1}, // LP24
                            {P::filterCutoff, 4800},    {P::filterResonance, 0.2f},
                            {P::filterDrive, 0.3f},     {P::filterEnvAttack, 0.001f},
                            {P::filterEnvDecay, 0.25f}, {P::filterEnvSustain, 0.3f},
                            {P::filterEnvAmount, 0.4f}, {P::ampAttack, 0.002f},
                            {P::ampDecay, 0.18f},       {P::ampSustain, 0.7f},
                            {P::ampRelease, 0.2f}}},
        {"CYBER_SCREAM",
         "Lead",
         {{P::osc1Mode, 1},    // Wavetable
          {P::osc1WtTable, 2}, // Vocal
          {P::osc1WtPosition, 40},
          {P::osc1UnisonVoices, 3},
          {P::osc1UnisonDetune, 12},
          {P::osc1Level, 0.8f},
          {P::osc2Level, 0},
          {P::filterType, 1}, // LP24
          {P::filterCutoff, 3500},
          {P::filterResonance, 0.3f},
          {P::filterDrive, 0.45f},
          {P::ampAttack, 0.005f},
          {P::ampDecay, 0.2f},
          {P::ampSustain, 0.85f},
          {P::ampRelease, 0.45f},
          {P::driveType, 2}, // Tube
          {P::driveAmount, 0.5f},
          {P::driveMix, 0.55f},
          {src(1), 8},  // Mod Wheel
          {dst(1), 23}, // OSC 1 WT Pos
          {amt(1), 0.6f},
          {P::reverbMix, 0.3f}}},
        {"ANALOG_REBEL", "Lead", {{P::osc1Waveform, 0}, // Saw
                                  {P::osc1UnisonVoices, 5}, {P::osc1UnisonDetune, 25},   {P::osc1Drift, 30},
                                  {P::osc1Level, 0.75f},    {P::osc2Waveform, 0}, // Saw
                                  {P::osc2UnisonVoices, 3}, {P::osc2UnisonDetune, 18},   {P::osc2Semi, 7},
                                  {P::osc2Level, 0.45f},    {P::filterType, 1}, // LP24
                                  {P::filterCutoff, 5500},  {P::filterResonance, 0.15f}, {P::filterDrive, 0.3f},
                                  {P::ampAttack, 0.01f},    {P::ampDecay, 0.25f},        {P::ampSustain, 0.85f},
                                  {P::ampRelease, 0.6f},    {P::chorusRate, 0.5f},       {P::chorusVoices, 4},
                                  {P::chorusMix, 0.4f},     {P::reverbMix, 0.25f}}},
        {"NIGHT_PROTOCOL",
         "Lead",
         {{P::osc1Waveform, 2}, // Triangle
          {P::osc1UnisonVoices, 3},
          {P::osc1UnisonDetune, 8},
          {P::osc1Level, 0.7f},
          {P::osc2Waveform, 3}, // Sine
          {P::osc2Octave, -1},
          {P::osc2Level, 0.35f},
          {P::filterType, 0}, // LP12
          {P::filterCutoff, 2200},
          {P::filterResonance, 0.15f},
          {P::ampAttack, 0.05f},
          {P::ampDecay, 0.3f},
          {P::ampSustain, 0.75f},
          {P::ampRelease, 1},
          {P::lfo1Shape, 0}, // Sine
          {P::lfo1RateFree, 5.5f},
          {P::lfo1Amount, 1},
          {P::lfo1FadeIn, 0.4f},
          {src(1), 8},  // Mod Wheel
          {dst(1), 17}, // LFO 1 Amount
          {amt(1), 0.5f},
          {src(2), 1}, // LFO 1
          {dst(2), 1}, // OSC 1 Pitch
          {amt(2), 0.02f},
          {P::reverbSize, 0.7f},
          {P::reverbMix, 0.35f}}},
        {"NEURO_SPIKE", "Lead", {{P::osc1Waveform, 3},                            // Sine
                                 {P::osc1Level, 0.7f},      {P::osc2Waveform, 3}, // Sine
                                 {P::osc2Octave, 1},        {P::osc2Semi, 7},           {P::osc2Fine, 5},
                                 {P::osc2Level, 0.5f},      {P::ringEnabled, 1},        {P::ringLevel, 0.55f},
                                 {P::filterType, 0}, // LP12
                                 {P::filterCutoff, 5000},   {P::filterResonance, 0.1f}, {P::filterEnvAttack, 0.001f},
                                 {P::filterEnvDecay, 0.7f}, {P::filterEnvSustain, 0},   {P::filterEnvAmount, 0.5f},
                                 {P::ampAttack, 0.001f},    {P::ampDecay, 1.5f},        {P::ampSustain, 0},
                                 {P::ampRelease, 0.35f},    {P::reverbSize, 0.7f},      {P::reverbMix, 0.4f}}},
        {"ICE_PICK", "Lead", {{P::osc1Waveform, 1}, // Square
                              {P::osc1PulseWidth, 25}, {P::osc1UnisonVoices, 3},    {P::osc1UnisonDetune, 8},
                              {P::osc1Level, 0.8f},    {P::osc2Waveform, 1}, // Square
                              {P::osc2PulseWidth, 30}, {P::osc2Octave, 1},          {P::osc2Fine, 6},
                              {P::osc2Level, 0.45f},   {P::filterType, 1}, // LP24
                              {P::filterCutoff, 5500}, {P::filterResonance, 0.45f}, {P::filterDrive, 0.3f},
                              {P::ampAttack, 0.002f},  {P::ampDecay, 0.15f},        {P::ampSustain, 0.85f},
                              {P::ampRelease, 0.3f},   {P::delayMix, 0.15f},        {P::reverbMix, 0.2f}}},
        {"STREET_SAMURAI",
         "Lead",
         {{P::osc1Waveform, 0}, // Saw
          {P::osc1UnisonVoices, 3},    {P::osc1UnisonDetune, 12},    {P::osc1Level, 0.78f},
          {P::osc2Waveform, 0},                                                          // Saw
          {P::osc2Fine, 10},           {P::osc2Level, 0.5f},         {P::filterType, 1}, // LP24
          {P::filterCutoff, 4500},     {P::filterResonance, 0.2f},   {P::filterDrive, 0.25f},
          {P::filterVelEnv, 0.4f},     {P::filterEnvAttack, 0.005f}, {P::filterEnvDecay, 0.3f},
          {P::filterEnvSustain, 0.5f}, {P::filterEnvAmount, 0.3f},   {P::ampAttack, 0.008f},
          {P::ampDecay, 0.2f},         {P::ampSustain, 0.8f},        {P::ampRelease, 0.5f},
          {P::ampVelocity, 0.5f},      {P::chorusMix, 0.3f},         {P::delayFeedback, 0.3f},
          {P::delayMix, 0.2f},         {P::reverbMix, 0.3f}}},
    };
}

// Joins the three groups into one new vector and rebuilds every preset on each call. In this file
// it is called only from the static initialiser in getBuiltInPresets, so that work happens once.
std::vector<BuiltInPreset> makeBuiltInPresets()
{
    // Starts empty and grows by push_back. No reserve is made, so the vector may reallocate a few
    // times while the thirty presets go in.
    std::vector<BuiltInPreset> all;
    // The braced list deduces as an initializer_list of pointers to the three builder functions,
    // which all share one signature. Its order, bass then pad then lead, is the program order.
    // Each make() returns a temporary vector that lives until its inner loop ends, so its presets
    // can be moved out instead of copied.
    for (auto* make : {makeBassPresets, makePadPresets, makeLeadPresets})
        for (auto& preset : make())
            all.push_back(std::move(preset));
    // Holds 10 + 10 + 10 = 30 presets, in the order the builders produced them.
    return all;
}
} // namespace

// Callers get a reference to one shared read-only vector, so they can index or iterate it without
// copying any preset. The reference stays valid until static objects are destroyed at program
// exit.
const std::vector<BuiltInPreset>& getBuiltInPresets()
{
    // A function-local static is built on the first call only. The language makes that first build
    // happen once, even if several threads make the first call at the same moment. Later calls
    // skip makeBuiltInPresets entirely.
    static const std::vector<BuiltInPreset> presets = makeBuiltInPresets();
    return presets;
}
} // namespace Qorv
