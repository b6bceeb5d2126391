/*
 * Joins two boot settings into one https address, held in a function-local static that C++
 * initialises once even across threads.
 */
#include "ostrel/boot/CdnConfig.h"

#include "ostrel/boot/BootSettings.h"

const std::string& CdnConfig::cdn_url() {
    static const std::string url = [] {
        return "https://" + BootSettings::contentDeliveryHost.Value() + "/client_api/v1/buckets/" +
               BootSettings::contentBucketId.Value() + "/release_by_badge/latest/entry_by_path/content";
    }();
    return url;
}
