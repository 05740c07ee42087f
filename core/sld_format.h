// The constants of the AutoCAD slide format, shared by the renderer and the slide writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core::sld {

// The file opens with this text and a type byte, then the header level.
inline constexpr char kSignature[] = "AutoCAD Slide\r\n\x1a";
inline constexpr size_t kSignatureLength = sizeof kSignature; // the closing zero is in the file
inline constexpr uint8_t kTypeIndicator = 0x56;
inline constexpr size_t kBytesBeforeLevel = kSignatureLength + 1;

// The old header (level 1) ends with the aspect ratio as a double, the hardware-fill flag and a
// filler byte; the new one (level 2) with a word of 0x1234 that shows the byte order.
inline constexpr int kOldLevel = 1;
inline constexpr int kNewLevel = 2;
inline constexpr size_t kOldHeaderRest = 11;
inline constexpr uint16_t kByteOrderTest = 0x1234;
inline constexpr uint16_t kByteOrderTestSwapped = 0x3412;

// A record opens with a word whose high byte says what it is: up to 0xFA the first coordinate
// of a full vector, then the record codes.
inline constexpr int kHighestVectorByte = 0xFA;
inline constexpr uint8_t kOffsetVector = 0xFB;
inline constexpr uint8_t kEndOfFile = 0xFC;
inline constexpr uint8_t kSolidFill = 0xFD;
inline constexpr uint8_t kCommonEndpoint = 0xFE;
inline constexpr uint8_t kColour = 0xFF;

} // namespace core::sld
