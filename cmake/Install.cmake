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

# The pkg-config file finds the prefix from its own place, so that an install to another prefix
# than the configured one (cmake --install --prefix) still points at itself.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(PAVO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH PAVO_PC_UP "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
    string(REGEX REPLACE "/$" "" PAVO_PC_UP "${PAVO_PC_UP}")
    set(PAVO_PC_PREFIX "\${pcfiledir}/${PAVO_PC_UP}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
    set(PAVO_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
    set(PAVO_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(PAVO_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
    set(PAVO_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/pavocommon.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pavocommon.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pavocommon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
