# Installation layout and the Debian package (scripts/package.sh drives both).
#
#   /usr/lib/vst3/Orrinth.vst3        the VST3 bundle
#   /usr/lib/lv2/Orrinth.lv2          the LV2 bundle
#   /usr/lib/clap/Orrinth.clap        the CLAP plug-in (one file)
#   /usr/bin/orrinth                  the Standalone application, with a desktop entry and icons
#   /usr/bin/orrinth-cli              the command-line tool, with a man page made from its help
#   /usr/share/orrinth/               the demo formula, and the factory formulas in formulas/
#   /usr/share/doc/orrinth/           copyright and changelog
#
# Everything the plug-in needs at run time (fonts, colours, the emblem) is compiled into it; the
# demo formula is only read by whoever opens it.

include(GNUInstallDirs)

set(ORRINTH_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(ORRINTH_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The hicolor theme wants PNGs at the usual sizes beside the SVG; they are drawn from it here.
set(ORRINTH_ICON_SIZES 16 22 24 32 48 64 128 256)

find_program(ORRINTH_RSVG rsvg-convert)
find_program(ORRINTH_HELP2MAN help2man)
find_program(ORRINTH_GZIP gzip)

if(ORRINTH_RSVG AND ORRINTH_HELP2MAN AND ORRINTH_GZIP AND TARGET orrinth-cli)
    set(generated "")
    foreach(size IN LISTS ORRINTH_ICON_SIZES)
        set(png ${ORRINTH_GENERATED_DIR}/icons/${size}/orrinth.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${ORRINTH_GENERATED_DIR}/icons/${size}
            COMMAND ${ORRINTH_RSVG} -w ${size} -h ${size} ${ORRINTH_PACKAGING_DIR}/orrinth.svg -o ${png}
            DEPENDS ${ORRINTH_PACKAGING_DIR}/orrinth.svg VERBATIM)
        list(APPEND generated ${png})
    endforeach()

    # The man page is the tool's own --help, so it never drifts from what the tool accepts.
    # gzip -n: no time stamp, the same bytes on every build.
    add_custom_command(OUTPUT ${ORRINTH_GENERATED_DIR}/orrinth-cli.1.gz
        COMMAND ${ORRINTH_HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
                --name "command-line tool of the Orrinth kick-drum instrument"
                --section 1 --source Harrowmill -o ${ORRINTH_GENERATED_DIR}/orrinth-cli.1 $<TARGET_FILE:orrinth-cli>
        COMMAND ${ORRINTH_GZIP} -9nf ${ORRINTH_GENERATED_DIR}/orrinth-cli.1
        DEPENDS orrinth-cli VERBATIM)
    add_custom_command(OUTPUT ${ORRINTH_GENERATED_DIR}/orrinth.1.gz
        COMMAND ${ORRINTH_GZIP} -9nc ${ORRINTH_PACKAGING_DIR}/orrinth.1 > ${ORRINTH_GENERATED_DIR}/orrinth.1.gz
        DEPENDS ${ORRINTH_PACKAGING_DIR}/orrinth.1)
    # The version has no Debian revision, so this is a native package: its changelog is changelog.gz.
    add_custom_command(OUTPUT ${ORRINTH_GENERATED_DIR}/changelog.gz
        COMMAND ${ORRINTH_GZIP} -9nc ${ORRINTH_PACKAGING_DIR}/changelog > ${ORRINTH_GENERATED_DIR}/changelog.gz
        DEPENDS ${ORRINTH_PACKAGING_DIR}/changelog)
    list(APPEND generated ${ORRINTH_GENERATED_DIR}/orrinth-cli.1.gz ${ORRINTH_GENERATED_DIR}/orrinth.1.gz
                          ${ORRINTH_GENERATED_DIR}/changelog.gz)
    add_custom_target(orrinth-package-files ALL DEPENDS ${generated})
    add_dependencies(orrinth-package-files orrinth-factory)
else()
    message(STATUS "rsvg-convert or help2man missing: no icons or man pages, no install rules")
    return()
endif()

# ---------------------------------------------------------------------------------------------
get_target_property(vst3_bundle Orrinth_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(lv2_bundle Orrinth_LV2 JUCE_PLUGIN_ARTEFACT_FILE)

install(DIRECTORY ${vst3_bundle} DESTINATION ${CMAKE_INSTALL_LIBDIR}/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY ${lv2_bundle} DESTINATION ${CMAKE_INSTALL_LIBDIR}/lv2 USE_SOURCE_PERMISSIONS)
install(FILES $<TARGET_FILE:Orrinth_CLAP> DESTINATION ${CMAKE_INSTALL_LIBDIR}/clap)
install(PROGRAMS $<TARGET_FILE:Orrinth_Standalone> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME orrinth)
install(PROGRAMS $<TARGET_FILE:orrinth-cli> DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${ORRINTH_PACKAGING_DIR}/orrinth.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORRINTH_PACKAGING_DIR}/orrinth.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS ORRINTH_ICON_SIZES)
    install(FILES ${ORRINTH_GENERATED_DIR}/icons/${size}/orrinth.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ORRINTH_GENERATED_DIR}/orrinth.1.gz ${ORRINTH_GENERATED_DIR}/orrinth-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/demo/Demo.kickformula DESTINATION ${CMAKE_INSTALL_DATADIR}/orrinth)
install(DIRECTORY ${ORRINTH_FACTORY_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/orrinth/formulas)
install(FILES ${ORRINTH_PACKAGING_DIR}/copyright ${ORRINTH_GENERATED_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orrinth)

# The build keeps its symbols for the tests' stack traces; what is installed is stripped. The
# bundles' data files are not executables, and a shared object is not a program either.
install(CODE [[
    set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    file(GLOB_RECURSE bundle_files "${root}/lib/vst3/Orrinth.vst3/*" "${root}/lib/lv2/Orrinth.lv2/*" "${root}/lib/clap/Orrinth.clap")
    foreach(f IN LISTS bundle_files)
        if(f MATCHES "\\.(so|clap)$")
            execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${f}" COMMAND_ERROR_IS_FATAL ANY)
            file(CHMOD "${f}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        else()
            file(CHMOD "${f}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        endif()
    endforeach()
    foreach(exe orrinth orrinth-cli)
        execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note "${root}/bin/${exe}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
]])

# ---------------------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orrinth)
set(CPACK_PACKAGE_VENDOR Harrowmill)
set(CPACK_PACKAGE_CONTACT "Harrowmill <support@harrowmill.audio>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# CPack puts the summary in front of the long description and indents its lines as Debian's
# control format wants (an empty line becomes " .").
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "kick-drum instrument plug-in (VST3, LV2, CLAP, standalone)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Harrowmill <support@harrowmill.audio>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://harrowmill.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The framework opens the X11 libraries with dlopen when a window is first shown, so
# dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
# The standalone application loads libjack at run time when a JACK server or PipeWire's JACK
# interface is there to use it.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd2 | pipewire-jack")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Orrinth layers up to ten one-shot samples into a single kick drum. Each layer
has its own level, tuning, time offset, polarity, filters, three-band EQ,
drive, clip, envelope, pitch drop and reverse; every MIDI note-on plays the
whole stack sample-accurately, and the cook writes the result to a WAV file.

This package contains the VST3 plug-in (/usr/lib/vst3), the LV2 plug-in
(/usr/lib/lv2), the CLAP plug-in (/usr/lib/clap), the standalone
application (orrinth) and the command-line tool (orrinth-cli), which
renders, analyses and cooks kicks without a display.")
include(CPack)
