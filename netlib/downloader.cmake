# The file downloader: a target of its own, needing libcurl and nothing else of netlib.
tesvo_installed_library(tesvo_downloader SOURCES xnDownloader.cpp DEPS CURL::libcurl)
add_library(tesvo::downloader ALIAS tesvo_downloader)
set_target_properties(tesvo_downloader PROPERTIES EXPORT_NAME downloader)
set(TESVO_DOWNLOADER_HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/xnDownloader.h PARENT_SCOPE)
