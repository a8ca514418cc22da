# The browser build (emcmake): the engines come compiled to WebAssembly in
# BOULEVARD_WEB_PREFIX (scripts/web-deps makes it); OpenAL and WebGL 2 come with emscripten.
set(BOULEVARD_WEB_PREFIX "" CACHE PATH "Folder with the WebAssembly builds of SDL2, Bullet and Recast/Detour")
if(NOT BOULEVARD_WEB_PREFIX OR NOT EXISTS "${BOULEVARD_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "BOULEVARD_WEB_PREFIX must name the folder scripts/web-deps filled (no libSDL2.a in '${BOULEVARD_WEB_PREFIX}/lib')")
endif()
set(web ${BOULEVARD_WEB_PREFIX})

# Exceptions are off in emscripten unless asked for; the hook loop and the JSON reader throw.
# The browser's own exception instructions: a try costs nothing until something throws, where
# emscripten's JavaScript exceptions send every call that may throw out through JavaScript.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The library's coroutines live under std::experimental: a small header brings them into std,
# and the compiler's note that it will drop them is about this library, not the game.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Plain (not imported) interface targets, so their headers come with -I, before emcc's own
# SDL 1 compatibility headers.
add_library(boulevard_web_sdl2 INTERFACE)
target_include_directories(boulevard_web_sdl2 INTERFACE ${web}/include/SDL2)
target_link_libraries(boulevard_web_sdl2 INTERFACE ${web}/lib/libSDL2.a)
add_library(SDL2::SDL2 ALIAS boulevard_web_sdl2)

add_library(boulevard_web_openal INTERFACE)
target_link_libraries(boulevard_web_openal INTERFACE -lopenal)
add_library(OpenAL::OpenAL ALIAS boulevard_web_openal)

add_library(boulevard_web_json INTERFACE)
target_include_directories(boulevard_web_json SYSTEM INTERFACE ${web}/include/json)
add_library(nlohmann_json::nlohmann_json ALIAS boulevard_web_json)

# stb's headers; their implementation is compiled in platform/ui for this build.
add_library(boulevard_web_stb INTERFACE)
target_include_directories(boulevard_web_stb SYSTEM INTERFACE ${web}/include/stb)
add_library(PkgConfig::STB ALIAS boulevard_web_stb)
add_library(boulevard_web_gl INTERFACE)
add_library(PkgConfig::EPOXY ALIAS boulevard_web_gl)

add_library(recastnav INTERFACE)
target_include_directories(recastnav SYSTEM INTERFACE ${web}/include/recastnavigation)
target_link_libraries(recastnav INTERFACE ${web}/lib/libDetourCrowd.a ${web}/lib/libDetour.a ${web}/lib/libRecast.a)

add_library(bullet INTERFACE)
target_include_directories(bullet SYSTEM INTERFACE ${web}/include/bullet)
target_link_libraries(bullet INTERFACE ${web}/lib/libBulletDynamics.a ${web}/lib/libBulletCollision.a ${web}/lib/libLinearMath.a)
