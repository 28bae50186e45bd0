# The hardening Debian builds its packages with (what dpkg-buildflags gives with
# hardening=+all), for the optimised build types: fortified libc calls need optimisation, and the
# Debug builds (the sanitizer and fuzz builds among them) are left as they are. A packager who
# brings flags of their own (CMAKE_BUILD_TYPE=None with dpkg-buildflags' CXXFLAGS and LDFLAGS)
# gets none of these added.
set(CHANBOX_OPTIMISED "$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>")

# A level of _FORTIFY_SOURCE already chosen in the flags is kept; one the compiler brings by
# itself (Ubuntu's gcc) is replaced rather than redefined, which would warn on every file.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_options("$<${CHANBOX_OPTIMISED}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_compile_options(
  "$<${CHANBOX_OPTIMISED}:-fstack-protector-strong;-Wformat;-Werror=format-security;-fPIE>")
add_link_options("$<${CHANBOX_OPTIMISED}:-pie;-Wl,-z,relro,-z,now>")
