/*
 * Holds a hand-written copy of the editor's widget table, 188 rows in add order, as one raw string
 * literal. Each row has nine cells separated by '|'. parseSheet turns each non-blank line into a
 * SheetRow, trimming spaces around every cell and keeping each cell as text except the leading
 * number. The layout's and the editor's tests compare what the code builds against these rows. A
 * row with more or fewer than nine cells throws while parsing, so a mistyped row stops those tests
 * instead of shifting columns.
 */
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Shared by the layout's and the editor's tests: both compare what the code builds with this sheet.
namespace QorvTest
{
// The editor's design sheet written out by hand, one widget per line in add order:
// number | class | parameter or role | further parameters | x y w h | page | oscillator group | arguments | tooltip
// Kept apart from the code's table on purpose: a slip in either shows up as a difference.
inline const char* const designSheet = R"(
  1 | QorvKnob | master_volume | - | 1052 798 30 30 | both | - | pointer small | 
  2 | QorvLever | osc1_mode | - | 306 124 31 32 | main | - | states 2 | 
  3 | QorvChoiceButton | osc1_waveform | - | 63 204 50 24 | main | osc1sub | choice 0 | 
  4 | QorvChoiceButton | osc1_waveform | - | 63 238 50 24 | main | osc1sub | choice 1 | 
  5 | QorvChoiceButton | osc1_waveform | - | 64 137 50 24 | main | osc1sub | choice 2 | 
  6 | QorvChoiceButton | osc1_waveform | - | 63 171 50 24 | main | osc1sub | choice 3 | 
  7 | QorvChoiceButton | osc1_waveform | - | 63 271 50 24 | main | osc1sub | choice 4 | 
  8 | QorvKnob | osc1_pulse_width | - | 124 207 39 39 | main | osc1sub | pointer small | 
  9 | QorvKnob | osc1_drift | - | 124 130 39 39 | main | osc1sub | pointer small | 
 10 | QorvStepSelector | osc1_unison_voices | - | 193 290 58 14 | main | osc1sub | format none | 
 11 | QorvKnob | osc1_unison_detune | - | 177 130 39 39 | main | osc1sub | pointer small | 
 12 | QorvKnob | osc1_unison_blend | - | 177 207 39 39 | main | osc1sub | pointer small | 
 13 | QorvKnob | osc1_unison_spread | - | 230 130 39 39 | main | osc1sub | pointer small | 
 14 | QorvLever | osc1_unison_phase | - | 318 279 31 32 | main | osc1sub | states 2 | 
 15 | QorvStepSelector | osc1_octave | - | 370 153 58 14 | main | osc1sub | format none | 
 16 | QorvStepSelector | osc1_semi | - | 370 198 58 14 | main | osc1sub | format none | 
 17 | QorvKnob | osc1_fine | - | 379 217 39 39 | main | osc1sub | pointer small | 
 18 | QorvKnob | osc1_level | - | 287 165 69 69 | main | osc1sub | pointer large | 
 19 | QorvKnob | osc1_pan | - | 230 207 39 39 | main | osc1sub | pointer small | 
 20 | QorvLever | osc2_mode | - | 755 124 31 32 | main | - | states 2 | 
 21 | QorvChoiceButton | osc2_waveform | - | 512 204 50 24 | main | osc2sub | choice 0 | 
 22 | QorvChoiceButton | osc2_waveform | - | 512 238 50 24 | main | osc2sub | choice 1 | 
 23 | QorvChoiceButton | osc2_waveform | - | 513 137 50 24 | main | osc2sub | choice 2 | 
 24 | QorvChoiceButton | osc2_waveform | - | 512 171 50 24 | main | osc2sub | choice 3 | 
 25 | QorvChoiceButton | osc2_waveform | - | 512 271 50 24 | main | osc2sub | choice 4 | 
 26 | QorvKnob | osc2_pulse_width | - | 573 207 39 39 | main | osc2sub | pointer small | 
 27 | QorvKnob | osc2_drift | - | 573 130 39 39 | main | osc2sub | pointer small | 
 28 | QorvStepSelector | osc2_unison_voices | - | 642 290 58 14 | main | osc2sub | format none | 
 29 | QorvKnob | osc2_unison_detune | - | 626 130 39 39 | main | osc2sub | pointer small | 
 30 | QorvKnob | osc2_unison_blend | - | 626 207 39 39 | main | osc2sub | pointer small | 
 31 | QorvKnob | osc2_unison_spread | - | 679 130 39 39 | main | osc2sub | pointer small | 
 32 | QorvLever | osc2_unison_phase | - | 767 279 31 32 | main | osc2sub | states 2 | 
 33 | QorvStepSelector | osc2_octave | - | 819 153 58 14 | main | osc2sub | format none | 
 34 | QorvStepSelector | osc2_semi | - | 819 198 58 14 | main | osc2sub | format none | 
 35 | QorvKnob | osc2_fine | - | 828 217 39 39 | main | osc2sub | pointer small | 
 36 | QorvKnob | osc2_level | - | 736 165 69 69 | main | osc2sub | pointer large | 
 37 | QorvKnob | osc2_pan | - | 679 207 39 39 | main | osc2sub | pointer small | 
 38 | QorvWavetableViz | osc1_wt_view | osc1_wt_table,osc1_wt_position | 57 143 193 60 | main | osc1wt | timer 33 | OSC 1 wavetable scroll display
 39 | QorvActionButton | osc1_wt_prev | osc1_wt_table | 92 237 13 14 | main | osc1wt | action stepWavetable step -1 | Previous wavetable (OSC 1)
 40 | QorvActionButton | osc1_wt_next | osc1_wt_table | 199 237 13 14 | main | osc1wt | action stepWavetable step 1 | Next wavetable (OSC 1)
 41 | QorvTextDisplay | osc1_wt_name | osc1_wt_table | 116 234 71 21 | main | osc1wt | text ffff0000 11 10 click wavetableBrowser | OSC 1 current wavetable - click for browser
 42 | QorvKnob | osc1_wt_position | - | 278 164 69 69 | main | osc1wt | pointer large | 
 43 | QorvKnob | osc1_wt_warp_amount | - | 264 259 39 39 | main | osc1wt | pointer small | 
 44 | QorvStepSelector | osc1_octave | - | 370 153 58 14 | main | osc1wt | format none | 
 45 | QorvStepSelector | osc1_semi | - | 370 198 58 14 | main | osc1wt | format none | 
 46 | QorvKnob | osc1_fine | - | 379 217 39 39 | main | osc1wt | pointer small | 
 47 | QorvKnob | osc1_level | - | 327 258 39 39 | main | osc1wt | pointer small | 
 48 | QorvChoiceButton | osc1_wt_warp_mode | - | 49 267 50 24 | main | osc1wt | choice 0 | 
 49 | QorvChoiceButton | osc1_wt_warp_mode | - | 101 267 50 24 | main | osc1wt | choice 1 | 
 50 | QorvChoiceButton | osc1_wt_warp_mode | - | 155 267 50 24 | main | osc1wt | choice 2 | 
 51 | QorvChoiceButton | osc1_wt_warp_mode | - | 208 267 50 24 | main | osc1wt | choice 3 | 
 52 | QorvWavetableViz | osc2_wt_view | osc2_wt_table,osc2_wt_position | 509 143 193 60 | main | osc2wt | timer 33 | OSC 2 wavetable scroll display
 53 | QorvActionButton | osc2_wt_prev | osc2_wt_table | 544 237 13 14 | main | osc2wt | action stepWavetable step -1 | Previous wavetable (OSC 2)
 54 | QorvActionButton | osc2_wt_next | osc2_wt_table | 651 237 13 14 | main | osc2wt | action stepWavetable step 1 | Next wavetable (OSC 2)
 55 | QorvTextDisplay | osc2_wt_name | osc2_wt_table | 568 234 71 21 | main | osc2wt | text ffff0000 11 10 click wavetableBrowser | OSC 2 current wavetable - click for browser
 56 | QorvKnob | osc2_wt_position | - | 730 164 69 69 | main | osc2wt | pointer large | 
 57 | QorvKnob | osc2_wt_warp_amount | - | 716 259 39 39 | main | osc2wt | pointer small | 
 58 | QorvStepSelector | osc2_octave | - | 819 153 58 14 | main | osc2wt | format none | 
 59 | QorvStepSelector | osc2_semi | - | 819 198 58 14 | main | osc2wt | format none | 
 60 | QorvKnob | osc2_fine | - | 828 217 39 39 | main | osc2wt | pointer small | 
 61 | QorvKnob | osc2_level | - | 779 258 39 39 | main | osc2wt | pointer small | 
 62 | QorvChoiceButton | osc2_wt_warp_mode | - | 501 267 50 24 | main | osc2wt | choice 0 | 
 63 | QorvChoiceButton | osc2_wt_warp_mode | - | 553 267 50 24 | main | osc2wt | choice 1 | 
 64 | QorvChoiceButton | osc2_wt_warp_mode | - | 607 267 50 24 | main | osc2wt | choice 2 | 
 65 | QorvChoiceButton | osc2_wt_warp_mode | - | 660 267 50 24 | main | osc2wt | choice 3 | 
 66 | QorvChoiceButton | sub_waveform | - | 51 410 50 24 | main | - | choice 0 | 
 67 | QorvChoiceButton | sub_waveform | - | 51 376 50 24 | main | - | choice 1 | 
 68 | QorvChoiceButton | sub_waveform | - | 52 441 50 24 | main | - | choice 2 | 
 69 | QorvStepSelector | sub_octave | - | 111 397 58 14 | main | - | format none | 
 70 | QorvKnob | sub_level | - | 122 417 39 39 | main | - | pointer small | 
 71 | QorvChoiceButton | noise_color | - | 233 377 50 24 | main | - | choice 0 | 
 72 | QorvChoiceButton | noise_color | - | 233 410 50 24 | main | - | choice 1 | 
 73 | QorvChoiceButton | noise_color | - | 233 443 50 24 | main | - | choice 2 | 
 74 | QorvKnob | noise_filter | - | 303 368 39 39 | main | - | pointer small | 
 75 | QorvKnob | noise_level | - | 303 420 39 39 | main | - | pointer small | 
 76 | QorvLed | ring_enabled | - | 463 392 18 15 | main | - | colour ffff0000 | 
 77 | QorvKnob | ring_level | - | 448 410 51 50 | main | - | pointer small | 
 78 | QorvDropdown | filter_type | - | 638 474 60 20 | main | - | - | 
 79 | QorvKnob | filter_cutoff | - | 606 373 69 69 | main | - | pointer large | 
 80 | QorvKnob | filter_resonance | - | 682 374 39 39 | main | - | pointer small | 
 81 | QorvKnob | filter_drive | - | 724 416 39 39 | main | - | pointer small | 
 82 | QorvKnob | filter_key_track | - | 838 374 39 39 | main | - | pointer small | 
 83 | QorvKnob | filter_env_amount | - | 800 416 39 39 | main | - | pointer small | 
 84 | QorvKnob | filter_vel_env | - | 763 374 39 39 | main | - | pointer small | 
 85 | QorvSlider | amp_attack | - | 56 535 21 102 | main | - | - | 
 86 | QorvSlider | amp_decay | - | 94 535 21 102 | main | - | - | 
 87 | QorvSlider | amp_sustain | - | 132 535 21 102 | main | - | - | 
 88 | QorvSlider | amp_release | - | 170 535 21 102 | main | - | - | 
 89 | QorvKnob | amp_velocity | - | 201 531 39 39 | main | - | pointer small | 
 90 | QorvLever | amp_curve | - | 203 596 30 29 | main | - | states 3 | 
 91 | QorvSlider | filterEnv_attack | - | 308 535 21 102 | main | - | - | 
 92 | QorvSlider | filterEnv_decay | - | 346 535 21 102 | main | - | - | 
 93 | QorvSlider | filterEnv_sustain | - | 384 535 21 102 | main | - | - | 
 94 | QorvSlider | filterEnv_release | - | 422 535 21 102 | main | - | - | 
 95 | QorvKnob | filterEnv_velocity | - | 453 531 39 39 | main | - | pointer small | 
 96 | QorvLever | filterEnv_curve | - | 455 596 30 29 | main | - | states 3 | 
 97 | QorvSlider | modEnv_attack | - | 556 535 21 102 | main | - | - | 
 98 | QorvSlider | modEnv_decay | - | 594 535 21 102 | main | - | - | 
 99 | QorvSlider | modEnv_sustain | - | 632 535 21 102 | main | - | - | 
100 | QorvSlider | modEnv_release | - | 670 535 21 102 | main | - | - | 
101 | QorvKnob | modEnv_velocity | - | 701 531 39 39 | main | - | pointer small | 
102 | QorvLever | modEnv_curve | - | 703 596 30 29 | main | - | states 3 | 
103 | QorvWaveDropdown | lfo1_shape | - | 906 531 71 21 | main | - | - | 
104 | QorvKnob | lfo1_rate_free | - | 795 567 39 39 | main | - | pointer small | 
105 | QorvKnob | lfo1_phase | - | 847 567 39 39 | main | - | pointer small | 
106 | QorvKnob | lfo1_amount | - | 900 567 39 39 | main | - | pointer small | 
107 | QorvKnob | lfo1_fade_in | - | 952 567 39 39 | main | - | pointer small | 
108 | QorvToggleButton | lfo1_sync_enabled | - | 874 638 50 24 | main | - | toggle ffff0000 0.5 0 1 | 
109 | QorvToggleButton | lfo1_retrigger | - | 806 638 64 24 | main | - | toggle ffff0000 0.5 0 1 | 
110 | QorvStepSelector | lfo1_rate_sync | - | 930 645 58 14 | main | - | format sync | 
111 | QorvWaveDropdown | lfo2_shape | - | 1156 531 71 21 | main | - | - | 
112 | QorvKnob | lfo2_rate_free | - | 1044 567 39 39 | main | - | pointer small | 
113 | QorvKnob | lfo2_phase | - | 1096 567 39 39 | main | - | pointer small | 
114 | QorvKnob | lfo2_amount | - | 1149 567 39 39 | main | - | pointer small | 
115 | QorvKnob | lfo2_fade_in | - | 1201 567 39 39 | main | - | pointer small | 
116 | QorvToggleButton | lfo2_sync_enabled | - | 1123 638 50 24 | main | - | toggle ffff0000 0.5 0 1 | 
117 | QorvToggleButton | lfo2_retrigger | - | 1055 638 64 24 | main | - | toggle ffff0000 0.5 0 1 | 
118 | QorvStepSelector | lfo2_rate_sync | - | 1179 645 58 14 | main | - | format sync | 
119 | QorvToggleButton | voice_mode | - | 164 801 50 24 | both | - | toggle ffff0000 0.5 0 1 | 
120 | QorvStepSelector | voice_count | - | 304 807 77 13 | both | - | format none | 
121 | QorvToggleButton | glide_time | - | 460 801 50 24 | both | - | toggle ffff0000 0.05 0 0.1 | 
122 | QorvStepSelector | pitch_bend_range | - | 649 806 59 14 | both | - | format none | 
123 | QorvMeter | output_meter_low | - | 1089 805 100 18 | both | - | meter -30 -3 ff17e906 timer 33 | 
124 | QorvMeter | output_meter_mid | - | 1188 805 21 18 | both | - | meter -3 0 fffff200 timer 33 | 
125 | QorvMeter | output_meter_high | - | 1208 805 14 18 | both | - | meter 0 6 ffff0000 timer 33 | 
126 | QorvOscilloscope | oscilloscope | - | 941 115 299 358 | main | - | timer 33 | Live audio oscilloscope
127 | QorvLogoGlitch | logo | - | 15 15 290 40 | both | - | timer 33 | 
128 | QorvModSource | modslot1_source | - | 29 709 124 25 | main | - | slot 1 | 
129 | QorvModDest | modslot1_dest | modslot1_amount | 30 739 122 19 | main | - | slot 1 | 
130 | QorvModSource | modslot2_source | - | 181 709 136 25 | main | - | slot 2 | 
131 | QorvModDest | modslot2_dest | modslot2_amount | 183 739 133 18 | main | - | slot 2 | 
132 | QorvModSource | modslot3_source | - | 345 710 132 24 | main | - | slot 3 | 
133 | QorvModDest | modslot3_dest | modslot3_amount | 346 739 131 19 | main | - | slot 3 | 
134 | QorvModSource | modslot4_source | - | 507 709 131 23 | main | - | slot 4 | 
135 | QorvModDest | modslot4_dest | modslot4_amount | 507 739 131 18 | main | - | slot 4 | 
136 | QorvModSource | modslot5_source | - | 669 710 119 24 | main | - | slot 5 | 
137 | QorvModDest | modslot5_dest | modslot5_amount | 669 739 118 19 | main | - | slot 5 | 
138 | QorvModSource | modslot6_source | - | 815 710 131 24 | main | - | slot 6 | 
139 | QorvModDest | modslot6_dest | modslot6_amount | 816 739 129 19 | main | - | slot 6 | 
140 | QorvModSource | modslot7_source | - | 973 711 126 23 | main | - | slot 7 | 
141 | QorvModDest | modslot7_dest | modslot7_amount | 974 739 125 20 | main | - | slot 7 | 
142 | QorvModSource | modslot8_source | - | 1128 710 126 24 | main | - | slot 8 | 
143 | QorvModDest | modslot8_dest | modslot8_amount | 1128 739 126 19 | main | - | slot 8 | 
144 | QorvToggleButton | reverb_bypass | - | 88 160 50 24 | effects | - | toggle ffff0000 0.5 0 1 | 
145 | QorvKnob | reverb_predelay | - | 220 159 39 39 | effects | - | pointer small | 
146 | QorvKnob | reverb_damping | - | 290 159 39 39 | effects | - | pointer small | 
147 | QorvKnob | reverb_width | - | 360 159 39 39 | effects | - | pointer small | 
148 | QorvKnob | reverb_mix | - | 430 159 39 39 | effects | - | pointer small | 
149 | QorvKnob | reverb_size | - | 481 258 69 69 | effects | - | pointer large | 
150 | QorvReverbDecay | reverb_decay_view | reverb_size,reverb_damping | 120 266 306 69 | effects | - | timer 100 | Reverb decay shape (size + damping)
151 | QorvToggleButton | chorus_bypass | - | 718 157 50 24 | effects | - | toggle ffff0000 0.5 0 1 | 
152 | QorvKnob | chorus_rate | - | 850 158 39 39 | effects | - | pointer small | 
153 | QorvStepSelector | chorus_voices | - | 910 172 58 14 | effects | - | format none | 
154 | QorvKnob | chorus_spread | - | 994 158 39 39 | effects | - | pointer small | 
155 | QorvKnob | chorus_mix | - | 1060 158 39 39 | effects | - | pointer small | 
156 | QorvKnob | chorus_depth | - | 1111 257 69 69 | effects | - | pointer large | 
157 | QorvChorusLFOVis | chorus_lfo_view | chorus_rate,chorus_depth | 750 265 306 69 | effects | - | timer 33 | Chorus LFO motion
158 | QorvToggleButton | delay_bypass | - | 89 499 50 24 | effects | - | toggle ffff0000 0.5 0 1 | 
159 | QorvKnob | delay_time_l | - | 152 494 39 39 | effects | - | pointer small | 
160 | QorvKnob | delay_time_r | - | 222 494 39 39 | effects | - | pointer small | 
161 | QorvLever | delay_sync | - | 284 498 31 32 | effects | - | states 2 | 
162 | QorvStepSelector | delay_sync_rate_l | - | 329 509 75 13 | effects | - | format sync | 
163 | QorvKnob | delay_tone | - | 418 494 39 39 | effects | - | pointer small | 
164 | QorvLever | delay_ping_pong | - | 481 499 31 32 | effects | - | states 2 | 
165 | QorvKnob | delay_mix | - | 531 494 39 39 | effects | - | pointer small | 
166 | QorvKnob | delay_feedback | - | 481 595 69 69 | effects | - | pointer large | 
167 | QorvDelayTaps | delay_taps_view | delay_time_l,delay_time_r,delay_feedback | 120 603 306 69 | effects | - | timer 66 | Delay taps L (top) / R (bottom) with feedback decay
168 | QorvToggleButton | drive_bypass | - | 719 497 50 24 | effects | - | toggle ffff0000 0.5 0 1 | 
169 | QorvStepSelector | drive_type | - | 824 509 88 16 | effects | - | format none | 
170 | QorvKnob | drive_tone | - | 920 497 39 39 | effects | - | pointer small | 
171 | QorvKnob | drive_output | - | 990 496 39 39 | effects | - | pointer small | 
172 | QorvKnob | drive_mix | - | 1060 496 39 39 | effects | - | pointer small | 
173 | QorvKnob | drive_amount | - | 1111 595 69 69 | effects | - | pointer large | 
174 | QorvDriveCurve | drive_curve_view | drive_type,drive_amount | 750 603 306 69 | effects | - | timer 100 | Drive transfer curve for the selected type
175 | QorvActionButton | preset_prev | - | 371 41 20 14 | both | - | action previousPreset | Previous preset
176 | QorvActionButton | preset_next | - | 649 41 13 14 | both | - | action nextPreset | Next preset
177 | QorvActionButton | preset_init | - | 781 42 31 11 | both | - | action initialisePatch | Initialise patch (reset to default)
178 | QorvActionButton | preset_save | - | 829 42 40 11 | both | - | action savePreset | Save current patch as a preset
179 | QorvActionButton | ab_swap | - | 731 41 30 14 | both | - | action swapSnapshots | Swap between A and B snapshots
180 | QorvActionButton | fx_toggle | - | 1139 36 50 24 | both | - | action toggleEffectsPage | Toggle FX panel
181 | QorvActionButton | settings | - | 1197 30 35 35 | both | - | action openSettings | Settings / About
182 | QorvTextDisplay | preset_name | - | 392 34 250 29 | both | - | text ffff0000 17 10 click presetBrowser | Current preset - click for browser
183 | QorvMidiLed | midi_led | - | 931 36 21 19 | both | - | timer 66 | MIDI activity indicator
184 | QorvTextDisplay | active_voices | - | 972 38 22 20 | both | - | text ffff0000 12 15 noclick | Active voice count
185 | QorvCpuBar | cpu_load | - | 1013 36 23 20 | both | - | timer 100 | CPU load
186 | QorvTextDisplay | host_tempo | - | 1056 38 22 20 | both | - | text ff17e906 12 5 noclick | Tempo (from host)
187 | QorvHeartbeat | heartbeat | - | 1098 36 21 20 | both | - | timer 33 | Output level
188 | QorvABIndicator | ab_indicator | - | 731 41 30 14 | both | - | timer 100 | Active snapshot indicator (A or B)
)";

