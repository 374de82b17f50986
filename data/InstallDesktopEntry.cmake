# Install-time step: writes the desktop entry with the paths of the prefix actually installed to,
# so that "cmake --install --prefix" gives a menu entry that starts the program installed there.
# Expects ZANDREL_DESKTOP_TEMPLATE, ZANDREL_DESKTOP_NAME, ZANDREL_BINDIR, ZANDREL_DATADIR.
function(zandrel_full_install_dir out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

zandrel_full_install_dir(CMAKE_INSTALL_FULL_BINDIR "${ZANDREL_BINDIR}")
zandrel_full_install_dir(zandrel_datadir "${ZANDREL_DATADIR}")

# Written straight to its place (no staging file in the build tree), so that installs into
# different prefixes may run side by side.
set(zandrel_desktop_file "$ENV{DESTDIR}${zandrel_datadir}/applications/${ZANDREL_DESKTOP_NAME}")
message(STATUS "Installing: ${zandrel_desktop_file}")
configure_file("${ZANDREL_DESKTOP_TEMPLATE}" "${zandrel_desktop_file}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${zandrel_desktop_file}")
