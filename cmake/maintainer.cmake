# Who the package's maintainer is, "Name <address>": the Maintainer field of the Debian package
# and the sign-off of its changelog. In this order:
# - the cache setting CHANBOX_MAINTAINER (-DCHANBOX_MAINTAINER="Jane Listener <jane@example.org>");
# - the environment, as Debian's own tools (dch, debuild) read it: the name from DEBFULLNAME or
#   NAME, the address from DEBEMAIL or EMAIL, either of which may be "Name <address>" itself
#   (a name there comes before NAME);
# - a placeholder on localhost, which lintian rejects, so that a package made without a
#   maintainer shows it.
# The result is CHANBOX_PACKAGE_MAINTAINER. A value with a newline or without an address would
# break the package's control file; one from the cache is an error, one from the environment is
# passed over with a warning.
set(CHANBOX_MAINTAINER "" CACHE STRING
  "The package's maintainer, \"Name <address>\" (empty: from DEBFULLNAME and DEBEMAIL)")
set(CHANBOX_PLACEHOLDER_MAINTAINER "chanbox maintainers <chanbox@localhost>")

# A name of printable characters other than the ones that delimit the address or quote, an
# address with one @ and no spaces.
set(CHANBOX_MAINTAINER_FORM "^[^<>\"\\\\;\n\r\t]*[^<>\"\\\\;\n\r\t ] <[^<>@ \n\r\t]+@[^<>@ \n\r\t]+>$")

# "Name <address>" split into its parts; both empty for anything else.
function(chanbox_split_contact text name_out address_out)
  set(name "")
  set(address "${text}")
  if(text MATCHES "^(.*[^ ]) +<([^<>]*)>$")
    set(name "${CMAKE_MATCH_1}")
    set(address "${CMAKE_MATCH_2}")
  endif()
  set(${name_out} "${name}" PARENT_SCOPE)
  set(${address_out} "${address}" PARENT_SCOPE)
endfunction()

# The maintainer from the environment as dch takes it, or empty when a name or an address is
# missing.
function(chanbox_maintainer_from_environment out)
  set(name "$ENV{DEBFULLNAME}")
  chanbox_split_contact("$ENV{DEBEMAIL}" debemail_name address)
  if(name STREQUAL "")
    set(name "${debemail_name}")
  endif()
  chanbox_split_contact("$ENV{EMAIL}" email_name email_address)
  foreach(candidate "${email_name}" "$ENV{NAME}")
    if(name STREQUAL "")
      set(name "${candidate}")
    endif()
  endforeach()
  if(address STREQUAL "")
    set(address "${email_address}")
  endif()
  if(name STREQUAL "" OR address STREQUAL "")
    set(${out} "" PARENT_SCOPE)
  else()
    set(${out} "${name} <${address}>" PARENT_SCOPE)
  endif()
endfunction()

# A build directory configured before the environment counted holds the placeholder in its
# cache: that is no choice of a maintainer.
if(NOT CHANBOX_MAINTAINER STREQUAL "" AND
    NOT CHANBOX_MAINTAINER STREQUAL CHANBOX_PLACEHOLDER_MAINTAINER)
  if(NOT CHANBOX_MAINTAINER MATCHES "${CHANBOX_MAINTAINER_FORM}")
    message(FATAL_ERROR "CHANBOX_MAINTAINER is \"${CHANBOX_MAINTAINER}\": it has to be "
      "\"Name <address>\", for example \"Jane Listener <jane@example.org>\"")
  endif()
  set(CHANBOX_PACKAGE_MAINTAINER "${CHANBOX_MAINTAINER}")
  set(chanbox_maintainer_source "CHANBOX_MAINTAINER")
else()
  chanbox_maintainer_from_environment(chanbox_environment_maintainer)
  if(chanbox_environment_maintainer MATCHES "${CHANBOX_MAINTAINER_FORM}")
    set(CHANBOX_PACKAGE_MAINTAINER "${chanbox_environment_maintainer}")
    set(chanbox_maintainer_source "DEBFULLNAME and DEBEMAIL")
  else()
    if(NOT chanbox_environment_maintainer STREQUAL "")
      message(WARNING "The maintainer from DEBFULLNAME and DEBEMAIL, "
        "\"${chanbox_environment_maintainer}\", is not \"Name <address>\": not used")
    endif()
    set(CHANBOX_PACKAGE_MAINTAINER "${CHANBOX_PLACEHOLDER_MAINTAINER}")
    set(chanbox_maintainer_source
      "a placeholder: set CHANBOX_MAINTAINER, or DEBFULLNAME and DEBEMAIL")
  endif()
endif()
message(STATUS "Package maintainer: ${CHANBOX_PACKAGE_MAINTAINER} (${chanbox_maintainer_source})")
