# Runs every resource script with --check: fails when a generated resource no longer matches its
# source (for example the preset table edited without rebuilding the archive).
# Usage: cmake -DPYTHON=<python3> -DSOURCE_DIR=<repository> -P CheckGeneratedResources.cmake
set(failed "")

foreach(script make_factory_presets.py make_user_pack_image.py make_logos.py)
    execute_process(
        COMMAND "${PYTHON}" "${SOURCE_DIR}/scripts/${script}" --check
        RESULT_VARIABLE result)

    if(NOT result EQUAL 0)
        list(APPEND failed "${script}")
    endif()
endforeach()

if(failed)
    message(FATAL_ERROR "Stale generated resources; run: ${failed}")
endif()
