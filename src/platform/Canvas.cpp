// Sections: regions | text layout | edge geometry | frame-control geometry | canvas tools
#include "platform/Canvas.h"

#include <algorithm>
#include <array>

namespace nv {

// Regions

namespace {

// Appends the parts of A outside B: the bands above and below B, then the pieces left and right of it.
void SubtractRect(const TRect& A, const TRect& B, std::vector<TRect>& Out) {
  TRect I;
  if (!IntersectRect(I, A, B)) {
    Out.push_back(A);
    return;
  }
  if (A.Top < I.Top) Out.push_back({A.Left, A.Top, A.Right, I.Top});
  if (I.Bottom < A.Bottom) Out.push_back({A.Left, I.Bottom, A.Right, A.Bottom});
  if (A.Left < I.Left) Out.push_back({A.Left, I.Top, I.Left, I.Bottom});
  if (I.Right < A.Right) Out.push_back({I.Right, I.Top, A.Right, I.Bottom});
}

std::vector<TRect> Subtract(const std::vector<TRect>& A, const std::vector<TRect>& B) {
  std::vector<TRect> Result = A;
  std::vector<TRect> Next;
  for (const TRect& Cut : B) {
    Next.clear();
    for (const TRect& R : Result) SubtractRect(R, Cut, Next);
    Result.swap(Next);
  }
  return Result;
}

}  // namespace

TRegion::TRegion(const TRect& R) {
  if (!IsRectEmpty(R)) FRects.push_back(R);
}

TRect TRegion::Bounds() const {
  TRect B;
  for (const TRect& R : FRects) UnionRect(B, B, R);
  return B;
}

bool TRegion::Contains(TPoint P) const {
  return std::any_of(FRects.begin(), FRects.end(), [&](const TRect& R) { return PtInRect(R, P); });
}

int64_t TRegion::Area() const {
  int64_t Sum = 0;
  for (const TRect& R : FRects) Sum += static_cast<int64_t>(R.Width()) * R.Height();
  return Sum;
}

void TRegion::Offset(int32_t DX, int32_t DY) {
  for (TRect& R : FRects) OffsetRect(R, DX, DY);
}

TRegion TRegion::operator|(const TRegion& O) const {
  TRegion Result = *this;
  std::vector<TRect> Extra = Subtract(O.FRects, FRects);
  Result.FRects.insert(Result.FRects.end(), Extra.begin(), Extra.end());
  return Result;
}

TRegion TRegion::operator&(const TRegion& O) const {
  TRegion Result;
  TRect I;
  for (const TRect& A : FRects)
    for (const TRect& B : O.FRects)
      if (IntersectRect(I, A, B)) Result.FRects.push_back(I);
  return Result;
}

TRegion TRegion::operator-(const TRegion& O) const {
  TRegion Result;
  Result.FRects = Subtract(FRects, O.FRects);
  return Result;
}

TRegion TRegion::operator^(const TRegion& O) const {
  TRegion Result = *this - O;
  std::vector<TRect> Extra = Subtract(O.FRects, FRects);
  Result.FRects.insert(Result.FRects.end(), Extra.begin(), Extra.end());
  return Result;
}

bool TRegion::operator==(const TRegion& O) const { return (*this ^ O).Empty(); }

// Text layout

namespace {

// The byte after the UTF-8 character at I; a stray byte counts as one character.
size_t NextChar(std::string_view S, size_t I) {
  unsigned char C = static_cast<unsigned char>(S[I]);
  size_t Len = C < 0x80 ? 1 : (C >> 5) == 0x6 ? 2 : (C >> 4) == 0xE ? 3 : (C >> 3) == 0x1E ? 4 : 1;
  size_t End = I + 1;
  while (End < S.size() && End < I + Len && (static_cast<unsigned char>(S[End]) & 0xC0) == 0x80) ++End;
  return End;
}

std::string StripPrefixes(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '&') {
      Out += S[i];
    } else if (i + 1 < S.size() && S[i + 1] == '&') {
      Out += '&';
      ++i;
    }
  }
  return Out;
}

std::vector<std::string_view> SplitHardLines(std::string_view S) {
  std::vector<std::string_view> Lines;
  size_t Start = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '\r' && S[i] != '\n') continue;
    Lines.push_back(S.substr(Start, i - Start));
    if (S[i] == '\r' && i + 1 < S.size() && S[i + 1] == '\n') ++i;
    Start = i + 1;
  }
  Lines.push_back(S.substr(Start));
  return Lines;
}

