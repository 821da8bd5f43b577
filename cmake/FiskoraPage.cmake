# The page inside the executable: build it with npm, compress every file of
# its output with Brotli and compile the bytes into a static library.
find_program(BROTLI_EXECUTABLE brotli REQUIRED)
# The page's size budgets (180 KiB Brotli without the fonts, of which at most
# 120 KiB before the first view's own code): "fail" (the default) stops the
# build when the page is over one, "warn" only says so.
set(_budget_help "A page over its size budget: fail (stop the build) or warn")
# Build folders configured while the default was "warn" hold it in their cache
# under the old help text: they take the new default once.
get_property(_budget_was CACHE FISKORA_PAGE_BUDGET PROPERTY HELPSTRING)
if(_budget_was STREQUAL "A page over its size budget: fail or warn")
  message(STATUS "FISKORA_PAGE_BUDGET: the default is now fail (was ${FISKORA_PAGE_BUDGET})")
  set(FISKORA_PAGE_BUDGET "fail" CACHE STRING "${_budget_help}" FORCE)
endif()
set(FISKORA_PAGE_BUDGET "fail" CACHE STRING "${_budget_help}")
set_property(CACHE FISKORA_PAGE_BUDGET PROPERTY STRINGS fail warn)

function(fiskora_add_page_library target)
  set(ui "${PROJECT_SOURCE_DIR}/ui")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/embedded_page.cpp")
  set(icon "${PROJECT_SOURCE_DIR}/assets/icons/icon-16x16.png")

  if(FISKORA_BUILD_PAGE)
    find_program(NPM_EXECUTABLE npm REQUIRED)
    set(dist "${CMAKE_CURRENT_BINARY_DIR}/page-dist")
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/page-dist.stamp")
    file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS "${ui}/src/*" "${ui}/public/*")
    file(GLOB page_configs CONFIGURE_DEPENDS "${ui}/*.json" "${ui}/*.ts" "${ui}/*.js"
      "${ui}/*.mjs")
    add_custom_command(OUTPUT "${stamp}"
      COMMAND "${CMAKE_COMMAND}" -DUI_DIR=${ui} -DNPM=${NPM_EXECUTABLE} -DOUT_DIR=${dist}
              -DBUDGET=${FISKORA_PAGE_BUDGET} -P "${PROJECT_SOURCE_DIR}/cmake/build_page.cmake"
      COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
      DEPENDS ${page_sources} ${page_configs} "${ui}/index.html"
              "${PROJECT_SOURCE_DIR}/cmake/build_page.cmake"
      COMMENT "Building the page with npm"
      VERBATIM)
    set(page_input "${stamp}")
  else()
    # A page built beforehand (ui/dist) is embedded as it is.
    set(dist "${ui}/dist")
    file(GLOB_RECURSE page_input CONFIGURE_DEPENDS "${dist}/*")
  endif()

  add_custom_command(OUTPUT "${generated}"
    COMMAND "${CMAKE_COMMAND}" -DDIST_DIR=${dist} -DICON=${icon} -DBROTLI=${BROTLI_EXECUTABLE}
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/page-brotli -DOUT=${generated}
            -DBUDGET=${FISKORA_PAGE_BUDGET}
            -P "${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake"
    DEPENDS ${page_input} "${icon}" "${PROJECT_SOURCE_DIR}/cmake/embed_files.cmake"
    COMMENT "Compressing and embedding the page"
    VERBATIM)

  add_library(${target} STATIC "${generated}")
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC fiskora_host_platform)
endfunction()
