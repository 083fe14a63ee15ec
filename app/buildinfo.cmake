# Writes the build facts file OUTPUT from INPUT. The source revision and its date come from the
# git checkout in SOURCE_DIR; outside a checkout they fall back to a null revision and a fixed
# date. The file is only rewritten when a fact changed, so an unchanged tree is not rebuilt.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse HEAD
                OUTPUT_VARIABLE KST_REVISION OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE revision_result ERROR_QUIET)
if(NOT revision_result EQUAL 0 OR NOT KST_REVISION MATCHES "^[0-9a-f]+$")
    set(KST_REVISION "0000000000000000000000000000000000000000")
endif()
string(LENGTH "${KST_REVISION}" revision_length)
if(NOT revision_length EQUAL 40)
    set(KST_REVISION "0000000000000000000000000000000000000000")
endif()

execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%cd --date=default
                OUTPUT_VARIABLE KST_REVISION_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE date_result ERROR_QUIET)
if(NOT date_result EQUAL 0 OR KST_REVISION_DATE STREQUAL "")
    set(KST_REVISION_DATE "Mon Mar 23 19:01:50 2026 +0100")
endif()

configure_file("${INPUT}" "${OUTPUT}" @ONLY)
