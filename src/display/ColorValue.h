// The 32-bit colour value of palettes and plots: red in bits 0-7, green 8-15, blue 16-23.
#pragma once

#include <cstdint>

namespace orvane {

// Bits 24-31 are zero in every colour the program makes; a colour read from a file keeps the
// 32 bits it had, and the channel helpers below ignore the top byte. The decimal value is what
// files and XML hold (white is 16777215).
using ColorValue = uint32_t;

constexpr ColorValue MakeColor(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<ColorValue>(red) | static_cast<ColorValue>(green) << 8 |
           static_cast<ColorValue>(blue) << 16;
}
constexpr ColorValue GreyColor(uint8_t level) {
    return MakeColor(level, level, level);
}
constexpr uint8_t RedOf(ColorValue c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GreenOf(ColorValue c) {
    return static_cast<uint8_t>(c >> 8 & 0xFF);
}
constexpr uint8_t BlueOf(ColorValue c) {
    return static_cast<uint8_t>(c >> 16 & 0xFF);
}

inline constexpr ColorValue kBlack = 0;
inline constexpr ColorValue kWhite = MakeColor(255, 255, 255);  // 16777215
inline constexpr ColorValue kRed = MakeColor(255, 0, 0);        // 255
inline constexpr ColorValue kDarkRed = MakeColor(96, 0, 0);     // 96
inline constexpr ColorValue kDarkBlue = MakeColor(0, 0, 96);    // 6291456
inline constexpr ColorValue kDarkGrey = GreyColor(96);          // 6316128

}  // namespace orvane
