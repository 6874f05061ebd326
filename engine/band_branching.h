#pragma once
// What a node of a band search branches on, and probing: the choices of the
// searches in band_search.cpp. Private to the band solver's own files.

#include <array>
#include <cstddef>

#include "engine/band_solver.h"

namespace mirabon::band {

// What to branch on: how one digit pairs the three lines of a band (its
// rows with its boxes) or of a stack (its columns with its bands); each
// child takes one of the pairings still open.
// No initialisers: each search keeps one per level of its stack (136 levels),
// set only when a level is used.
struct Branch {
    int digit;          // -1: none
    int line;           // the band, or the stack
    bool stack;
    unsigned pairings;  // bit p: kPermutations[p]
};

inline constexpr Branch kNoBranch{-1, 0, false, 0};

// The band or stack with the fewest pairings left over all digits, and in
// it the digit with the fewest (two when there is one); the first such line
// and digit on ties; kNoBranch on a complete grid, where every digit has one
// pairing left everywhere. Without branches on the counts: the predictor
// cannot guess them, and a search asks this at every node.
Branch ChooseBranch(const Grid& grid);

// Restricts the branch's digit to pairing p (an index into kPermutations).
void TakePairing(Propagation& propagation, const Branch& branch, int p);

// The order in which a branch's pairings are tried (indices into
// kPermutations), for a band's rows and for a stack's bands. It decides
// nothing but which completions a search meets first, and so how long a
// search for two wanders in subtrees without one; in order of index, some
// sparse boards wander far longer than in these orders.
using ChildOrder = std::array<std::array<int, 6>, 2>;
inline constexpr ChildOrder kChildOrder = {{{0, 3, 4, 5, 1, 2}, {5, 2, 1, 0, 4, 3}}};
// Children that put the digit in the upper rows of the left boxes, and in
// the left columns of the upper boxes, first: the completion a search for
// one finds then tends to come early in Solve's search order, which spares
// its walk (solver.cpp) many steps.
inline constexpr ChildOrder kTopLeftFirst = {{{0, 1, 2, 4, 3, 5}, {0, 1, 2, 3, 4, 5}}};

enum class Probed { NoCompletion, Branch, Complete };

// Probing, for searches that have grown long: one pass over every digit
// that has two or three pairings left in a band or stack, trying each with
// propagation. A digit none of whose pairings survives leaves no
// completion (NoCompletion); one that survives alone is taken at once, in
// `grid`, and the pass goes on from there (Complete when that completes
// the grid). Otherwise `branch` becomes the digit and line whose surviving
// pairings leave the fewest candidates in all (scored on the grid of its
// turn: a pairing that a later step ruled out only gives a child that fails
// at once). The sum, unlike the average, weighs what each child leaves to
// search by the number of children. Each probe costs a propagation, but
// where a search has grown long they shorten the refutations of subtrees
// without a completion many times over.
Probed Probe(Grid& grid, Branch& branch);

// What a search branches on:
//   - Pairings: how one digit pairs the lines of a band or stack
//     (ChooseBranch), children in a ChildOrder;
//   - Cells: which digit goes in one open cell, the first of those with
//     the fewest digits left, children digit by digit;
//   - Narrowest: a cell's digits or a digit's places in a row or box of a
//     band, whichever are fewest (ChooseNarrowest), a plain search that
//     never probes. A node of it branches as Cells or as Places (the
//     cells one by one).
// Each is complete. On most boards the pairings need fewer nodes; on a
// few, one way wanders long in subtrees without a completion that another
// avoids at once.
enum class Way { Pairings, Places, Cells, Narrowest };

struct Choice {
    Branch branch;     // Pairings
    Way way;           // how this node branches
    int index;         // Places: Candidates entry of the digit's band; Cells: the band
    BandBits cells;    // Places: the cells of the row or box left to try; Cells: the cell
    unsigned digits;   // Cells: the digits left to try (bit d: digit d)
    std::size_t next;  // Pairings: where the ChildOrder goes on
};

inline constexpr Choice kNoChoice{kNoBranch, Way::Pairings, -1, 0, 0, 0};

// The first open cell (bands in order, cells by bit) with the fewest
// digits left; index -1 when none is open.
Choice ChooseCell(const Grid& grid);

// The narrowest choice: a cell with two digits, else a digit with two
// places in a row or box of a band, else the fewest of either (the cell on
// ties). Its way is Cells or Places; index -1 on a complete grid. Cells
// and places see what the other misses: a digit that fits nowhere in a box
// is found at once by its places, and seldom soon by cells.
Choice ChooseNarrowest(const Grid& grid);

}  // namespace mirabon::band
