// Colors at the Qt boundary, and the application palette as the platform's system colors.
#pragma once

#include "platform/Types.h"

class QColor;

namespace nv {

// Resolves system colors through ColorToRGB.
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);
// Takes the system colors from the application palette (the active color group): window and its text, button
// face, text, light, midlight, dark and shadow, highlight and its text, disabled text, tool tips. Colors
// without a counterpart in the palette keep their values. A program calls it after creating its application
// object, and again when the palette changes; ResetSystemColors returns to the fixed palette.
void InstallApplicationPalette();

}  // namespace nv
