include(CMakePackageConfigHelpers)

install(TARGETS PavoCommon EXPORT PavoCommonTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/PavoCommon DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(PAVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/PavoCommon)
install(EXPORT PavoCommonTargets NAMESPACE PavoCommon:: DESTINATION ${PAVO_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PavoCommonConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/PavoCommonConfig.cmake INSTALL_DESTINATION ${PAVO_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/PavoCommonConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/PavoCommonConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/PavoCommonConfigVersion.cmake DESTINATION ${PAVO_CMAKE_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/pavocommon.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pavocommon.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pavocommon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
