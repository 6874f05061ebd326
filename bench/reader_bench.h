#pragma once

namespace mirabon::bench {

// `mirabon-bench --reader [DIR]`: times the puzzle file reader on large
// files made in DIR (default: the temporary folder) and prints MB/s and the
// peak memory. Returns the exit status.
int RunReaderBench(int argc, char** argv);

}  // namespace mirabon::bench
