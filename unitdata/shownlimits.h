#pragma once
// The largest values the window's controls can show; the command line's check lists stored
// values beyond them. The window's tables take these, so the two cannot drift apart.
#include <cstdint>

constexpr std::uint32_t kShownCompositionByte = 10;  // Composition Hi and Lo, each
constexpr std::uint32_t kShownJamming = 127;
constexpr std::uint32_t kShownSpecialMarkers = 3;  // the Special Marker list: 0..2
constexpr std::uint32_t kShownPictures = 36;       // the picture list: none, then pictures 1..35