class TLineMaker {
  const TTextMeasure& M;
  bool FExpandTabs;
  int32_t FWidth;  // the width lines must fit

 public:
  TLineMaker(const TTextMeasure& Measure, bool ExpandTabs, int32_t Width)
      : M(Measure), FExpandTabs(ExpandTabs), FWidth(Width) {}

  int32_t TabStop(int32_t X) const { return M.TabWidth > 0 ? (X / M.TabWidth + 1) * M.TabWidth : X; }

  // The width of a line; with Runs, also its pieces between tabs (X relative to the line's start).
  int32_t LineWidth(std::string_view Line, std::vector<TTextRun>* Runs = nullptr) const {
    if (!FExpandTabs) {
      int32_t W = Line.empty() ? 0 : M.Width(Line);
      if (Runs && !Line.empty()) Runs->push_back({std::string(Line), 0, 0, W});
      return W;
    }
    int32_t X = 0;
    size_t Start = 0;
    for (size_t i = 0; i <= Line.size(); ++i) {
      if (i < Line.size() && Line[i] != '\t') continue;
      std::string_view Piece = Line.substr(Start, i - Start);
      if (!Piece.empty()) {
        int32_t W = M.Width(Piece);
        if (Runs) Runs->push_back({std::string(Piece), X, 0, W});
        X += W;
      }
      if (i < Line.size()) X = TabStop(X);
      Start = i + 1;
    }
    return X;
  }

  bool IsBlank(char C) const { return C == ' ' || (C == '\t' && FExpandTabs); }

  // The byte length of the longest prefix of the word at the start of Rest that fits from X on (0 when not even
  // its first character does), with its width in Width. The prefix grows by doubling and is then narrowed by halving, so a long
  // word costs measurements of about the length that fits, not of the whole word for every line it yields.
  // Word runs to the first blank of Rest, found only as far as the prefixes reach; Whole tells whether the prefix
  // is the whole word.
  size_t Fit(std::string_view Rest, int32_t X, int32_t& Width, bool& Whole) const {
    auto AtEnd = [&](size_t At) { return At >= Rest.size() || IsBlank(Rest[At]); };
    auto Advance = [&](size_t From, size_t Chars) {
      while (Chars-- > 0 && !AtEnd(From)) From = NextChar(Rest, From);
      return From;
    };
    auto Fits = [&](size_t End, int32_t& W) {
      W = M.Width(Rest.substr(0, End));
      return X + W <= FWidth;
    };
    size_t GoodChars = 0, GoodEnd = 0;
    int32_t GoodWidth = 0, W = 0;
    size_t BadChars = 0;  // 0: no prefix found too wide yet
    for (size_t Chars = 1;; Chars *= 2) {
      size_t End = Advance(GoodEnd, Chars - GoodChars);
      if (!Fits(End, W)) {
        BadChars = Chars;
        break;
      }
      GoodChars = Chars;
      GoodEnd = End;
      GoodWidth = W;
      if (AtEnd(End)) break;
    }
    while (BadChars > GoodChars + 1) {
      size_t MidChars = (GoodChars + BadChars) / 2;
      size_t End = Advance(GoodEnd, MidChars - GoodChars);
      if (Fits(End, W)) {
        GoodChars = MidChars;
        GoodEnd = End;
        GoodWidth = W;
      } else {
        BadChars = MidChars;
      }
    }
    Width = GoodWidth;
    Whole = AtEnd(GoodEnd) && GoodEnd > 0;
    return GoodEnd;
  }

  // Breaks one hard line between words so that the pieces fit.
  void Wrap(std::string_view S, std::vector<std::string_view>& Out) const {
    size_t Pos = 0;
    while (true) {
      int32_t X = 0;
      bool HasWord = false;
      size_t KeepEnd = 0, NextStart = 0;  // the last break: the line ends at KeepEnd, the next starts at NextStart
      bool HasBreak = false;
      size_t i = Pos;
      bool Broke = false;
      while (i < S.size()) {
        if (IsBlank(S[i])) {
          if (HasWord) {
            KeepEnd = i;
            HasBreak = true;
          }
          while (i < S.size() && IsBlank(S[i])) {
            X = S[i] == '\t' ? TabStop(X) : X + M.Width(" ");
            ++i;
          }
          NextStart = i;
          continue;
        }
        int32_t W = 0;
        bool Whole = false;
        size_t Cut = Fit(S.substr(i), X, W, Whole);
        if (Whole) {
          X += W;
          HasWord = true;
          i += Cut;
          continue;
        }
        if (HasBreak) {
          Out.push_back(S.substr(Pos, KeepEnd - Pos));
          Pos = NextStart;
        } else {
          if (Cut == 0) Cut = NextChar(S, i) - i;  // one character per line at least
          Out.push_back(S.substr(Pos, i + Cut - Pos));
          Pos = i + Cut;
        }
        Broke = true;
        break;
      }
      if (!Broke) {
        Out.push_back(S.substr(Pos));
        return;
      }
      if (Pos >= S.size()) return;
    }
  }

