# Instrumented variants of the project's libraries and programs.
#
# KST_VARIANTS lists the variants this build instantiates; the engine and shell define one
# library per variant (kstengine_asan, kstshell_tsan, ...) from their one list of sources.
set(KST_TSAN_QT_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../tests/sanitizers/tsan-qt-annotations.cpp)
#
# kst_apply_variant(<target> <variant>) builds <target> and everything that links it with the
# variant's instrumentation:
#   asan  AddressSanitizer and UndefinedBehaviorSanitizer, halting on the first report
#   tsan  ThreadSanitizer
#   fuzz  clang's libFuzzer coverage with AddressSanitizer and UndefinedBehaviorSanitizer
# An empty <variant> leaves the target as it is.
function(kst_apply_variant target variant)
    if(NOT variant)
        return()
    elseif(variant STREQUAL "asan")
        set(flags -fsanitize=address,undefined -fno-sanitize-recover=all)
        set(link_flags -fsanitize=address,undefined)
    elseif(variant STREQUAL "tsan")
        set(flags -fsanitize=thread)
        set(link_flags -fsanitize=thread)
    elseif(variant STREQUAL "fuzz")
        set(flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
        set(link_flags -fsanitize=address,undefined)
    else()
        message(FATAL_ERROR "Unknown variant '${variant}' for ${target}")
    endif()
    target_compile_options(${target} PUBLIC ${flags} -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC ${link_flags})
    set_target_properties(${target} PROPERTIES KST_VARIANT ${variant})
endfunction()

# kst_variant_name(<out-var> <name> <variant>): the name of <name>'s instance for <variant>.
function(kst_variant_name out name variant)
    if(variant)
        set(${out} "${name}_${variant}" PARENT_SCOPE)
    else()
        set(${out} "${name}" PARENT_SCOPE)
    endif()
endfunction()

# kst_variant_instances(<out-var> <variant> <names...>): the names with each one that has an
# instance for <variant> replaced by that instance (libraries from outside, such as Qt's, stay).
function(kst_variant_instances out variant)
    set(instances)
    foreach(name IN LISTS ARGN)
        if(TARGET ${name}_${variant})
            set(name ${name}_${variant})
        endif()
        list(APPEND instances ${name})
    endforeach()
    set(${out} "${instances}" PARENT_SCOPE)
endfunction()

# kst_add_program_variant(<target> <variant> [EXTRA_SOURCES <files...>]): the executable
# <target>_<variant>, built from <target>'s sources with its definitions and dependencies, where
# every library, program or dependency X that has an instance X_<variant> is replaced by that
# instance (also inside $<TARGET_FILE:X> of a definition). EXTRA_SOURCES are added to it.
# The properties are read when this is called: call it once <target> is complete.
function(kst_add_program_variant target variant)
    cmake_parse_arguments(ARG "" "" "EXTRA_SOURCES" ${ARGN})
    set(clone ${target}_${variant})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(clone_sources)
    foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${dir}/${source}")
        endif()
        list(APPEND clone_sources "${source}")
    endforeach()
    add_executable(${clone} ${clone_sources} ${ARG_EXTRA_SOURCES})
    if(variant STREQUAL "tsan")
        # Qt's mutexes, thread ends and event hand-overs are invisible to ThreadSanitizer; every
        # program of this variant tells it about them (through QtCore's private event types).
        target_sources(${clone} PRIVATE ${KST_TSAN_QT_SOURCE})
        set_property(SOURCE ${KST_TSAN_QT_SOURCE} TARGET_DIRECTORY ${clone} PROPERTY
                     INCLUDE_DIRECTORIES ${Qt5Core_PRIVATE_INCLUDE_DIRS})
        target_link_libraries(${clone} PRIVATE ${CMAKE_DL_LIBS})
    endif()

    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries)
        kst_variant_instances(clone_libraries ${variant} ${libraries})
        target_link_libraries(${clone} PRIVATE ${clone_libraries})
    endif()

    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(definitions)
        set(clone_definitions)
        foreach(definition IN LISTS definitions)
            string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" files "${definition}")
            foreach(file IN LISTS files)
                string(REGEX REPLACE "^\\$<TARGET_FILE:(.+)>$" "\\1" file_target "${file}")
                kst_variant_instances(instance ${variant} ${file_target})
                string(REPLACE "${file}" "$<TARGET_FILE:${instance}>" definition "${definition}")
            endforeach()
            list(APPEND clone_definitions "${definition}")
        endforeach()
        target_compile_definitions(${clone} PRIVATE ${clone_definitions})
    endif()

    get_target_property(dependencies ${target} MANUALLY_ADDED_DEPENDENCIES)
    if(dependencies)
        kst_variant_instances(clone_dependencies ${variant} ${dependencies})
        add_dependencies(${clone} ${clone_dependencies})
    endif()
    kst_apply_variant(${clone} ${variant})
endfunction()

# kst_add_program_variants(<target>): kst_add_program_variant() for every test variant of
# KST_VARIANTS (not for fuzz, whose targets are programs of their own).
function(kst_add_program_variants target)
    foreach(variant IN LISTS KST_VARIANTS)
        if(NOT variant STREQUAL "fuzz")
            kst_add_program_variant(${target} ${variant})
        endif()
    endforeach()
endfunction()
