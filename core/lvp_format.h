// The constants of the presentation file format, shared by every reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// The kinds of control; each value is the tag byte that opens the control's record.
enum class ControlKind : int16_t {
    None = -1,
    JumpToSlide = 0xC3,
    DosShell = 0xC4,
    ExternalCommand = 0xC5,
    ExternalCommandPause = 0xC6,
    ProgramExit = 0xC7,
    OverlaySlide = 0xCB,
    TimedJump = 0xCC,
    TimedOverlay = 0xCD,
    JumpToPrevious = 0xCE,
};

} // namespace core

namespace core::lvp {

inline constexpr const char* kPlainHeader = "Lumivox Presentation File";
inline constexpr const char* kCompiledHeader = "Compiled Lumivox Presentation File";
// Carriage return and line feed, then the DOS end-of-text mark so that typing the file shows
// only the header line, then one byte 0xFE.
inline constexpr uint8_t kHeaderTrailer[4] = {0x0D, 0x0A, 0x1A, 0xFE};

inline constexpr uint8_t kEndTag = 0xC0;
inline constexpr uint8_t kStartTag = 0xC1;
inline constexpr uint8_t kSlideTag = 0xC2;
inline constexpr uint8_t kFormatTag = 0xC9;
inline constexpr uint8_t kCompiledTag = 0xCA;

// Names and commands are at most 119 bytes; the reading buffer holds one more for the zero.
inline constexpr size_t kTextBufferSize = 120;

// True for the tag bytes that open a control record.
inline bool is_control_tag(int byte) {
    switch (static_cast<ControlKind>(byte)) {
    case ControlKind::JumpToSlide:
    case ControlKind::DosShell:
    case ControlKind::ExternalCommand:
    case ControlKind::ExternalCommandPause:
    case ControlKind::ProgramExit:
    case ControlKind::OverlaySlide:
    case ControlKind::TimedJump:
    case ControlKind::TimedOverlay:
    case ControlKind::JumpToPrevious:
        return true;
    default:
        return false;
    }
}

// What follows the five words of a control record, by kind.
enum class ControlPayload { None, Target, Command, TargetAndDelay };

inline ControlPayload control_payload(int kind) {
    switch (static_cast<ControlKind>(kind)) {
    case ControlKind::JumpToSlide:
    case ControlKind::OverlaySlide:
        return ControlPayload::Target;
    case ControlKind::ExternalCommand:
    case ControlKind::ExternalCommandPause:
        return ControlPayload::Command;
    case ControlKind::TimedJump:
    case ControlKind::TimedOverlay:
        return ControlPayload::TargetAndDelay;
    default:
        return ControlPayload::None;
    }
}

} // namespace core::lvp