  // Cuts a line wider than the width and ends it with "...".
  std::string Ellipsize(std::string_view Line) const {
    static constexpr std::string_view Dots = "...";
    int32_t DotsWidth = M.Width(Dots);
    std::vector<size_t> Ends{0};
    for (size_t i = 0; i < Line.size(); i = NextChar(Line, i)) Ends.push_back(NextChar(Line, i));
    size_t Lo = 0, Hi = Ends.size() - 1;
    while (Lo < Hi) {
      size_t Mid = (Lo + Hi + 1) / 2;
      if (LineWidth(Line.substr(0, Ends[Mid])) + DotsWidth <= FWidth) Lo = Mid; else Hi = Mid - 1;
    }
    return std::string(Line.substr(0, Ends[Lo])) + std::string(Dots);
  }
};

}  // namespace

TTextLayout LayoutText(std::string_view Text, const TRect& R, uint32_t Flags, const TTextMeasure& Measure) {
  std::string Stripped;
  if (!(Flags & DT_NOPREFIX)) {
    Stripped = StripPrefixes(Text);
    Text = Stripped;
  }
  std::string Joined;
  if (Flags & DT_SINGLELINE) {
    for (char C : Text)
      if (C != '\r' && C != '\n') Joined += C;
    Text = Joined;
  }
  TLineMaker Maker(Measure, (Flags & DT_EXPANDTABS) != 0, R.Width());

  std::vector<std::string_view> Pieces;
  for (std::string_view Hard : SplitHardLines(Text)) {
    if ((Flags & DT_WORDBREAK) && !(Flags & DT_SINGLELINE)) Maker.Wrap(Hard, Pieces); else Pieces.push_back(Hard);
  }

  TTextLayout Layout;
  const int32_t LineHeight = Measure.LineHeight;
  Layout.Height = ClampToInt32(static_cast<int64_t>(Pieces.size()) * LineHeight);
  int32_t Top = R.Top;
  if (!(Flags & DT_CALCRECT)) {
    if (Flags & DT_VCENTER) Top = ClampToInt32(HalfDown(int64_t{R.Top} + R.Bottom - Layout.Height));
    else if (Flags & DT_BOTTOM) Top = ClampToInt32(int64_t{R.Bottom} - Layout.Height);
  }
  std::vector<TTextRun> Runs;
  for (size_t Line = 0; Line < Pieces.size(); ++Line) {
    std::string Ellipsized;
    std::string_view Piece = Pieces[Line];
    if ((Flags & DT_END_ELLIPSIS) && Maker.LineWidth(Piece) > R.Width()) {
      Ellipsized = Maker.Ellipsize(Piece);
      Piece = Ellipsized;
    }
    Runs.clear();
    int32_t W = Maker.LineWidth(Piece, &Runs);
    int32_t X = (Flags & DT_CENTER)  ? ClampToInt32(HalfDown(int64_t{R.Left} + R.Right - W))
                : (Flags & DT_RIGHT) ? ClampToInt32(int64_t{R.Right} - W)
                                     : R.Left;
    int32_t Y = ClampToInt32(Top + static_cast<int64_t>(Line) * LineHeight);
    for (TTextRun& Run : Runs) {
      Run.X += X;
      Run.Y = Y;
      Layout.Runs.push_back(std::move(Run));
    }
    Layout.LineRects.push_back({X, Y, ClampToInt32(int64_t{X} + W), ClampToInt32(int64_t{Y} + LineHeight)});
    Layout.Width = std::max(Layout.Width, W);
  }
  return Layout;
}

// Edge geometry

