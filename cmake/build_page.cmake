# cmake -DUI_DIR=... -DNPM=... -DOUT_DIR=... -P build_page.cmake
# Installs the page's packages when node_modules is missing or older than the
# lock file, then builds the page into OUT_DIR (outside ui/, so several build
# folders never write the same output at once).
foreach(var UI_DIR NPM OUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_page.cmake: ${var} is not set")
  endif()
endforeach()

set(marker "${UI_DIR}/node_modules/.package-lock.json")
if(NOT EXISTS "${marker}" OR "${UI_DIR}/package-lock.json" IS_NEWER_THAN "${marker}")
  message(STATUS "Installing the page's packages (npm ci)")
  execute_process(COMMAND "${NPM}" ci --no-audit --no-fund
    WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${UI_DIR}")
  endif()
endif()

# The page build checks the size budgets too and stops when over, unless BUDGET is "warn".
if(DEFINED BUDGET)
  set(ENV{FISKORA_PAGE_BUDGET} "${BUDGET}")
endif()
execute_process(COMMAND "${NPM}" run build -- --outDir "${OUT_DIR}" --emptyOutDir
  WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The page build failed (npm run build in ${UI_DIR})")
endif()
