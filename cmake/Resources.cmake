# Build rules for modules with resources: the resource compiler (tools/rc)
# turns a module's .rc script and .def file into C++ at build time.

# kelvo_add_resources(TARGET RC script.rc DEF module.def [EXPORTS_FROM
# header.h] [REGISTER_AS name]): runs kelvo-rc on the two files (paths
# relative to the calling folder) and adds the generated source to TARGET;
# with EXPORTS_FROM, the header that declares the module's EXPORTS, that
# source also holds their table (tools/rc/rc.h); with REGISTER_AS, the
# module registers when the program calls that function, not at start-up.
# Scripts find <windows.h> and the framework's shared fragment "scrnsave.rc"
# on the include path; a change to any file a script includes or embeds
# rebuilds it.
function(kelvo_add_resources target)
  cmake_parse_arguments(ARG "" "RC;DEF;EXPORTS_FROM;REGISTER_AS" "" ${ARGN})
  if(NOT ARG_RC OR NOT ARG_DEF)
    message(FATAL_ERROR "kelvo_add_resources(${target}): RC and DEF are both needed")
  endif()
  get_filename_component(script ${ARG_RC} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(definition ${ARG_DEF} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(exports "")
  if(ARG_EXPORTS_FROM)
    set(exports --exports-from ${ARG_EXPORTS_FROM})
  endif()
  if(ARG_REGISTER_AS)
    list(APPEND exports --register-as ${ARG_REGISTER_AS})
  endif()
  # The web build runs the native kelvo-rc it was handed (-DKELVO_RC=path).
  if(KELVO_RC)
    set(rc ${KELVO_RC})
    set(rc_target "")
  else()
    set(rc kelvo-rc)
    set(rc_target kelvo-rc)
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${rc}
            -I ${PROJECT_SOURCE_DIR}/platform/include
            -I ${PROJECT_SOURCE_DIR}/framework/resources
            ${exports} --depfile ${output}.d -o ${output} ${script} ${definition}
    DEPENDS ${rc_target} ${script} ${definition}
    DEPFILE ${output}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# kelvo_add_saver(NAME SOURCES file... RC script.rc DEF module.def): a saver
# program built on the framework. It links kelvofx by name, and exports its
# own symbols so that GetProcAddress on the program finds its upper-case
# procedures. The saver's own folder and the framework's headers are on its
# include path.
function(kelvo_add_saver name)
  cmake_parse_arguments(ARG "" "RC;DEF" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE platform_main framework kelvofx platform)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  kelvo_add_resources(${name} RC ${ARG_RC} DEF ${ARG_DEF} EXPORTS_FROM scrnsave.h)
endfunction()
