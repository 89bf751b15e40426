#pragma once
// Merges the line-table sequences of all compilation units into one table
// sorted by address, as the debug-data encoder wants it.

#include <cstdint>
#include <utility>
#include <vector>

#include "crash/DebugData.h"

// `rows` holds sequences one after another, each closed by a row with
// EndSequence set (a last sequence without one ends one byte after its last
// row). Sequences may overlap: an address inside any sequence keeps a line.
// Where several sequences cover an address, the row with the highest address
// not above it tells the line, and of rows at one address the later one in
// `rows`. A sequence's end only closes the table's range when no other
// sequence is still open there; otherwise the open sequence's row goes on
// from that address. Gaps get a single end row. The result has strictly
// increasing addresses, never starts with an end row and never has two end
// rows in a row. Only Address, File, Line and EndSequence are kept.
//
// Rows outside `code` (the executable segments, [first, second)) are left
// out before the sequences are cut: the line programs of functions the
// linker dropped stay in the DWARF at addresses near 0, overlapping one
// another, and their last rows would otherwise run on into real code.
using TCodeRanges = std::vector<std::pair<uint64_t, uint64_t>>;
std::vector<TDebugRow> MergeLineSequences(const std::vector<TDebugRow>& rows, const TCodeRanges& code);
