#pragma once
// Random boards for property tests and benchmarks: valid grids made by
// shuffling a known grid (digits relabelled, rows and columns permuted
// within their bands and stacks, bands and stacks permuted, transposed),
// with givens removed, and boards of random digits at random cells.

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

#include "engine/board.h"

namespace mirabon::testing {

// The grid with its digits relabelled, its rows and columns permuted within
// their bands and stacks, its bands and stacks permuted, and half the time
// transposed: another valid grid when `grid` is one.
inline CellArray ShuffledGrid(const CellArray& grid, std::mt19937& random)
{
    std::array<int, 10> digit{};
    std::iota(digit.begin(), digit.end(), 0);
    std::shuffle(digit.begin() + 1, digit.end(), random);

    auto lineOrder = [&random] {
        std::array<int, 3> bands{0, 1, 2};
        std::shuffle(bands.begin(), bands.end(), random);
        std::array<int, 9> order{};
        for (int b = 0; b < 3; ++b) {
            std::array<int, 3> inner{0, 1, 2};
            std::shuffle(inner.begin(), inner.end(), random);
            for (int i = 0; i < 3; ++i)
                order[static_cast<std::size_t>(3 * b + i)] = 3 * bands[static_cast<std::size_t>(b)] + inner[static_cast<std::size_t>(i)];
        }
        return order;
    };
    const std::array<int, 9> rows = lineOrder();
    const std::array<int, 9> columns = lineOrder();
    const bool transpose = std::bernoulli_distribution(0.5)(random);

    CellArray cells{};
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r) {
            int sr = rows[static_cast<std::size_t>(r)];
            int sc = columns[static_cast<std::size_t>(c)];
            if (transpose)
                std::swap(sr, sc);
            const int from = grid[static_cast<std::size_t>(CellIndex(sc, sr))];
            cells[static_cast<std::size_t>(CellIndex(c, r))] = digit[static_cast<std::size_t>(from)];
        }
    return cells;
}

// Any valid grid serves as the seed of the shuffles.
inline constexpr char kSeedGrid[] =
    "147239568258167349369458127714326895825914736936785214471593682582641973693872451";

inline CellArray RandomValidGrid(std::mt19937& random)
{
    CellArray seed{};
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r)
            seed[static_cast<std::size_t>(CellIndex(c, r))] = kSeedGrid[r * 9 + c] - '0';
    return ShuffledGrid(seed, random);
}

// Keeps `givens` cells of the grid, chosen at random, and empties the rest.
inline CellArray KeepRandomGivens(const CellArray& grid, int givens, std::mt19937& random)
{
    std::array<int, kCellCount> order{};
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    CellArray cells{};
    for (int i = 0; i < givens; ++i) {
        const auto index = static_cast<std::size_t>(order[static_cast<std::size_t>(i)]);
        cells[index] = grid[index];
    }
    return cells;
}

// Keeps `givens` cells of the grid, then gives one of them another digit
// that its row, column and box do not hold yet: the givens stay free of
// duplicates but mostly lose every completion. (When no given can take
// another digit, the board comes back unchanged.)
inline CellArray KeepGivensChangingOne(const CellArray& grid, int givens, std::mt19937& random)
{
    CellArray cells = KeepRandomGivens(grid, givens < 1 ? 1 : givens, random);
    std::uniform_int_distribution<int> cell(0, kCellCount - 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int at = cell(random);
        if (cells[static_cast<std::size_t>(at)] == 0)
            continue;
        const int column = at / 9;
        const int row = at % 9;
        unsigned seen = 0;
        for (int i = 0; i < 9; ++i) {
            seen |= 1u << cells[static_cast<std::size_t>(CellIndex(i, row))];
            seen |= 1u << cells[static_cast<std::size_t>(CellIndex(column, i))];
            seen |= 1u << cells[static_cast<std::size_t>(
                        CellIndex(column / 3 * 3 + i / 3, row / 3 * 3 + i % 3))];
        }
        std::array<int, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::shuffle(digits.begin(), digits.end(), random);
        for (const int v : digits)
            if (!(seen & (1u << v))) {
                cells[static_cast<std::size_t>(at)] = v;
                return cells;
            }
    }
    return cells;
}

// `count` random digits at random cells; duplicates in a unit may arise.
inline CellArray RandomDigits(int count, std::mt19937& random)
{
    CellArray cells{};
    std::uniform_int_distribution<int> cell(0, kCellCount - 1);
    std::uniform_int_distribution<int> digit(1, 9);
    for (int i = 0; i < count; ++i)
        cells[static_cast<std::size_t>(cell(random))] = digit(random);
    return cells;
}

}  // namespace mirabon::testing