namespace {

struct TRing {
  uint32_t Bit;
  TColor Light;  // top and left
  TColor Dark;   // bottom and right
};

void AddRing(std::vector<TColorRect>& Out, TRect& R, uint32_t Sides, TColor Light, TColor Dark, int32_t T) {
  if (IsRectEmpty(R)) return;
  T = std::max(1, std::min({T, R.Width() / 2, R.Height() / 2}));
  if (Sides & BF_TOP) Out.push_back({{R.Left, R.Top, R.Right, R.Top + T}, Light});
  if (Sides & BF_LEFT) Out.push_back({{R.Left, R.Top, R.Left + T, R.Bottom}, Light});
  if (Sides & BF_BOTTOM) Out.push_back({{R.Left, R.Bottom - T, R.Right, R.Bottom}, Dark});
  if (Sides & BF_RIGHT) Out.push_back({{R.Right - T, R.Top, R.Right, R.Bottom}, Dark});
  if (Sides & BF_LEFT) R.Left += T;
  if (Sides & BF_TOP) R.Top += T;
  if (Sides & BF_RIGHT) R.Right -= T;
  if (Sides & BF_BOTTOM) R.Bottom -= T;
}

}  // namespace

std::vector<TColorRect> EdgeRects(TRect& R, uint32_t Edge, uint32_t Flags, int32_t Thickness) {
  std::vector<TColorRect> Out;
  TRect Inner = R;
  const uint32_t Sides = Flags & BF_RECT;
  const int32_t T = Thickness;
  if (Edge & BDR_RAISEDOUTER) AddRing(Out, Inner, Sides, cl3DLight, cl3DDkShadow, T);
  else if (Edge & BDR_SUNKENOUTER) AddRing(Out, Inner, Sides, clBtnShadow, clBtnHighlight, T);
  if (Edge & BDR_RAISEDINNER) AddRing(Out, Inner, Sides, clBtnHighlight, clBtnShadow, T);
  else if (Edge & BDR_SUNKENINNER) AddRing(Out, Inner, Sides, cl3DDkShadow, cl3DLight, T);
  if ((Flags & BF_MIDDLE) && !IsRectEmpty(Inner)) Out.push_back({Inner, clBtnFace});
  if (Flags & BF_ADJUST) R = Inner;
  return Out;
}

// Frame-control geometry

