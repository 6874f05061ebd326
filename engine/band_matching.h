#pragma once
// Whether the units of a band grid can still seat their digits: a check
// that propagation cannot make. Private to the band solver's own files.

#include "engine/band_solver.h"

namespace mirabon::band {

// True when each row, column and box can still hold its nine digits in
// different cells. Propagation sees only part of this (one digit, or one
// cell, or three cells at a time); three digits that share two cells of a
// box pass it all.
bool UnitsCanBeFilled(const Grid& grid);

}  // namespace mirabon::band
