# mirabon_warnings(<target>): the project's warning set, for our own code only.
function(mirabon_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                   -Wnon-virtual-dtor>)
endfunction()