namespace {

// The check mark, a 7 x 7 glyph.
constexpr std::array<const char*, 7> CheckGlyph = {
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};

void AddFrame(std::vector<TColorRect>& Out, const TRect& R, TColor Color, int32_t T) {
  TRect Inner = R;
  AddRing(Out, Inner, BF_RECT, Color, Color, T);
}

// The glyph sampled at the centres of a G x G square at (X, Y), one rectangle per horizontal run.
void AddCheckMark(std::vector<TColorRect>& Out, int32_t X, int32_t Y, int32_t G, TColor Color) {
  for (int32_t Row = 0; Row < G; ++Row) {
    const char* Line = CheckGlyph[((2 * Row + 1) * 7) / (2 * G)];
    int32_t RunStart = -1;
    for (int32_t Col = 0; Col <= G; ++Col) {
      bool Set = Col < G && Line[((2 * Col + 1) * 7) / (2 * G)] == '#';
      if (Set && RunStart < 0) RunStart = Col;
      if (!Set && RunStart >= 0) {
        Out.push_back({{X + RunStart, Y + Row, X + Col, Y + Row + 1}, Color});
        RunStart = -1;
      }
    }
  }
}

// A triangle pointing in Direction (DFCS_SCROLLUP ... DFCS_SCROLLRIGHT), centred in R, one rectangle per row
// (or column) of pixels.
void AddArrow(std::vector<TColorRect>& Out, const TRect& R, uint32_t Direction, TColor Color) {
  const bool Vertical = Direction == DFCS_SCROLLUP || Direction == DFCS_SCROLLDOWN;
  const int32_t Across = Vertical ? R.Width() : R.Height();
  const int32_t Along = Vertical ? R.Height() : R.Width();
  int32_t Base = std::min(Across, Along) / 2 + 1;
  if (Base % 2 == 0) --Base;
  const int32_t Depth = (Base + 1) / 2;
  if (Base < 1 || Depth > Along || Base > Across) return;
  const int32_t A0 = (Vertical ? R.Left : R.Top) + (Across - Base) / 2;  // where the base starts across
  const int32_t D0 = (Vertical ? R.Top : R.Left) + (Along - Depth) / 2;   // first line along
  for (int32_t k = 0; k < Depth; ++k) {
    // Line k counts from the base; down and right arrows have their base first, at the top or left.
    const bool BaseFirst = Direction == DFCS_SCROLLDOWN || Direction == DFCS_SCROLLRIGHT;
    int32_t D = BaseFirst ? D0 + k : D0 + Depth - 1 - k;
    int32_t From = A0 + k, To = A0 + Base - k;
    Out.push_back({Vertical ? TRect{From, D, To, D + 1} : TRect{D, From, D + 1, To}, Color});
  }
}

void AddButton(std::vector<TColorRect>& Out, TRect& R, uint32_t State, int32_t T) {
  if (State & DFCS_FLAT) {
    AddFrame(Out, R, clBtnShadow, T);
    InflateRect(R, -T, -T);
    if (!IsRectEmpty(R)) Out.push_back({R, clBtnFace});
    return;
  }
  std::vector<TColorRect> Edge = EdgeRects(R, (State & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED,
                                           BF_RECT | BF_MIDDLE | BF_ADJUST, T);
  Out.insert(Out.end(), Edge.begin(), Edge.end());
}

}  // namespace

TColor CheckBoxFrameColor() {
  // Three parts of the box's own ground to two of the text: a grey on a light palette, and still a visible one
  // on a dark palette, where the button shadow is as dark as the window.
  TColor Ground = ColorToRGB(clWindow), Text = ColorToRGB(clWindowText);
  auto Mix = [&](int Shift) { return ((((Ground >> Shift) & 0xFF) * 3 + ((Text >> Shift) & 0xFF) * 2) / 5) << Shift; };
  return static_cast<TColor>(Mix(0) | Mix(8) | Mix(16));
}

TRect CheckMarkSquare(const TRect& Inner) {
  int32_t G = std::max(1, std::min(Inner.Width(), Inner.Height()) * 7 / 11);
  return Bounds(Inner.Left + (Inner.Width() - G) / 2, Inner.Top + (Inner.Height() - G) / 2, G, G);
}

std::vector<TColorRect> FrameControlRects(const TRect& R, uint32_t Type, uint32_t State, int32_t Thickness) {
  const int32_t T = std::max(1, Thickness);
  std::vector<TColorRect> Out;
  if (IsRectEmpty(R)) return Out;
  const uint32_t Kind = State & 0xFF;
  TRect Inner = R;
  if (Type == DFC_BUTTON && Kind == DFCS_BUTTONCHECK) {
    if (State & DFCS_FLAT) {
      AddFrame(Out, Inner, CheckBoxFrameColor(), T);
      InflateRect(Inner, -T, -T);
    } else {
      std::vector<TColorRect> Edge = EdgeRects(Inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST, T);
      Out.insert(Out.end(), Edge.begin(), Edge.end());
    }
    if (IsRectEmpty(Inner)) return Out;
    const bool Inactive = (State & DFCS_INACTIVE) != 0;
    Out.push_back({Inner, (State & (DFCS_PUSHED | DFCS_INACTIVE)) ? clBtnFace : clWindow});
    if (State & DFCS_CHECKED) {
      TRect G = CheckMarkSquare(Inner);
      AddCheckMark(Out, G.Left, G.Top, G.Width(), Inactive ? clGrayText : clWindowText);
    }
  } else if (Type == DFC_BUTTON && Kind == DFCS_BUTTONPUSH) {
    AddButton(Out, Inner, State, T);
  } else if (Type == DFC_SCROLL && (Kind <= DFCS_SCROLLRIGHT || Kind == DFCS_SCROLLCOMBOBOX)) {
    AddButton(Out, Inner, State, T);
    if (IsRectEmpty(Inner)) return Out;
    if (State & DFCS_PUSHED) OffsetRect(Inner, 1, 1);
    AddArrow(Out, Inner, Kind == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : Kind,
             (State & DFCS_INACTIVE) ? clGrayText : clBtnText);
  }
  return Out;
}

// Canvas tools

TPoint TCanvas::SetBrushOrg(int32_t X, int32_t Y) {
  TPoint Old = FBrushOrg;
  FBrushOrg = {X, Y};
  return Old;
}

TPoint TCanvas::SetWindowOrg(int32_t X, int32_t Y) {
  TPoint Old = FWindowOrg;
  FWindowOrg = {X, Y};
  return Old;
}

void TCanvas::CopyTools(const TCanvas& Source) {
  SetBrush(Source.GetBrush());
  SetPen(Source.GetPen());
  SetFont(Source.GetFont());
  SetBkMode(Source.GetBkMode());
}

}  // namespace nv
