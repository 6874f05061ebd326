#include "cli/console.h"

namespace mirabon::cli {

Console console;

}  // namespace mirabon::cli
