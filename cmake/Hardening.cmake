# Debian's hardening flags, the set `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives on Debian 12, for every target of a build that may be
# installed or packaged. Position-independent executables are GCC's default
# on Debian, which dpkg-buildflags relies on as well. The sanitizer and fuzz
# builds bring their own instrumentation and are never packaged.
if(NOT MIRABON_SANITIZE AND NOT MIRABON_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # glibc's fortified functions need the optimiser; an unoptimised build
  # would only warn in every file.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
