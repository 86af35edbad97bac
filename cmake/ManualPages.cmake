# kestrel_manual_pages(PAGE.in...): installs each doc/NAME.1.in as NAME.1.gz in section
# 1 of the manual. A page names the paths of the install it came with, so it is filled
# in when it is installed, not when it is built: the prefix is known only then (/usr for
# the Debian package, /usr/local or the --prefix given to cmake --install). In a page,
# @CMAKE_INSTALL_FULL_DOCDIR@ stands for the documentation folder of that install
# (/usr/share/doc/kestrel in the package); nothing else is replaced. Compressed with
# gzip -9n, as Debian wants manual pages (Gzip.cmake).
function(kestrel_manual_pages)
  set(pages)
  foreach(page IN LISTS ARGN)
    get_filename_component(page ${page} ABSOLUTE)
    list(APPEND pages ${page})
  endforeach()
  # The pages are filled in and compressed in a folder of each install's own below this
  # one, made now, so that an install as root (sudo cmake --install) leaves nothing of
  # root's in the build.
  set(staging ${CMAKE_BINARY_DIR}/manual-pages)
  file(MAKE_DIRECTORY ${staging})
  install(CODE "
    set(KESTREL_MANUAL_PAGES \"${pages}\")
    set(KESTREL_MANUAL_STAGING \"${staging}\")
    set(KESTREL_GZIP \"${KESTREL_GZIP}\")
    set(KESTREL_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
    set(KESTREL_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallManualPages.cmake\")")
endfunction()
