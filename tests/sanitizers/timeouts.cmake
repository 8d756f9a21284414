# Read by ctest in the sanitizer build folders before any test is defined
# (TEST_INCLUDE_FILES of the top folder): every TIMEOUT a test folder sets is
# tripled there. Sanitized programs run a few times slower, and each process
# the tests start pays the sanitizer's set-up and leak check, so the limits
# chosen for the normal build would be hit on a busy machine.

function(set_tests_properties)
    set(code "_set_tests_properties(")
    set(inNames TRUE)
    set(isKey TRUE)
    set(scaleNext FALSE)
    math(EXPR last "${ARGC} - 1")
    foreach(i RANGE ${last})
        set(arg "${ARGV${i}}")
        if(inNames)
            if(arg STREQUAL "PROPERTIES")
                set(inNames FALSE)
            endif()
        elseif(isKey)
            set(scaleNext FALSE)
            if(arg STREQUAL "TIMEOUT")
                set(scaleNext TRUE)
            endif()
            set(isKey FALSE)
        else()
            if(scaleNext AND arg MATCHES "^[0-9]+$")
                math(EXPR arg "${arg} * 3")
            endif()
            set(isKey TRUE)
        endif()
        # Bracket arguments keep lists such as ENVIRONMENT "A=1;B=2" whole.
        string(APPEND code " [==[${arg}]==]")
    endforeach()
    string(APPEND code ")")
    cmake_language(EVAL CODE "${code}")
endfunction()
