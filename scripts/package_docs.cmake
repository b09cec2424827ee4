# Runs inside CPack after the files are staged and before the package is made:
# Debian wants manual pages and the changelog compressed with gzip -9n, while
# a plain `cmake --install` leaves them readable as they are.
file(GLOB_RECURSE staged_pages LIST_DIRECTORIES false
  "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/*.1"
  "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/vespera/changelog")
foreach(page ${staged_pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${page}")
  endif()
endforeach()
