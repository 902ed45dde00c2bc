// What the host's windows look like from outside: class texts, style, the command window's caption and the
// classes of dialog controls.
#pragma once

#include <cstdint>

namespace hostapi {

/// Class text contained in the class name of the main frame and of the command window.
inline constexpr char kMainFrameClass[] = "Afx:400000:8:";
/// Class text contained in the class name of the second frame.
inline constexpr char kSecondFrameClass[] = "Afx:400000:b:";
/// Style bits every frame has: border, thick frame, minimise box, maximise box.
inline constexpr std::uint32_t kFrameStyle = 0x00800000 | 0x00040000 | 0x00020000 | 0x00010000;
/// Style bit of a bordered window (every dialog has it).
inline constexpr std::uint32_t kBorderStyle = 0x00800000;
/// The host's fixed caption of its command window.
inline constexpr char kCommandWindowCaption[] = "Command Line";
/// Classes of dialog controls.
inline constexpr char kButtonClass[] = "BUTTON";
inline constexpr char kStaticClass[] = "STATIC";
/// The class of dialog windows.
inline constexpr char kDialogClass[] = "#32770";

}  // namespace hostapi
