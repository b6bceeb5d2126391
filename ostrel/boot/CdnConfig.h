#pragma once

#include <string>

// Entry address of the content delivery network's latest release of the content bucket.
// Not for use outside the main game module.
class CdnConfig {
public:
    CdnConfig() = delete;

    // Built once, on first use, from the deployment settings' host and bucket identifier;
    // never changed. (A function rather than a field: the settings file is read after the
    // program's statics are initialised.)
    static const std::string& cdn_url();
};
