#pragma once
// The band solver's bit layout (see band_solver.h) and the tables that read
// it, shared by its propagation and its searches. Private to the band
// solver's own files.
//
// A digit's row-box matrix in a band has bit 3*row + box set when the row
// has a cell in the box; a stack's matrix likewise pairs its bands with its
// columns (bit 3*band + column of the stack). A digit stands once in each
// line and once in each box, so the lines and boxes pair up by one of the
// six permutations that lie within the matrix.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/band_solver.h"

namespace mirabon::band {

inline constexpr BandBits kRow = 0x1FF;              // the nine cells of one row of a band
inline constexpr BandBits kColumnsToBand = 0x40201;  // times a 9-bit column set: those columns in all rows

constexpr BandBits LowestBit(BandBits bits) { return bits & (0u - bits); }
constexpr bool HasOneBit(BandBits bits) { return bits != 0 && (bits & (bits - 1)) == 0; }

// Without a population-count instruction in the baseline x86-64 set.
constexpr int CountBits(BandBits bits)
{
    bits = bits - ((bits >> 1) & 0x55555555u);
    bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
    return static_cast<int>((((bits + (bits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// A 3x3 matrix of "line i may meet box j" bits, bit 3*i + j.
// Each line holds the digit once and each box holds it once, so the lines
// and boxes pair up as a permutation.
inline constexpr int kPermutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// Permutation p of kPermutations -> its pairs, bit 3*line + box.
inline constexpr std::array<std::uint16_t, 6> kPermutationMatrix = [] {
    std::array<std::uint16_t, 6> table{};
    for (int p = 0; p < 6; ++p)
        for (int line = 0; line < 3; ++line)
            table[static_cast<std::size_t>(p)] |= static_cast<std::uint16_t>(1u << (3 * line + kPermutations[p][line]));
    return table;
}();

// Matrix -> the permutations (bit p) that lie within it.
inline constexpr std::array<std::uint8_t, 512> kPermutationsWithin = [] {
    std::array<std::uint8_t, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        for (int p = 0; p < 6; ++p)
            if ((matrix & kPermutationMatrix[static_cast<std::size_t>(p)]) == kPermutationMatrix[static_cast<std::size_t>(p)])
                table[matrix] = static_cast<std::uint8_t>(table[matrix] | (1u << p));
    return table;
}();

// Matrix -> the pairs that some permutation within it still uses; 0: none.
inline constexpr std::array<std::uint16_t, 512> kPermutationPairs = [] {
    std::array<std::uint16_t, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        for (int p = 0; p < 6; ++p)
            if (kPermutationsWithin[matrix] & (1u << p))
                table[matrix] = static_cast<std::uint16_t>(table[matrix] | kPermutationMatrix[static_cast<std::size_t>(p)]);
    return table;
}();

// A digit's cells in a band -> its row-box matrix: bit 3*row + box when
// the row has a cell in the box. Two multiplications gather the nine
// "triple has a cell" bits (at 3k) into nine bits without a table; all
// partial products land on distinct bits, so nothing carries.
constexpr unsigned RowBoxMatrix(BandBits bits)
{
    const std::uint64_t triples = (bits | bits >> 1 | bits >> 2) & 0x1249249u;
    const std::uint64_t rows = (triples * 0x15) & 0x1C0E070u;  // row i's three at bits 9i+4 .. 9i+6
    return static_cast<unsigned>((rows * 0x10410u) >> 20) & 0x1FF;
}
static_assert(RowBoxMatrix(0x7FFFFFF) == 0x1FF && RowBoxMatrix(0) == 0);
static_assert(RowBoxMatrix(1u << 26) == 1u << 8 && RowBoxMatrix(1u << 12) == 1u << 4 && RowBoxMatrix(0x100) == 4);

// Row-box pairs (bit 3*row + box) -> their cells in the band.
inline constexpr std::array<BandBits, 512> kPairCells = [] {
    std::array<BandBits, 512> table{};
    for (unsigned pairs = 0; pairs < 512; ++pairs)
        for (unsigned pair = 0; pair < 9; ++pair)
            if (pairs & (1u << pair))
                table[pairs] |= 7u << (3 * pair);
    return table;
}();

// Row-box matrix of a band -> the band's cells that its permutations use.
inline constexpr std::array<BandBits, 512> kPermutationCells = [] {
    std::array<BandBits, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        table[matrix] = kPairCells[kPermutationPairs[matrix]];
    return table;
}();

// 9-bit row -> the row itself when it holds exactly one cell, else 0.
inline constexpr std::array<std::uint16_t, 512> kSingleOfRow = [] {
    std::array<std::uint16_t, 512> table{};
    for (unsigned row = 0; row < 512; ++row)
        table[row] = HasOneBit(row) ? static_cast<std::uint16_t>(row) : 0;
    return table;
}();

// 9-bit set -> its bits that are alone in their group, the groups being
// `group` shifted by 0, `step` and 2 * `step`.
constexpr std::array<std::uint16_t, 512> AloneInGroups(unsigned group, int step)
{
    std::array<std::uint16_t, 512> table{};
    for (unsigned bits = 0; bits < 512; ++bits)
        for (int i = 0; i < 3; ++i)
            if (const unsigned part = bits & (group << (step * i)); HasOneBit(part))
                table[bits] = static_cast<std::uint16_t>(table[bits] | part);
    return table;
}

// In a row of a row-box matrix, or among the columns of a stack.
inline constexpr std::array<std::uint16_t, 512> kAloneInTriple = AloneInGroups(7, 3);
// In a box column of a row-box matrix: among bits j, j+3, j+6.
inline constexpr std::array<std::uint16_t, 512> kAloneInStride = AloneInGroups(0x49, 1);

// Row-box pair -> the cells of its row and of its box, outside the pair.
inline constexpr std::array<BandBits, 9> kBesidePair = [] {
    std::array<BandBits, 9> table{};
    for (unsigned pair = 0; pair < 9; ++pair) {
        const BandBits row = 0x1FFu << (9 * (pair / 3));
        const BandBits box = 0x1C0E07u << (3 * (pair % 3));
        table[pair] = (row | box) & ~(7u << (3 * pair));
    }
    return table;
}();

// Counts, per bit position, how many of the sets added hold it (0..9).
struct Tally {
    std::uint64_t ones = 0, twos = 0, fours = 0, eights = 0;

    void Add(std::uint64_t bits)
    {
        const std::uint64_t carryOnes = ones & bits;
        ones ^= bits;
        const std::uint64_t carryTwos = twos & carryOnes;
        twos ^= carryOnes;
        eights |= fours & carryTwos;
        fours ^= carryTwos;
    }
    std::uint64_t AtLeastThree() const { return (ones & twos) | fours | eights; }
    std::uint64_t ExactlyThree() const { return ones & twos & ~fours & ~eights; }
    std::uint64_t MoreThanThree() const { return fours | eights; }
};

// Columns with a candidate in any row of the band.
constexpr BandBits ColumnsOf(BandBits bits) { return (bits | bits >> 9 | bits >> 18) & kRow; }

// Entries (bit IndexOf(digit, band)) -> their bands (bit band).
constexpr unsigned BandsOf(std::uint32_t entries)
{
    return unsigned{(entries & kRow) != 0} | unsigned{(entries & (kRow << 9)) != 0} << 1 |
           unsigned{(entries & (kRow << 18)) != 0} << 2;
}

// Matrix -> the pairs that its permutations use and, from bit
// kPairingsShift on, how many permutations there are: what a grid keeps per
// digit and band (RowBox) or stack (StackPairs).
inline constexpr int kPairingsShift = 12;
inline constexpr std::uint16_t kPairsMask = 0x1FF;
inline constexpr std::array<std::uint16_t, 512> kPairsAndPairings = [] {
    std::array<std::uint16_t, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix)
        table[matrix] = static_cast<std::uint16_t>(kPermutationPairs[matrix] |
                                                   CountBits(kPermutationsWithin[matrix]) << kPairingsShift);
    return table;
}();

constexpr int PairingsOf(std::uint16_t kept) { return kept >> kPairingsShift; }

// How a digit can pair the columns of a stack with the bands (bit 3*band +
// column of the stack), from its columns in the three bands side by side
// (band b's at bits 9b .. 9b+8). One multiplication gathers the three
// triples; its other partial products land outside bits 12..20.
constexpr unsigned StackMatrix(BandBits columnsByBand, int stack)
{
    const std::uint64_t inStack = (columnsByBand >> (3 * stack)) & BoxCells(0);
    return static_cast<unsigned>((inStack * 0x1041) >> 12) & 0x1FF;
}
static_assert(StackMatrix(BoxCells(0), 0) == 0x1FF && StackMatrix(1u << 26, 2) == 1u << 8 &&
              StackMatrix(1u << 9, 0) == 1u << 3 && StackMatrix(1u << 5, 1) == 1u << 2);

// Stack matrix -> the columns per band, in the layout above for stack 0,
// that its permutations use.
inline constexpr std::array<BandBits, 512> kStackColumnsUsed = [] {
    std::array<BandBits, 512> table{};
    for (unsigned matrix = 0; matrix < 512; ++matrix) {
        const unsigned pairs = kPermutationPairs[matrix];
        table[matrix] = (pairs & 7) | (pairs & 0x38) << 6 | (pairs & 0x1C0) << 12;
    }
    return table;
}();

// Propagations (and checks of the units, which cost about as much) run on
// this thread: the searches budget their turns by it, so that a turn costs
// about the same whichever way it branches.
inline thread_local std::uint64_t effortOnThisThread = 0;

// How many candidates a grid has left: the fewer, the more a step settled.
inline int CandidateCount(const Grid& grid)
{
    int count = 0;
    for (const BandBits bits : grid.Candidates)
        count += CountBits(bits);
    return count;
}

}  // namespace mirabon::band
