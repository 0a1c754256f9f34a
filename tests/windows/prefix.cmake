# The Wine prefix of one test run, made once for both Windows builds:
#   cmake -DACTION=start|stop -DWINEBOOT=LOADER -DWINESERVER=SERVER -DLOG=FILE -P prefix.cmake
# with WINEPREFIX and the rest of Wine's settings in the environment.
# start makes a fresh 64-bit prefix with the 64-bit loader (natively on an
# x86-64 machine; it runs the 32-bit programs too, and one made by the 32-bit
# loader under qemu hung about one time in three) and leaves its server
# running, so that the processes Wine keeps beside a program start once,
# here, not in the middle of a test; stop ends them.  Wine prints to LOG,
# never to CTest's pipe, which those processes would inherit and hold open.
execute_process(COMMAND ${WINESERVER} -k INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
if(ACTION STREQUAL "stop")
  return()
endif()
# The server stays up this many seconds after the last program has left:
# long enough to bridge the gaps between tests, short enough to go away by
# itself when the cleanup never runs.  A wineboot that fails all the same (a
# prefix left half made) or hangs is made afresh, at most four times.
foreach(attempt RANGE 1 4)
  file(REMOVE_RECURSE $ENV{WINEPREFIX})
  file(MAKE_DIRECTORY $ENV{WINEPREFIX})
  execute_process(COMMAND ${WINESERVER} -p300 INPUT_FILE /dev/null OUTPUT_FILE ${LOG} ERROR_FILE ${LOG})
  execute_process(COMMAND ${WINEBOOT} wineboot --init TIMEOUT 300 RESULT_VARIABLE status
    INPUT_FILE /dev/null OUTPUT_FILE ${LOG}.boot ERROR_FILE ${LOG}.boot)
  if(status EQUAL 0)
    message("prefix $ENV{WINEPREFIX} made (attempt ${attempt})")
    return()
  endif()
  message("attempt ${attempt}: wineboot ended with ${status}; the prefix is made again")
  execute_process(COMMAND ${WINESERVER} -k INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
endforeach()
file(READ ${LOG}.boot log)
message(FATAL_ERROR "wineboot --init failed four times; its output:\n${log}")
