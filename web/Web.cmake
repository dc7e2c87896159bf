# The web build (emscripten): the game for a browser page, and the headless verbs for node.
# SDL2, SDL2_mixer and ImGui come from scripts/web-deps.sh's cache; header-only libraries from
# Debian's packages as they are installed.
set(KESTRUN_WEB_DEPS "" CACHE PATH "Folder with SDL2, SDL2_mixer and ImGui built for the web")
if(NOT EXISTS "${KESTRUN_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "KESTRUN_WEB_DEPS must name the folder scripts/web-deps.sh prints")
endif()
# Only these: emscripten's own sysroot has an SDL2 config that asks for its (missing) port.
find_package(SDL2 CONFIG REQUIRED PATHS ${KESTRUN_WEB_DEPS}/lib/cmake NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(SDL2_mixer CONFIG REQUIRED PATHS ${KESTRUN_WEB_DEPS}/lib/cmake NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# Only glm, nlohmann and stb from /usr/include: the rest of it is the machine's, not the browser's.
set(debian_include ${CMAKE_BINARY_DIR}/debian-include)
file(MAKE_DIRECTORY ${debian_include})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS ${debian_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${debian_include}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(kestrun_web_headers INTERFACE)
target_include_directories(kestrun_web_headers SYSTEM INTERFACE ${debian_include})

add_library(kestrun_web_imgui STATIC IMPORTED)
set_target_properties(kestrun_web_imgui PROPERTIES IMPORTED_LOCATION ${KESTRUN_WEB_DEPS}/lib/libimgui.a
  INTERFACE_INCLUDE_DIRECTORIES ${KESTRUN_WEB_DEPS}/include/imgui)

# Debian ships stb's implementations compiled for the machine only; compile them from its headers.
file(WRITE ${CMAKE_BINARY_DIR}/stb_implementation.c
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n"
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n")
enable_language(C)
add_library(kestrun_web_stb STATIC ${CMAKE_BINARY_DIR}/stb_implementation.c)
target_link_libraries(kestrun_web_stb PUBLIC kestrun_web_headers)

set(KESTRUN_ENGINE_DEPS kestrun_web_headers SDL2::SDL2 SDL2_mixer::SDL2_mixer-static kestrun_web_imgui kestrun_web_stb)
set(KESTRUN_OTHER_PLATFORM "/engine/platform/native/")
# The page's entry is its own target; the charts' cairo drawing is replaced by app/web/Chart.cpp.
set(KESTRUN_APP_EXCLUDE "/app/main\\.cpp$|/app/web/WebMain\\.cpp$|/app/Chart\\.cpp$")
set(KESTRUN_APP_DEPS)
# Exceptions abort by default in emscripten; the game catches a few (JSON, file errors).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_compile_definitions(KESTRUN_IMGUI_BACKEND_GLES=1)

set(KESTRUN_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})

function(kestrun_web_targets)
  set(common_link -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB --js-library ${KESTRUN_WEB_DIR}/library.js)

  # The headless verbs for node, on the machine's own files.
  add_executable(kestrun_node ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_compile_options(kestrun_node PRIVATE ${KESTRUN_WARNINGS})
  target_link_libraries(kestrun_node PRIVATE kestrun_app)
  target_link_options(kestrun_node PRIVATE ${common_link} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
  set_target_properties(kestrun_node PROPERTIES OUTPUT_NAME kestrun-node SUFFIX .js)

  # The page: kestrun.html with kestrun.js, .wasm and .data.
  set(page_link ${common_link} -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js
      -sMINIFY_HTML=0 --shell-file ${KESTRUN_WEB_DIR}/shell.html --pre-js ${KESTRUN_WEB_DIR}/pre.js "-sEXPORTED_RUNTIME_METHODS=[FS]")
  set(page_deps ${KESTRUN_WEB_DIR}/shell.html ${KESTRUN_WEB_DIR}/pre.js ${KESTRUN_WEB_DIR}/library.js)
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  add_executable(kestrun_page ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp)
  target_compile_options(kestrun_page PRIVATE ${KESTRUN_WARNINGS})
  target_link_libraries(kestrun_page PRIVATE kestrun_app)
  target_link_options(kestrun_page PRIVATE ${page_link} --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)
  set_target_properties(kestrun_page PROPERTIES OUTPUT_NAME kestrun SUFFIX .html
    LINK_DEPENDS "${page_deps};${asset_files}")

  # One HTML file with everything inside (the playable-ad form).
  add_executable(kestrun_single ${CMAKE_SOURCE_DIR}/app/web/WebMain.cpp)
  target_compile_options(kestrun_single PRIVATE ${KESTRUN_WARNINGS})
  target_link_libraries(kestrun_single PRIVATE kestrun_app)
  target_link_options(kestrun_single PRIVATE ${page_link} -sSINGLE_FILE=1 --embed-file ${CMAKE_SOURCE_DIR}/assets@/assets)
  set_target_properties(kestrun_single PROPERTIES OUTPUT_NAME kestrun-single SUFFIX .html
    LINK_DEPENDS "${page_deps};${asset_files}")
endfunction()
