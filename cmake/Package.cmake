# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh).
# It holds what `cmake --install` puts under /usr. The libraries it needs are
# read from the program itself by dpkg-shlibdeps; what the program loads at
# run time without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillpurse)
set(CPACK_PACKAGE_VENDOR "The Quillpurse developers")
set(CPACK_PACKAGE_CONTACT "The Quillpurse developers <support@quillpurse.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "household budget by month and category")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillpurse keeps a household budget: income, expenses and refunds as dated transactions in coloured \
categories, with month and year-to-date totals, recurring transactions, statement import (OFX), charts, \
printed reports and automatic backups. Each budget is one database file, optionally protected by a password.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quillpurse.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system's plugins (xcb) are loaded, not linked; the icon theme
# and the MIME database are where the installed files go.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, hicolor-icon-theme, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-dejavu-core, desktop-file-utils")

include(CPack)
