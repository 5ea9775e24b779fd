# find_package(QuasoKit): quaso_add_plugin, quaso_add_validation and
# quaso_add_session, the host as quaso::devhost and the interface's headers
# as quaso::headers (#include <host/suites.h>). docs/kit.md tells of each.
include(${CMAKE_CURRENT_LIST_DIR}/QuasoPlugin.cmake)
