// The formatters on the paths a grid repaints through, side by side with the C library doing comparable work:
// snprintf("%.2f") plus thousands grouping for "#,##0.00", and decoding plus snprintf of five fields for
// "dd.mm.yyyy hh:nn". Every variant returns a std::string, as the formatters do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Format.h"

using namespace nv;

namespace {

// One step of a 64-bit linear congruential generator, wrapping modulo 2^64. State advances in
// place, so a fixed seed repeats the same sequence on each run. The shift drops the 11 low bits,
// the least random ones, and leaves 53, which a double holds exactly.
uint64_t Next(uint64_t& State) {
  State = State * 6364136223846793005ULL + 1442695040888963407ULL;
  return State >> 11;
}

// Amounts with cents, as a ledger's cells hold them: the shortest text of each has at most 15 digits.
const std::vector<double>& Amounts() {
  // Built once, on the first call; the benchmarks fetch the reference before their timed loop, so
  // generation is not measured.
  static const std::vector<double> Values = [] {
    std::vector<double> V;
    uint64_t State = 12345;
    for (int i = 0; i < 1024; ++i) {
      // Whole cents from 0 to 999,999,999, so after the division the magnitude is at most
      // 9,999,999.99.
      double Cents = static_cast<double>(Next(State) % 1000000000);
      V.push_back((i % 3 == 0 ? -Cents : Cents) / 100.0);
    }
    return V;
  }();
  return Values;
}

// Results of arithmetic: 16 or 17 digits, so the slower fixed-precision conversion runs.
const std::vector<double>& Computed() {
  static const std::vector<double> Values = [] {
    std::vector<double> V;
    uint64_t State = 999;
    // A 53-bit integer times 2^-53 lies in [0, 1); scaling and shifting spread it over -5,000,000
    // to 5,000,000.
    for (int i = 0; i < 1024; ++i) V.push_back(static_cast<double>(Next(State)) * 0x1p-53 * 1e7 - 5e6);
    return V;
  }();
  return Values;
}

const std::vector<double>& Moments() {
  static const std::vector<double> Values = [] {
    std::vector<double> V;
    uint64_t State = 4242;
    for (int i = 0; i < 1024; ++i) {
      double Day = 32874.0 + static_cast<double>(Next(State) % 14600);  // 1990 to 2029
      // The time is a fraction of a day in whole seconds: 43200 adds 0.5, noon.
      V.push_back(Day + static_cast<double>(Next(State) % 86400) / 86400);
    }
    return V;
  }();
  return Values;
}

// X must be finite and the C locale must use '.', because Point is used without a null check. The
// largest double prints 309 integer digits, which fits Plain, and its 102 commas still fit Out.
std::string SnprintfGrouped(double X) {
  char Plain[400];
  int N = std::snprintf(Plain, sizeof Plain, "%.2f", X);
  // Steps over the sign so that it is not counted as a digit when grouping.
  const char* Digits = Plain + (Plain[0] == '-');
  const char* Point = std::strchr(Digits, '.');
  int IntLen = static_cast<int>(Point - Digits);
  char Out[520];
  int K = 0;
  if (Plain[0] == '-') Out[K++] = '-';
  for (int i = 0; i < IntLen; ++i) {
    Out[K++] = Digits[i];
    // Digits still to come before the point. For 1234567 a comma follows the 1 (Rest 6) and the 4
    // (Rest 3); Rest 0 adds none before the point.
    int Rest = IntLen - 1 - i;
    if (Rest > 0 && Rest % 3 == 0) Out[K++] = ',';
  }
  // The point and two decimals, without the terminator: "-1234.50" has N 8 and Point at 5, so Tail
  // is 3.
  int Tail = static_cast<int>(Plain + N - Point);
  std::memcpy(Out + K, Point, static_cast<size_t>(Tail));
  return std::string(Out, static_cast<size_t>(K + Tail));
}

void BM_FormatFloat_Grouped_Amounts(benchmark::State& State) {
  const auto& V = Amounts();
  size_t i = 0;
  for (auto _ : State) {
    // The mask wraps the index and relies on the table holding exactly 1024 values.
    std::string S = FormatFloat("#,##0.00", V[i++ & 1023]);
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_FormatFloat_Grouped_Amounts);

void BM_Snprintf_Grouped_Amounts(benchmark::State& State) {
  const auto& V = Amounts();
  size_t i = 0;
  for (auto _ : State) {
    std::string S = SnprintfGrouped(V[i++ & 1023]);
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_Snprintf_Grouped_Amounts);

void BM_FormatFloat_Grouped_Computed(benchmark::State& State) {
  const auto& V = Computed();
  size_t i = 0;
  for (auto _ : State) {
    std::string S = FormatFloat("#,##0.00", V[i++ & 1023]);
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_FormatFloat_Grouped_Computed);

void BM_Snprintf_Grouped_Computed(benchmark::State& State) {
  const auto& V = Computed();
  size_t i = 0;
  for (auto _ : State) {
    std::string S = SnprintfGrouped(V[i++ & 1023]);
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_Snprintf_Grouped_Computed);

void BM_FloatToStr_Computed(benchmark::State& State) {
  const auto& V = Computed();
  size_t i = 0;
  for (auto _ : State) {
    std::string S = FloatToStr(V[i++ & 1023]);
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_FloatToStr_Computed);

void BM_Snprintf_15g_Computed(benchmark::State& State) {
  const auto& V = Computed();
  size_t i = 0;
  for (auto _ : State) {
    char Buf[40];
    // Sign, 15 digits, point and exponent stay well below 40 characters, so N is the full length.
    int N = std::snprintf(Buf, sizeof Buf, "%.15g", V[i++ & 1023]);
    std::string S(Buf, static_cast<size_t>(N));
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_Snprintf_15g_Computed);

void BM_FormatDateTime(benchmark::State& State) {
  const auto& V = Moments();
  size_t i = 0;
  for (auto _ : State) {
    std::string S = FormatDateTime("dd.mm.yyyy hh:nn", V[i++ & 1023]);
    benchmark::DoNotOptimize(S);
  }
}
BENCHMARK(BM_FormatDateTime);

void BM_Snprintf_DateTime(benchmark::State& State) {
  const auto& V = Moments();
  size_t i = 0;
  for (auto _ : State) {
    uint16_t Y, Mo, D, H, N, S, MS;
    // Seconds and milliseconds are decoded too, though the text leaves them out.
    DecodeDateTime(V[i++ & 1023], Y, Mo, D, H, N, S, MS);
    char Buf[48];
    int Len = std::snprintf(Buf, sizeof Buf, "%02d.%02d.%04d %02d:%02d", D, Mo, Y, H, N);
    std::string Text(Buf, static_cast<size_t>(Len));
    benchmark::DoNotOptimize(Text);
  }
}
BENCHMARK(BM_Snprintf_DateTime);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