// One row of the sheet, in column order. Only number is converted; every other cell stays as
// written, with "-" kept as the literal text "-" and not turned into an empty string.
struct SheetRow
{
    // Zero until parsed; parseSheet always sets it from the first cell.
    int number = 0;
    // bounds holds the "x y w h" cell as one string, such as "1052 798 30 30", for the caller to
    // split. tooltip is empty for rows whose last cell is blank.
    std::string className, id, reads, bounds, page, group, args, tooltip;
};

// Trims only the space character, not tabs or other whitespace. For example, " pointer small " has
// its first non-space at index 1 and its last at 13, so substr(1, 13) gives "pointer small".
inline std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    // A string that is empty or all spaces has no first non-space and comes back empty. The blank
    // line the literal opens with therefore trims to nothing.
    if (first == std::string::npos)
        return {};
    // Length is last - first + 1 so that the last non-space character is kept.
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Reads the literal line by line and builds a fresh vector each call, in the sheet's order.
// Nothing is cached, so each caller parses the text again.
inline std::vector<SheetRow> parseSheet()
{
    std::vector<SheetRow> result;
    // Reads from a copy of the literal, leaving designSheet itself untouched.
    std::istringstream lines(designSheet);
    std::string line;
    while (std::getline(lines, line))
    {
        // Skips lines that are empty or all spaces, such as the newline right after the literal's
        // opening R"(.
        if (trim(line).empty())
            continue;
        // Gathers the row's cells in left-to-right order, already trimmed.
        std::vector<std::string> cells;
        size_t start = 0;
        // Each pass takes the text from start up to the next '|' and then moves start just past
        // that bar. Row 1, for example, has eight bars and yields eight cells here.
        for (size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            cells.push_back(trim(line.substr(start, bar - start)));
        // The text after the last bar is the ninth cell. The rows end in "| ", so that text is a
        // single space, and tooltip trims to empty.
        cells.push_back(trim(line.substr(start)));
        // Nine cells are needed, so a tooltip or any other cell that itself contains '|' makes the
        // row throw.
        if (cells.size() != 9)
            throw std::runtime_error("bad sheet line: " + line);
        // The braces fill SheetRow's fields in declaration order, which matches the column order.
        // std::stoi throws on a first cell that does not start with a number. Row 1 becomes number
        // 1, className "QorvKnob", id "master_volume", reads "-", bounds "1052 798 30 30", page
        // "both", group "-", args "pointer small" and an empty tooltip.
        result.push_back(
            {std::stoi(cells[0]), cells[1], cells[2], cells[3], cells[4], cells[5], cells[6], cells[7], cells[8]});
    }
    // Holds one entry for each non-blank line of the sheet, so its size is the number of rows
    // written out above.
    return result;
}

} // namespace QorvTest
