// The text helpers that the number and the date-time formatters share: an output buffer, quoted literals of
// format strings, blank trimming and ASCII case folding, and the one form of the "not a valid ..." error that
// every throwing parser raises. Internal to the platform's formatting units; callers include Format.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Exceptions.h"

namespace nv::format_text {

// Text under construction: the usual result fits the inline buffer, so a call allocates at most once, for the
// returned string (and not at all when it is short enough for the string's own buffer).
class TTextBuilder {
  char FInline[256];
  size_t FLength = 0;
  std::string FHeap;  // takes over once the inline buffer is full
  bool FOnHeap = false;

  void Spill() {
    FHeap.reserve(sizeof FInline * 2);
    FHeap.assign(FInline, FLength);
    FOnHeap = true;
  }

 public:
  void Put(char C) {
    if (FOnHeap) {
      FHeap.push_back(C);
      return;
    }
    if (FLength == sizeof FInline) {
      Spill();
      FHeap.push_back(C);
      return;
    }
    FInline[FLength++] = C;
  }
  void Put(const char* P, size_t N) {
    if (!FOnHeap && FLength + N > sizeof FInline) Spill();
    if (FOnHeap) {
      FHeap.append(P, N);
      return;
    }
    std::memcpy(FInline + FLength, P, N);
    FLength += N;
  }
  void Put(std::string_view S) { Put(S.data(), S.size()); }
  // Writes Value in decimal with at least MinDigits digits (Value >= 0).
  void PutNumber(uint32_t Value, int MinDigits) {
    char Buf[16];
    int N = 0;
    do {
      Buf[N++] = static_cast<char>('0' + Value % 10);
      Value /= 10;
    } while (Value != 0);
    while (N < MinDigits && N < static_cast<int>(sizeof Buf)) Buf[N++] = '0';
    char Out[16];
    for (int i = 0; i < N; ++i) Out[i] = Buf[N - 1 - i];
    Put(Out, static_cast<size_t>(N));
  }
  std::string Take() { return FOnHeap ? std::move(FHeap) : std::string(FInline, FLength); }
};

// NaN and the infinities as every formatter shows them; false for a finite value, which it leaves to the caller.
inline bool PutNonFinite(TTextBuilder& Out, double Value) {
  if (std::isnan(Value)) {
    Out.Put("NAN");
    return true;
  }
  if (std::isinf(Value)) {
    Out.Put(Value < 0 ? "-INF" : "INF");
    return true;
  }
  return false;
}

// Past an opening quote at P[-1]: the position after the closing quote, or End when it is missing.
inline const char* SkipQuoted(const char* P, const char* End, char Quote) {
  while (P < End && *P != Quote) ++P;
  return P < End ? P + 1 : End;
}

// Copies a quoted literal whose opening quote is at P[-1] and moves P past its closing quote.
inline void PutQuoted(TTextBuilder& Out, const char*& P, const char* End, char Quote) {
  const char* Start = P;
  while (P < End && *P != Quote) ++P;
  Out.Put(Start, static_cast<size_t>(P - Start));
  if (P < End) ++P;
}

// The text of a value in an error message: quoted, and cut after 80 bytes (never inside a UTF-8 sequence).
std::string QuoteForMessage(std::string_view S);

inline bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

inline std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

inline char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C; }

inline bool EqualsNoCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (Lower(A[i]) != Lower(B[i])) return false;
  return true;
}

inline bool StartsWithNoCase(std::string_view S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && EqualsNoCase(S.substr(0, Prefix.size()), Prefix);
}

// The throwing form of a Try parser: its value, or EConvertError "'<text>' is not a valid <What>.".
template <class T, class TTry>
T ParseOrRaise(std::string_view S, TTry&& Try, const char* What) {
  T Value{};
  if (!Try(S, Value)) throw EConvertError(QuoteForMessage(S) + " is not a valid " + What + ".");
  return Value;
}

// The value a Try parser reads, or Default when it reads none.
template <class T, class TTry>
T ParseOrDefault(std::string_view S, TTry&& Try, T Default) {
  T Value{};
  return Try(S, Value) ? Value : Default;
}

}  // namespace nv::format_text
