#pragma once
// A complete, fast solver over bit-parallel candidate sets; Solve (solver.h)
// uses it to count completions and to test partial boards.
//
// Candidates are held per digit and per band (three rows of the board) as 27
// bits, bit 9*i + c standing for the cell of column c in row i of the band:
//
//               columns 0 .. 8
//     row 0:    bits  0 ..  8      band 0 = board rows 0..2
//     row 1:    bits  9 .. 17      band 1 = board rows 3..5
//     row 2:    bits 18 .. 26      band 2 = board rows 6..8
//
// Propagation, repeated until nothing changes:
//   - bands: a digit stands once in each row and once in each box of a band,
//     so the band's rows and boxes pair up by one of six permutations; cells
//     that no permutation still open can use are dropped (locked candidates,
//     box singles). A row left with one cell fixes the digit there: the cell
//     leaves the other digits, its column leaves the other bands.
//   - stacks: the same pairing between the three columns and the three bands
//     of each stack. A column left with one cell needs no rule of its own:
//     its stack pairs it with that cell's band, which leaves the cell alone
//     in its box, and the band fixes it.
//   - cells: an open cell left with one digit fixes that digit.
//   - triads: the three cells where a row (or a column) meets a box hold
//     three different digits. Per band, a tally over the nine digits, bit-
//     sliced so that all nine row-box and nine column-box meetings count at
//     once, tells which digits can go there and which must (the rest of the
//     row, or of the box, has no room for them): fewer than three that can,
//     or more than three that must, is a contradiction; three that must
//     shut the other digits out, three that can must all go there. Singles
//     and locked candidates never see this, and without it sparse boards
//     with no completion cost the search millions of nodes. Bands with
//     nine open cells or fewer leave it out: there it seldom finds more.
// The search branches on how one digit pairs the lines of a band or stack
// (a permutation of the band's matrix), in the band or stack with the
// fewest pairings left over all digits, on the digit there with the fewest
// (two when there is one): one child per pairing, in a fixed order chosen
// by measurement (it decides only which completions come first, but a
// search for two can wander long in subtrees without one). Depth first
// searches have heavy tails: on a few boards the order of the children
// leads into a subtree without a completion that takes thousands of nodes
// to refute, where another way of branching needs a few dozen. So once
// the search by pairings has taken 512 nodes, a second search joins it
// that branches on places (the (digit, box) with the fewest cells left, one
// child per cell), and the two take 64 nodes in turns until either is over;
// the completion a search meets that the other met already is not counted
// twice. Each search keeps its own stack of grids, so that it can stop and
// go on. Boards that the pairings settle in 512 nodes, nearly all, cost
// nothing more; on the others the turns cost at most twice the better way.
// The tests of Solve's walk take turns from the start, with a search that
// branches on cells (the first open cell with the fewest digits, one child
// per digit) instead of places, and a long test gets a third search that
// probes from its first node (SearchWays).
// A search that has grown past 400 nodes (Solve's walk: see SearchWays)
// also does two deeper checks at every node. It checks that every row,
// column and box can still seat its nine digits in different cells (a
// matching per unit), which finds at once what propagation cannot, such
// as three digits confined to two cells of a box (without it, one hunted
// board took a second). And it probes: in one pass it tries each pairing
// of every digit with two or three left in a band or stack; a digit none
// of whose pairings survives propagation ends the node, one that survives
// alone is taken at once, and the branch goes to the digit whose pairings
// leave the fewest candidates summed over its children (a digit with more
// children leaves more to search). That costs tens of propagations per
// node but shrinks the long refutations of subtrees without a completion
// many times over (a hunted board without any: 7,565 nodes and 9.6 ms
// before, about 0.3 ms with it). No step changes which completions exist,
// and nothing cuts a search short (CountWithin gives up rather than
// answer).
// Nothing is allocated: each of the searches that take turns keeps one
// Grid per level on the stack (at most 54 levels of pairings and 81 of
// places or cells, about 44 KB). No state is shared, so threads may search
// different grids at the same time.

#include <cstdint>
#include <optional>

#include "engine/board.h"

namespace mirabon::band {

using BandBits = std::uint32_t;

inline constexpr BandBits kBandCells = 0x7FFFFFF;  // all 27 cells of a band

// Digit 0..8 stands for 1..9. The nine digits of a band lie side by side,
// so a change to one cell reaches all of them in one sweep.
constexpr int IndexOf(int digit, int band) { return 9 * band + digit; }

struct Grid {
    BandBits Candidates[27];  // at IndexOf(digit, band)
    BandBits Open[3];         // per band: cells whose digit is not fixed yet
    // At IndexOf(digit, band): the row-box pairs its permutations use (bit
    // 3*row + box), and from bit 12 on how many permutations are left; kept
    // by propagation, which looks at every entry that changes. The search
    // reads them at each node.
    std::uint16_t RowBox[27];
    // At IndexOf(digit, stack): the same for the band-column pairs of the
    // stack (bit 3*band + column of the stack), kept by propagation too.
    std::uint16_t StackPairs[27];
    // At IndexOf(digit, band): the columns where the digit has a cell in the
    // band. The stacks keep them, as exact as the rest once propagation
    // is done, and look again at a digit only when they change; the triads
    // read them.
    std::uint16_t Columns[27];

