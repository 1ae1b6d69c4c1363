// Basic value types of the platform layer: points, rectangles, colors, bit sets over enumerations,
// currency and date-time values.
#pragma once

#include <cstdint>
#include <compare>
#include <initializer_list>
#include <type_traits>

#include "platform/NvExport.h"

namespace nv {

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and Bottom are excluded: a rectangle of one cell at (2, 3) is {2, 3, 3, 4}.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  // Computed in 64 bits and held to int32_t: a rectangle spanning more than 2^31 reports INT32_MAX.
  int32_t Width() const;
  int32_t Height() const;
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }
inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }
TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
// True when the rectangle covers no point (Right <= Left or Bottom <= Top).
inline bool IsRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }
inline bool EqualRect(const TRect& A, const TRect& B) { return A == B; }
inline bool PtInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// Sets Dest to the common part of A and B; an empty result is {0,0,0,0} and returns false.
bool IntersectRect(TRect& Dest, const TRect& A, const TRect& B);
// Sets Dest to the smallest rectangle holding A and B (empty rectangles are ignored); false when both are empty.
bool UnionRect(TRect& Dest, const TRect& A, const TRect& B);
// A coordinate computed in 64 bits (a position plus sizes, a scaled size) brought back into range: values
// beyond int32_t stick to its limits instead of wrapping around.
inline int32_t ClampToInt32(int64_t V) {
  return V < INT32_MIN ? INT32_MIN : V > INT32_MAX ? INT32_MAX : static_cast<int32_t>(V);
}
// Moving and growing stick to the limits of int32_t likewise.
void OffsetRect(TRect& R, int32_t DX, int32_t DY);
void InflateRect(TRect& R, int32_t DX, int32_t DY);

// Half of V rounded down, below zero as well (division rounds toward zero). Centring with it puts a text or a
// picture on the same pixel of its cell wherever the cell lies, so a cell scrolled partly out of a pane is
// painted as its moved pixels show it.
constexpr int64_t HalfDown(int64_t V) { return V >= 0 ? V / 2 : -((1 - V) / 2); }

// Colors in the platform layout 0x00BBGGRR. Bit 31 marks a system color: 0x80000000 + index.
using TColor = int32_t;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0x80000000u + static_cast<uint32_t>(Index)); }
constexpr bool IsSystemColor(TColor C) { return (static_cast<uint32_t>(C) & 0x80000000u) != 0; }
constexpr int SystemColorIndex(TColor C) { return static_cast<int>(static_cast<uint32_t>(C) & 0xFFu); }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr int SystemColorCount = 25;

constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }
constexpr uint8_t GetRValue(TColor C) { return static_cast<uint8_t>(C & 0xFF); }
constexpr uint8_t GetGValue(TColor C) { return static_cast<uint8_t>((C >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor C) { return static_cast<uint8_t>((C >> 16) & 0xFF); }

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clMaroon = RGB(128, 0, 0);
constexpr TColor clGreen = RGB(0, 128, 0);
constexpr TColor clOlive = RGB(128, 128, 0);
constexpr TColor clNavy = RGB(0, 0, 128);
constexpr TColor clPurple = RGB(128, 0, 128);
constexpr TColor clTeal = RGB(0, 128, 128);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clYellow = RGB(255, 255, 0);
constexpr TColor clBlue = RGB(0, 0, 255);
constexpr TColor clFuchsia = RGB(255, 0, 255);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clWhite = RGB(255, 255, 255);

// Resolves a system color to its RGB value (0x00BBGGRR) through the current system palette; other colors are
// returned as they are. clNone and clDefault are returned unchanged.
TColor ColorToRGB(TColor Color);
// The palette behind ColorToRGB: a fixed light palette until a program (the Qt layer) installs another.
void SetSystemColor(int Index, TColor RGBValue);
TColor GetSystemColor(int Index);
void ResetSystemColors();

// A set over an unscoped enumeration whose ordinals are below 64. Bit n of the raw value is ordinal n, as the
// stream formats store sets.
template <typename E>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet holds enumeration values");
  uint64_t FBits = 0;
  static constexpr uint64_t Bit(E V) { return uint64_t{1} << static_cast<unsigned>(V); }

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Values) {
    for (E V : Values) FBits |= Bit(V);
  }
  static constexpr TSet FromBits(uint64_t Bits) { TSet S; S.FBits = Bits; return S; }
  // All values from First to Last, inclusive.
  static constexpr TSet Range(E First, E Last) {
    TSet S;
    for (unsigned i = static_cast<unsigned>(First); i <= static_cast<unsigned>(Last); ++i) S.FBits |= uint64_t{1} << i;
    return S;
  }
  constexpr uint64_t Bits() const { return FBits; }
  constexpr bool Contains(E V) const { return (FBits & Bit(V)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr void Include(E V) { FBits |= Bit(V); }
  constexpr void Exclude(E V) { FBits &= ~Bit(V); }
  constexpr TSet operator+(TSet O) const { return FromBits(FBits | O.FBits); }
  constexpr TSet operator-(TSet O) const { return FromBits(FBits & ~O.FBits); }
  constexpr TSet operator*(TSet O) const { return FromBits(FBits & O.FBits); }
  constexpr TSet operator+(E V) const { return FromBits(FBits | Bit(V)); }
  constexpr TSet operator-(E V) const { return FromBits(FBits & ~Bit(V)); }
  constexpr TSet& operator+=(TSet O) { FBits |= O.FBits; return *this; }
  constexpr TSet& operator-=(TSet O) { FBits &= ~O.FBits; return *this; }
  constexpr TSet& operator*=(TSet O) { FBits &= O.FBits; return *this; }
  constexpr TSet& operator+=(E V) { FBits |= Bit(V); return *this; }
  constexpr TSet& operator-=(E V) { FBits &= ~Bit(V); return *this; }
  // True when every member of this set is in O.
  constexpr bool operator<=(TSet O) const { return (FBits & ~O.FBits) == 0; }
  friend constexpr bool operator==(TSet, TSet) = default;
};

// Currency: a signed 64-bit count of ten-thousandths (1.5 is 15000).
class TCurrency {
  int64_t FValue = 0;

 public:
  constexpr TCurrency() = default;
  static constexpr TCurrency FromRaw(int64_t Raw) { TCurrency C; C.FValue = Raw; return C; }
  // Rounds half away from zero to four decimals; raises EConvertError outside the representable range.
  static TCurrency FromDouble(double Value);
  static constexpr TCurrency FromInt(int64_t Value) { return FromRaw(Value * 10000); }
  constexpr int64_t Raw() const { return FValue; }
  double ToDouble() const { return static_cast<double>(FValue) / 10000.0; }
  friend constexpr auto operator<=>(TCurrency, TCurrency) = default;
  friend constexpr TCurrency operator+(TCurrency A, TCurrency B) { return FromRaw(A.FValue + B.FValue); }
  friend constexpr TCurrency operator-(TCurrency A, TCurrency B) { return FromRaw(A.FValue - B.FValue); }
  constexpr TCurrency operator-() const { return FromRaw(-FValue); }
};

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

}  // namespace nv
