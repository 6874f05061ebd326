# mirabon_warnings(<target>): the project's warning set, for our own code only.
# Clang's -Wconversion also warns on sign changes, which GCC's does not; the
# two compilers are kept to the same set.
function(mirabon_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                   -Wnon-virtual-dtor>
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
endfunction()
