# The table of machines, tools/machines.txt, read for CMake as
# tools/lib.sh reads it for the scripts: a line a machine, its columns
# separated by blanks, lines that begin with # left out.  Usable in a
# project and in a script (cmake -P).
#
#   vektor_machine_lines(SOURCE_DIR VAR)
#     VAR: the table's lines.  In a project, a change to the table
#     configures the calling directory again.
#   vektor_machine_columns(LINE)
#     sets machine_<column> in the caller for each column of the line:
#     machine_preset, machine_system, machine_debian, machine_triple,
#     machine_package, machine_runner, machine_toolchain, machine_pie,
#     machine_release, machine_arithmetic (the note is not read).
include_guard(GLOBAL)

set(VEKTOR_MACHINE_COLUMNS preset system debian triple package runner toolchain pie release arithmetic)

function(vektor_machine_lines source_dir var)
  set(table "${source_dir}/tools/machines.txt")
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
  endif()
  file(STRINGS "${table}" lines REGEX "^[^#]")
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

function(vektor_machine_columns line)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  set(index 0)
  foreach(column IN LISTS VEKTOR_MACHINE_COLUMNS)
    list(GET fields ${index} value)
    set(machine_${column} "${value}" PARENT_SCOPE)
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
