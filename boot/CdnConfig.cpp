/*
 * Joins the host and bucket from the deployment settings into one URL on the first call; later
 * settings changes don't alter it.
 */
#include "boot/CdnConfig.h"

#include "platform/engine/DeploymentSettings.h"

const std::string& CdnConfig::cdn_url() {
    static const std::string url = [] {
        const auto& settings = Ostrel::DeploymentSettings::Current();
        return "https://" + settings.contentDeliveryHost + "/client_api/v1/buckets/" + settings.contentBucketId +
               "/release_by_badge/latest/entry_by_path/content";
    }();
    return url;
}
