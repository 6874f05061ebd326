#pragma once
// The hunter of mirabon-bench: simulated annealing over boards, towards
// boards on which the solver works long (see hunt.cpp).

#include <string>
#include <vector>

namespace mirabon::bench {

// What a hunt makes slow: counting up to two, Solve, or Explain.
enum class HuntTarget { Count, Solve, Explain };

struct HuntOptions {
    double seconds = 60;
    unsigned seed = 1;
    int show = 25;  // how many of the slowest boards to print, per target
    // Targets taken in turn, one per annealing run; empty: all three.
    std::vector<HuntTarget> targets;
    // Puzzle files (line form) whose boards, with one given changed, start
    // some of the runs.
    std::vector<std::string> startFiles;
};

// Anneals for the given time, then prints the slowest boards it met for
// each target with their effort and times; returns 0, or 2 when a start
// file cannot be read.
int Hunt(const HuntOptions& options);

}  // namespace mirabon::bench
