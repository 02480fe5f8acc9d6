# What the utility and network libraries need, and nothing more: a consumer that builds only
# the libraries (TESVO_LIBS_ONLY) needs threads, libcurl and liblzo2 and no other package.
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)

find_path(LZO_INCLUDE_DIR lzo/lzo1x.h REQUIRED)
find_library(LZO_LIBRARY lzo2 REQUIRED)
add_library(tesvo_lzo INTERFACE)
target_include_directories(tesvo_lzo INTERFACE ${LZO_INCLUDE_DIR})
target_link_libraries(tesvo_lzo INTERFACE ${LZO_LIBRARY})
