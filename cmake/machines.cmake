# The reader of the table of machines, tools/machines.txt (its head says its
# form), for CMake and, run as a script, for the shell scripts.  The
# environment's VEKTOR_MACHINES names another table (the scripts tests read a
# copy).
#   vektor_machine_lines(VAR)     VAR: the machines' lines
#   vektor_machine_columns(LINE)  sets machine_<column> in the caller for
#                                 each column of the line
#   vektor_machine(PRESET)        the same for the machine of that preset;
#                                 fails when the table has none
#   cmake -DCOLUMNS=C[,C...] [-DWHERE=C=REGEX[,C!=REGEX...]] -P cmake/machines.cmake
#                                 prints those columns, tab-separated, of
#                                 each machine whose fields match (or do not
#                                 match) the regular expressions whole
# The table's path is set in every scope that includes this file, before
# the guard that defines the functions once.
if(DEFINED ENV{VEKTOR_MACHINES})
  set(VEKTOR_MACHINE_TABLE "$ENV{VEKTOR_MACHINES}")
else()
  get_filename_component(VEKTOR_MACHINE_TABLE "${CMAKE_CURRENT_LIST_DIR}/../tools/machines.txt" ABSOLUTE)
endif()
include_guard(GLOBAL)

# FIELDS: the "|"-separated fields of LINE as a list, each without its blanks.
function(vektor_machine_split line var)
  string(REGEX REPLACE "[ \t]*\\|[ \t]*" ";" fields "${line}")
  string(STRIP "${fields}" fields)
  set(${var} "${fields}" PARENT_SCOPE)
endfunction()

function(vektor_machine_lines var)
  if(CMAKE_PROJECT_NAME AND NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VEKTOR_MACHINE_TABLE}")
  endif()
  file(STRINGS "${VEKTOR_MACHINE_TABLE}" lines REGEX "^[^#]")
  list(POP_FRONT lines header)
  vektor_machine_split("${header}" columns)
  set_property(GLOBAL PROPERTY vektor_machine_columns "${columns}")
  set(${var} "${lines}" PARENT_SCOPE)
endfunction()

function(vektor_machine_columns line)
  get_property(columns GLOBAL PROPERTY vektor_machine_columns)
  vektor_machine_split("${line}" fields)
  foreach(column value IN ZIP_LISTS columns fields)
    set(machine_${column} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

macro(vektor_machine preset)
  vektor_machine_lines(_vektor_lines)
  foreach(_vektor_line IN LISTS _vektor_lines)
    vektor_machine_columns("${_vektor_line}")
    if(machine_preset STREQUAL "${preset}")
      break()
    endif()
  endforeach()
  if(NOT machine_preset STREQUAL "${preset}")
    message(FATAL_ERROR "no machine '${preset}' in ${VEKTOR_MACHINE_TABLE}")
  endif()
endmacro()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vektor_machine_lines(lines)
  string(REPLACE "," ";" COLUMNS "${COLUMNS}")
  string(REPLACE "," ";" WHERE "${WHERE}")
  foreach(line IN LISTS lines)
    vektor_machine_columns("${line}")
    set(fields "")
    set(wanted ON)
    foreach(condition IN LISTS WHERE COLUMNS)
      string(REGEX MATCH "^([a-z]+)((!?)=(.*))?$" condition "${condition}")
      set(column ${CMAKE_MATCH_1})
      set(negated "${CMAKE_MATCH_3}")
      if(NOT DEFINED machine_${column})
        message(FATAL_ERROR "no column '${column}' in ${VEKTOR_MACHINE_TABLE}")
      elseif(CMAKE_MATCH_COUNT EQUAL 1)
        list(APPEND fields "${machine_${column}}")
      elseif(machine_${column} MATCHES "^(${CMAKE_MATCH_4})$")
        if(negated)
          set(wanted OFF)
        endif()
      elseif(NOT negated)
        set(wanted OFF)
      endif()
    endforeach()
    if(wanted)
      string(JOIN "\t" fields ${fields})
      execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${fields}")
    endif()
  endforeach()
endif()
