# Third-party libraries, all from Debian packages installed by scripts/setup.
# Only engine/ links these; game code sees the engine's own interfaces.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui stb)
find_package(OpenCV REQUIRED COMPONENTS core imgproc features2d calib3d video videoio imgcodecs)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_package(OpenSSL REQUIRED)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
add_library(corsavia_hiredis INTERFACE)
target_link_libraries(corsavia_hiredis INTERFACE PkgConfig::HIREDIS)

# Header-only libraries.
add_library(corsavia_cli11 INTERFACE)
target_include_directories(corsavia_cli11 SYSTEM INTERFACE /usr/include)
add_library(corsavia_httplib INTERFACE)
# Debian builds the library once (libcpp-httplib.so); its header only declares it.
target_link_libraries(corsavia_httplib INTERFACE cpp-httplib Threads::Threads)

if(CORSAVIA_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(CORSAVIA_BENCH)
  find_package(benchmark REQUIRED)
endif()
