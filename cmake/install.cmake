# The installed program: `cmake --install build [--prefix DIR]` and the Debian
# package (`cpack -G DEB` in the build tree) put the same tree in place:
#
#   bin/tolma, bin/tolma32, bin/tolma-make-config, bin/tolma-wrap
#   libexec/tolma/pgp                  the PGP 2.x command line over GnuPG
#   share/man/man1/tolma.1.gz, tolma32.1.gz (a link), tolma-make-config.1.gz,
#                                      tolma-wrap.1.gz
#   share/doc/tolma/                   README.md, copyright, changelog.gz,
#                                      examples/ (TOLMA.CFG, mail readers)

# The program tells an installed copy by the private directory beside its
# own (see files/own_files_dir.h), and names its release in --version.
file(RELATIVE_PATH tolma_private_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/tolma)
target_compile_definitions(tolma_files PRIVATE
  TOLMA_PRIVATE_DIR_FROM_BIN="${tolma_private_from_bin}")
target_compile_definitions(tolma_app PRIVATE TOLMA_VERSION="${PROJECT_VERSION}")

if(CMAKE_CROSSCOMPILING)
  return()
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(tolma_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolma)
set(tolma_packaging ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS tolma tolma32 tolma_make_config RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/pgp2/pgp DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tolma)
# The mail readers' wrapper: passes the message on only when tolma succeeded.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/tolma-wrap DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages and the change log are installed compressed, as Debian keeps
# them; gzip -n leaves no time stamp inside, so the package is reproducible.
find_program(TOLMA_GZIP gzip REQUIRED)
set(tolma_man_sources tolma.1 tolma-make-config.1 tolma-wrap.1)
set(tolma_compressed)
foreach(page ${tolma_man_sources} changelog)
  if(page STREQUAL "changelog")
    set(source ${tolma_packaging}/changelog)
  else()
    set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  endif()
  set(output ${CMAKE_BINARY_DIR}/install/${page}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install
    COMMAND ${TOLMA_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND tolma_compressed ${output})
endforeach()
add_custom_target(tolma_install_files ALL DEPENDS ${tolma_compressed})

# A build that made tolma can be installed: the programs, the configuration
# tool and the compressed pages are built with it.
add_dependencies(tolma tolma32 tolma_make_config tolma_install_files)
# tolma32 has the same page: a link, as Debian prefers over a .so request.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK tolma.1.gz ${CMAKE_BINARY_DIR}/install/tolma32.1.gz SYMBOLIC)

install(FILES ${CMAKE_BINARY_DIR}/install/tolma.1.gz ${CMAKE_BINARY_DIR}/install/tolma32.1.gz
              ${CMAKE_BINARY_DIR}/install/tolma-make-config.1.gz
              ${CMAKE_BINARY_DIR}/install/tolma-wrap.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${tolma_packaging}/copyright
              ${CMAKE_BINARY_DIR}/install/changelog.gz
        DESTINATION ${tolma_doc_dir})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples/ DESTINATION ${tolma_doc_dir}/examples)

# The example configuration is written by the configuration tool when it is
# installed, so that its PGP directory is the installed shim's wherever the
# tree goes (/usr for the package, any --prefix otherwise).
install(CODE "
  set(tolma_example \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${tolma_doc_dir}/examples/TOLMA.CFG\")
  execute_process(COMMAND \"$<TARGET_FILE:tolma_make_config>\" \"\${tolma_example}\"
      \"UserName=Your Name\"
      \"PgpPath=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/tolma/\"
      EditorPath=/usr/bin/editor SignatureFile=NONE KludgeLine=NONE ViewerPath=NONE
      AutoDetect=1 DefaultTagFile=NONE AfterEditUtil=NONE TagPath=NONE SpellChecker=NONE
    RESULT_VARIABLE tolma_result)
  # A prefix too long for the PGP path field (79 characters) gets none.
  if(tolma_result EQUAL 0)
    file(CHMOD \"\${tolma_example}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  else()
    message(WARNING \"no example configuration: the PGP path is too long for its field\")
  endif()
")

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolma)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TOLMA developers <tolma@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen PGP front end for text-mode mail readers")
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "TOLMA is started by a mail reader on one message file and signs, encrypts,\n\
decrypts, edits or views it from one-key menus, carries files in it as UU\n\
blocks, adds signatures and taglines, and runs PGP's key management. It\n\
holds no cryptography: every operation is the PGP 2.x command line, here\n\
GnuPG through pgpgpg and a small shim installed with the program.\n\
.\n\
Two programs are installed: tolma (the DOS edition's behaviour) and tolma32\n\
(the Win32 edition's behaviour), both on the terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends come from the programs' real shared-library needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnupg, pgpgpg")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mutt | neomutt, sharutils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
