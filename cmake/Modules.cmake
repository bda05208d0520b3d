# Each folder of src/ is one static library made from every .cpp in it
# (not its sub-folders); a folder's tests live in tests/<name> and build
# into test_<name>. Every folder that holds sources must be built by one of
# the functions below: quillary_check_folders() stops the configuration and
# names a folder that nothing builds.
function(quillary_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.c)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  quillary_moc_follows_sources(${name} "${sources}")
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  target_compile_options(${name} PRIVATE ${QUILLARY_WARNINGS})
  quillary_folder_is_built(${dir})
endfunction()

function(quillary_tests name dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  quillary_folder_is_built(${dir})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  quillary_moc_follows_sources(test_${name} "${sources}")
  target_link_libraries(test_${name} PRIVATE qp_testsupport ${T_DEPS})
  target_compile_options(test_${name} PRIVATE ${QUILLARY_WARNINGS})
  target_compile_definitions(test_${name} PRIVATE QUILLARY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND test_${name})
  # The bound of a test program that hangs: its waits end on their events,
  # and on a machine loaded many times over (a developer's, beside a build)
  # the slowest program takes several times its usual minute or two.
  set_tests_properties(${name} PROPERTIES TIMEOUT 1500 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# The moc step of a target runs again when its list of sources changes (a
# header added to the folder): the glob brings the new header into the
# target, but the moc step's stamp would still count as current.
function(quillary_moc_follows_sources target sources)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" text "${sources}")
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${list_file} "${text}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

function(quillary_folder_is_built dir)
  get_filename_component(dir "${dir}" ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY QUILLARY_BUILT_FOLDERS "${dir}")
endfunction()

# The windows. src/windows itself holds what every window shares (the
# library qp_windowlayer); each of its sub-folders is one window's library,
# qp_win_<folder>, built on the layer and on every window named before it.
# The arguments name the sub-folders in that order; a library written after
# a folder's name (it contains "::") is linked to that window alone. A folder
# named here need not exist yet: once it holds a .cpp it is built at the next
# build, and its tests in tests/windows/<folder> become test_win_<folder>.
function(quillary_windows dir)
  set(windows "")
  foreach(token ${ARGN})
    if(token MATCHES "::")
      list(APPEND extra_${current} ${token})
    else()
      set(current ${token})
      list(APPEND windows ${token})
    endif()
  endforeach()
  set(previous qp_windowlayer)
  foreach(window ${windows})
    quillary_module(qp_win_${window} ${dir}/${window} DEPS ${previous} ${extra_${window}})
    set(previous qp_win_${window})
  endforeach()
  set_property(GLOBAL PROPERTY QUILLARY_WINDOWS ${windows})
endfunction()

# One test program per window library, from tests/windows/<folder>.
function(quillary_window_tests dir)
  get_property(windows GLOBAL PROPERTY QUILLARY_WINDOWS)
  foreach(window ${windows})
    quillary_tests(win_${window} ${dir}/${window} DEPS qp_win_${window} Qt6::Test)
  endforeach()
endfunction()

# Stops the configuration when a folder under `root` holds sources that no
# library or test program takes (a folder added without its line here).
# The check runs again at every build, so a new folder is caught at once.
function(quillary_check_folders root)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${root}/*.cpp ${root}/*.c)
  get_property(built GLOBAL PROPERTY QUILLARY_BUILT_FOLDERS)
  set(missing "")
  foreach(file ${files})
    get_filename_component(folder "${file}" DIRECTORY)
    if(NOT folder IN_LIST built AND NOT folder IN_LIST missing)
      list(APPEND missing "${folder}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " named)
    message(FATAL_ERROR "These folders hold sources that nothing builds:\n  ${named}\n"
            "A window's folder goes in the quillary_windows() list of src/CMakeLists.txt; any other "
            "folder needs its quillary_module() or quillary_tests() line.")
  endif()
endfunction()
