// The default table's sounds, synthesised: 48 kHz mono 16-bit samples.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kTableSoundRate = 48000;

std::vector<int16_t> bumpersound();  // a bright struck ring
std::vector<int16_t> wallsound();    // a short knock of ball on rail
std::vector<int16_t> launchsound();  // the plunger's spring letting go
std::vector<int16_t> nudgesound();   // a dull thump of the cabinet
