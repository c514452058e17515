# Brings the desktop's caches below PREFIX up to date after files came or went there: the MIME
# database, the index of which menu entry opens which MIME type, and the hicolor icon cache.
# A tool that is not installed is skipped; so is a folder that does not exist.
#   cmake -DPREFIX=/usr/local -P refresh-caches.cmake
if(NOT PREFIX)
  message(FATAL_ERROR "refresh-caches.cmake needs -DPREFIX=...")
endif()
foreach(step
    "update-mime-database;share/mime"
    "update-desktop-database;share/applications"
    "gtk-update-icon-cache;share/icons/hicolor")
  list(GET step 0 tool)
  list(GET step 1 folder)
  find_program(tool_path ${tool} NO_CACHE)
  if(tool_path AND IS_DIRECTORY "${PREFIX}/${folder}")
    if(tool STREQUAL "gtk-update-icon-cache")
      set(arguments --quiet --ignore-theme-index "${PREFIX}/${folder}")
    else()
      set(arguments "${PREFIX}/${folder}")
    endif()
    message(STATUS "Refreshing ${PREFIX}/${folder}")
    execute_process(COMMAND ${tool_path} ${arguments})
  endif()
  unset(tool_path)
endforeach()
