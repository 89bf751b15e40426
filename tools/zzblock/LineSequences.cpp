#include "LineSequences.h"

#include <algorithm>
#include <cstdint>
#include <queue>

namespace {

struct TSequenceRow {
  uint64_t Address;
  size_t Index;  // in the input: the later row wins a tie of addresses
  size_t Sequence;
};

bool Before(const TSequenceRow& a, const TSequenceRow& b)
{
  return a.Address != b.Address ? a.Address < b.Address : a.Index < b.Index;
}

}  // namespace

std::vector<TDebugRow> MergeLineSequences(const std::vector<TDebugRow>& rows, const TCodeRanges& segments)
{
  // An end may lie just past its segment's last byte.
  auto inside = [&segments](const TDebugRow& row) {
    for (const auto& [low, high] : segments)
      if (row.Address >= low && (row.Address < high || (row.EndSequence && row.Address == high)))
        return true;
    return false;
  };
  // Cut the input into sequences: their code rows and where each ends.
  std::vector<TSequenceRow> code;
  std::vector<uint64_t> ends;
  bool open = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!inside(rows[i]))
      continue;
    if (rows[i].EndSequence) {
      if (open)
        ends.push_back(rows[i].Address);
      open = false;
      continue;
    }
    open = true;
    code.push_back({rows[i].Address, i, ends.size()});
  }
  if (open)
    ends.push_back(code.back().Address + 1);
  // A row at or past its own sequence's end carries no code.
  std::erase_if(code, [&](const TSequenceRow& row) { return row.Address >= ends[row.Sequence]; });
  std::sort(code.begin(), code.end(), Before);

  // Every address where the answer may change.
  std::vector<uint64_t> points;
  points.reserve(code.size() + ends.size());
  for (const TSequenceRow& row : code)
    points.push_back(row.Address);
  points.insert(points.end(), ends.begin(), ends.end());
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());

  // Sweep: the candidates are the rows read so far, best on top; a row
  // whose sequence has ended never counts again.
  auto worse = [](const TSequenceRow& a, const TSequenceRow& b) { return Before(a, b); };
  std::priority_queue<TSequenceRow, std::vector<TSequenceRow>, decltype(worse)> candidates(worse);
  std::vector<TDebugRow> merged;
  size_t next = 0;
  size_t shown = SIZE_MAX;  // input index of the row last written
  for (const uint64_t point : points) {
    while (next < code.size() && code[next].Address <= point)
      candidates.push(code[next++]);
    while (!candidates.empty() && ends[candidates.top().Sequence] <= point)
      candidates.pop();
    if (candidates.empty()) {
      if (!merged.empty() && !merged.back().EndSequence) {
        TDebugRow end;
        end.Address = point;
        end.EndSequence = true;
        merged.push_back(std::move(end));
      }
      shown = SIZE_MAX;
      continue;
    }
    const TSequenceRow& best = candidates.top();
    if (best.Index == shown)
      continue;
    TDebugRow row;
    row.Address = point;
    row.File = rows[best.Index].File;
    row.Line = rows[best.Index].Line;
    merged.push_back(std::move(row));
    shown = best.Index;
  }
  return merged;
}
