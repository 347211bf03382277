# What `make package` installs and how CPack wraps it into a Debian package. Only the program,
# its shipped files and the desktop's pieces are installed: never the tests or the benchmarks.
include(GNUInstallDirs)
set(app_id org.example.Tavelo)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tavelo)

install(TARGETS tavelo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for these in ../share/tavelo beside its bin/ (ProgramFiles).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Imprimer/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavelo/Imprimer
  FILES_MATCHING PATTERN "*.json")
install(FILES "${PROJECT_BINARY_DIR}/Fichiers/Fiche Technique.pdf"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tavelo/Fichiers)

# The menu entry, its icon in every size the hicolor theme looks for, the software centres' page.
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_stamp ${PROJECT_BINARY_DIR}/icons/hicolor.stamp)
add_custom_command(OUTPUT ${icon_stamp}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:tavelo_makeicons> ${PROJECT_SOURCE_DIR}/resources/tavelo.svg
          ${PROJECT_BINARY_DIR}/icons/hicolor ${icon_sizes}
  COMMAND ${CMAKE_COMMAND} -E touch ${icon_stamp}
  DEPENDS tavelo_makeicons ${PROJECT_SOURCE_DIR}/resources/tavelo.svg
  COMMENT "Icônes du menu" VERBATIM)
add_custom_target(tavelo_icons DEPENDS ${icon_stamp})
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
  FILES_MATCHING PATTERN "*.png")
install(FILES ${PROJECT_SOURCE_DIR}/resources/tavelo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${app_id}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${app_id}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/packaging/${app_id}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${app_id}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, written from the program's own help after each build of the program.
set(manual ${PROJECT_BINARY_DIR}/packaging/tavelo.1)
add_custom_command(OUTPUT ${manual} ${manual}.gz
  COMMAND ${CMAKE_COMMAND} -DTAVELO=$<TARGET_FILE:tavelo> -DOUTPUT=${manual}
          -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMAND gzip -9nfk ${manual}
  DEPENDS tavelo ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  COMMENT "Page de manuel tavelo(1)" VERBATIM)
add_custom_target(tavelo_manual ALL DEPENDS ${manual}.gz)
install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants its changelog compressed without a time stamp, and the licence beside it. lintian
# finds no error and no warning in the package, so it carries no overrides.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog
  @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  COMMAND gzip -9nfk ${PROJECT_BINARY_DIR}/packaging/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.in VERBATIM)
add_custom_target(tavelo_changelog DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${doc_dir})

# The pieces a package needs that a plain build does not make.
add_custom_target(tavelo_package_files DEPENDS tavelo tavelo_sheet tavelo_icons tavelo_manual
  tavelo_changelog)
# `cmake --build --target package` installs what is built without building the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavelo)
set(CPACK_PACKAGE_VENDOR "Kerbani Company")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "private tutoring school management / gestion d'école privée")
# Wrapped by hand, as Debian shows the lines as they are; no semicolon, which CMake would take
# for a list.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tavelo runs a private tutoring school from one desktop program: students\n"
  "and their courses, teachers and their subjects, payments and debts,\n"
  "expenses, a home summary, printed lists, files, badges and attendance\n"
  "sheets, and backups. The interface is in French. Amounts are in Algerian\n"
  "dinars.\n"
  "\n"
  "Tavelo gère une école privée de cours de soutien depuis un seul\n"
  "programme de bureau : étudiants et cours, enseignants et matières,\n"
  "paiements et dettes, dépenses, résumé de l'accueil, listes, fiches,\n"
  "badges et feuilles de présence imprimés, et sauvegardes. L'interface est\n"
  "en français. Les montants sont en dinars algériens.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kerbani Company <maintainers@tavelo.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tavelo.example.org/)
# The libraries the program links are found by dpkg-shlibdeps. Qt loads its database driver as
# a plug-in and the reports ask for DejaVu Sans by name: no linking shows those. The PostgreSQL
# driver serves only the schools on a server, and every desk of one needs it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, fonts-dejavu-core")
# French file choosers and print preview; opening the technical sheet in the desktop's viewer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
