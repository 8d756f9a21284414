# Every unit under src/datastorage/kernels/combiner/ is compiled with
# -ffp-contract=off and without a flag that would undo it: the blend results
# are defined by single-precision operations each rounded on its own, and one
# multiply-add fused by the compiler changes some of them (clang contracts
# within an expression unless told not to; gcc across statements on any
# target with FMA).
#
#   cmake -DCOMMANDS=<build>/compile_commands.json -P check_fp_contract.cmake

if(NOT EXISTS "${COMMANDS}")
    message(FATAL_ERROR "no compile commands at '${COMMANDS}' (CMAKE_EXPORT_COMPILE_COMMANDS is off?)")
endif()
file(STRINGS "${COMMANDS}" lines REGEX "\"command\": .*/src/datastorage/kernels/combiner/[^ \"]+\\.cpp")
list(LENGTH lines count)
if(count LESS 10)
    message(FATAL_ERROR "only ${count} combiner units in ${COMMANDS}; the check would prove nothing")
endif()
set(bad 0)
foreach(line IN LISTS lines)
    string(REGEX MATCH "/src/datastorage/kernels/combiner/[^ \"]+\\.cpp" unit "${line}")
    # The last -ffp-contract= on the line wins.
    string(REGEX MATCHALL "-ffp-contract=[a-z]+" contract "${line}")
    set(last "no -ffp-contract")
    if(contract)
        list(GET contract -1 last)
    endif()
    if(NOT last STREQUAL "-ffp-contract=off")
        message(SEND_ERROR "${unit}: '${last}' instead of -ffp-contract=off")
        math(EXPR bad "${bad} + 1")
    endif()
    foreach(flag -ffast-math -Ofast -funsafe-math-optimizations -march=native)
        string(FIND "${line}" " ${flag}" at)
        if(NOT at EQUAL -1)
            message(SEND_ERROR "${unit}: compiled with ${flag}")
            math(EXPR bad "${bad} + 1")
        endif()
    endforeach()
endforeach()
if(bad GREATER 0)
    message(FATAL_ERROR "${bad} combiner units may contract multiply-adds")
endif()
message(STATUS "${count} combiner units compile with -ffp-contract=off")