    BandBits Of(int digit, int band) const { return Candidates[IndexOf(digit, band)]; }
};

constexpr int BandOf(int row) { return row / 3; }
constexpr int BitOf(int column, int row) { return 9 * (row % 3) + column; }
constexpr BandBits CellBit(int column, int row) { return BandBits{1} << BitOf(column, row); }

// The cells of box column bc (0..2) within a band.
constexpr BandBits BoxCells(int boxColumn) { return 0x1C0E07u << (3 * boxColumn); }

// What a propagation applies. The triads cost about a fifth of a
// propagation and pay where a search must prove that a subtree has no
// completion; a search that mostly meets a completion within a few nodes
// (Solve's search in its own order) is faster without them.
enum class Rules { All, WithoutTriads };

// Collects changes to a grid, then propagates them all at once.
class Propagation {
public:
    explicit Propagation(Grid& grid, Rules rules = Rules::All) : grid_(grid), rules_(rules) {}

    // Fixes digit (0..8) in the cell `bit` of the band; the rest follows
    // when Run propagates.
    void Fix(int digit, int band, BandBits bit);
    // Drops the candidates outside `keep` from digit (0..8) in the band.
    void Keep(int digit, int band, BandBits keep);
    // Has every digit and band looked at again by Run.
    void MarkAll();
    // False when the grid has no completion; it is then unusable.
    bool Run();

private:
    void KeepAt(int index, BandBits keep);
    bool Band(int index);
    bool Stacks(unsigned digits);
    bool NakedSingles(unsigned bands);
    bool Triads(unsigned bands);  // the bands whose entries changed

    Grid& grid_;
    Rules rules_;
    std::uint32_t dirty_ = 0;  // one bit per Candidates entry that changed
};

// Loads the givens (0 empty, 1..9 digits, column-major) and propagates.
// False when a value lies outside 0..9, when a digit stands twice in a
// row, column or box (what CheckGivens refuses), or when the givens cannot
// be completed as far as propagation sees (propagation with `rules`).
bool Load(const CellArray& cells, Grid& grid, Rules rules = Rules::All);

// How many digits the open cells of a propagated grid have left, summed.
int OpenCandidates(const Grid& grid);

// True when every cell is fixed: a propagated grid is then a completion.
bool IsComplete(const Grid& grid);

// The completed grid as cells (column-major, 1..9).
void ToCells(const Grid& grid, CellArray& cells);

// Receives each completion that a search finds; returns false to stop.
class CompletionSink {
public:
    virtual bool Take(const Grid& completion) = 0;

protected:
    ~CompletionSink() = default;
};

// How a search goes. Both: the pairings alone for some hundred nodes, then
// the pairings and the places in turns (up to three completions; beyond,
// the pairings alone). WalkTests: for the tests of Solve's walk, mostly
// proofs that there is no completion. The pairings, trying first the
// children that put the digit in upper rows and left columns (so that a
// completion found tends to come early in Solve's search order), and a
// search by cells take turns from the start. On the walk's narrow grids
// each of the two, alone, leaves some boards to thousands of nodes that
// the other settles in tens: the slowest hunted board spent 1.4 ms proving
// three cells empty by pairings alone, 0.17 ms in turns. It checks the
// units at the root (a unit that cannot seat its digits is common there)
// and starts the deeper checks somewhat later; and once the two have
// taken 256 nodes, a third search joins them, the pairings checking and
// probing from the first node, a few nodes a turn. WalkTestsCheckedSoon: the
// same with the deeper checks after a few nodes, for the walk's tests once
// one of them has needed them. AllFromTheStart: both in turns and probing
// from the first node, so that the searches meet the same completions
// early and probing settles whole subtrees (for the tests).
enum class SearchWays { Both, WalkTests, WalkTestsCheckedSoon, AllFromTheStart };

// Searches the completions of a propagated grid and hands each to the sink
// once, until `limit` were found or the sink says stop. Returns how many it
// found. `deepChecked`, when given, tells whether the search grew long
// enough to make the deeper checks.
int Search(const Grid& grid, int limit, CompletionSink& sink, SearchWays ways = SearchWays::Both,
           bool* deepChecked = nullptr);

// The number of completions of a propagated grid, up to limit, if a search
// by pairings alone, propagating with `rules`, settles it within `nodes`
// nodes and `deadEnds` children without a completion; else nothing.
std::optional<int> CountWithin(const Grid& grid, int limit, long nodes, long deadEnds, Rules rules);

// The number of completions of a propagated grid, up to limit. When it is
// at least one, `first` holds the first that the search found.
int Count(const Grid& grid, int limit, Grid& first, SearchWays ways = SearchWays::Both, bool* deepChecked = nullptr);

}  // namespace mirabon::band
