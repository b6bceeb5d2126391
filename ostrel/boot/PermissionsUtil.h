/*
 * Keeps a private compile-time list of permission names beside a request method with an empty
 * body.
 */
#pragma once

#include <array>
#include <string_view>

// Android permission names the application declares; nothing requests them at run time.
class PermissionsUtil {
public:
    PermissionsUtil() = default;
    static void PermissionRequest() {}

private:
    // The size is explicit: a seventh name will not compile until it is raised.
    static constexpr std::array<std::string_view, 6> startPermissions{
        "android.permission.INTERNET",
        "android.permission.ACCESS_NETWORK_STATE",
        "android.permission.WRITE_EXTERNAL_STORAGE",
        "android.permission.READ_EXTERNAL_STORAGE",
        "android.permission.REQUEST_INSTALL_PACKAGES",
        "com.vantrel.qbsx.grimbolster.openadsdk.permission.TT_PANGOLIN",
    };
    friend struct PermissionsUtilInspector;
};
