# Every option that artidx-diff --help names is described in its man page, and the other way round.
# Run with -DPROGRAM=<artidx-diff> -DMAN_PAGE=<artidx-diff.1>.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "artidx-diff --help failed: ${status}")
endif()
file(READ ${MAN_PAGE} man)
string(REPLACE "\\-" "-" man "${man}")
string(REGEX REPLACE "\\\\f[BIR]" "" man "${man}")

string(REGEX MATCHALL "\n  (-[a-z], |    )--[a-z]+" help_options "${help}")
string(REGEX MATCHALL "\n\\.TP\n(-[a-z], )?--[a-z]+" man_options "${man}")
list(TRANSFORM help_options REPLACE "^\n +" "")
list(TRANSFORM man_options REPLACE "^\n\\.TP\n" "")
if(NOT help_options STREQUAL man_options)
  message(FATAL_ERROR "--help names ${help_options}\nthe man page names ${man_options}")
endif()
list(LENGTH help_options count)
message(STATUS "${count} options in step: ${help_options}")
