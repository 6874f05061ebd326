#pragma once
// The hunter of mirabon-bench: a hill-climbing search for boards on which
// the solver is slow (see hunt.cpp).

namespace mirabon::bench {

struct HuntOptions {
    double seconds = 60;
    unsigned seed = 1;
    int show = 25;  // how many of the slowest boards to print
};

// Climbs for the given time, then prints the slowest boards it met with
// their times; returns 0.
int Hunt(const HuntOptions& options);

}  // namespace mirabon::bench
