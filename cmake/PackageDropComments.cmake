# Run by CPack once the files are staged, before the package is made: the
# compiler's version notes in each program's .comment section tell a user
# nothing, and Debian's own packaging drops them as well.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")  # not an ELF file
    continue()
  endif()
  execute_process(COMMAND objcopy --remove-section=.comment "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy could not drop the .comment section of ${file}")
  endif()
endforeach()
