#include "engine/AnalogOscillator.h"

// Everything per sample lives inline in the header; the unison arithmetic is in UnisonVoice.cpp.
