// What an import or an export could not carry over, counted by kind, and the limits that every reader keeps
// for outside data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nv {

// A reader or writer that meets something it does not understand (or that the other side cannot hold)
// skips it and counts it here under a short description ("formulas (cached values imported)"), so that a
// program can tell its user what was left behind.
class TNvInterchangeReport {
  std::map<std::string, int64_t> FSkipped;

 public:
  void Skip(const std::string& What, int64_t Count = 1) {
    if (Count > 0) FSkipped[What] += Count;
  }
  int64_t Count(const std::string& What) const {
    auto It = FSkipped.find(What);
    return It == FSkipped.end() ? 0 : It->second;
  }
  bool Empty() const { return FSkipped.empty(); }
  const std::map<std::string, int64_t>& Items() const { return FSkipped; }
  // One line per kind: "3 x formulas (cached values imported)".
  std::vector<std::string> Lines() const {
    std::vector<std::string> R;
    for (const auto& [What, N] : FSkipped) R.push_back(std::to_string(N) + " x " + What);
    return R;
  }
};

// The grid of a workbook: the most rows and columns an XLSX file can address. A sheet holds more; the CSV
// reader keeps the same bounds so that whatever it reads can also be written as a workbook.
constexpr int32_t NvMaxRows = 1048576;
constexpr int32_t NvMaxCols = 16384;

}  // namespace nv
