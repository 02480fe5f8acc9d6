# The file downloader: a target of its own, needing libcurl and nothing else of netlib.
tesvo_library(tesvo_downloader SOURCES xnDownloader.cpp DEPS PkgConfig::CURL)
