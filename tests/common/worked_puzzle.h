#pragma once
// The puzzle that the tests use wherever any well-posed puzzle will do: one
// completion, 30 givens, the example of the README's text format.

namespace mirabon::testing {

// In reading order, "." for an empty cell.
inline constexpr char kWorkedPuzzle[] =
    "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

// Its one completion, in reading order.
inline constexpr char kWorkedSolution[] =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

// The puzzle as the program writes it: 171 bytes, CR LF line ends.
inline constexpr char kWorkedPuzzleText[] =
    "5\t3\t0\t0\t7\t0\t0\t0\t0\r\n6\t0\t0\t1\t9\t5\t0\t0\t0\r\n0\t9\t8\t0\t0\t0\t0\t6\t0\r\n"
    "8\t0\t0\t0\t6\t0\t0\t0\t3\r\n4\t0\t0\t8\t0\t3\t0\t0\t1\r\n7\t0\t0\t0\t2\t0\t0\t0\t6\r\n"
    "0\t6\t0\t0\t0\t0\t2\t8\t0\r\n0\t0\t0\t4\t1\t9\t0\t0\t5\r\n0\t0\t0\t0\t8\t0\t0\t7\t9\r\n";

}  // namespace mirabon::testing
