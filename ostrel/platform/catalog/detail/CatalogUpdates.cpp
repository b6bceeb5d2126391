/*
 * Compares catalogs with their published hashes and replaces the outdated ones. Check and Apply
 * both start one chain of downloads per catalog and gather the results in a shared Join, whose
 * last arrival finishes the operation. Apply works in two phases: it downloads and verifies
 * everything first, then stores the batch in the cache and only after that installs it in the
 * lookup. The first error is the one reported, and it stops the second phase for the whole batch.
 */
#include "ostrel/platform/catalog/detail/CatalogUpdates.h"

#include <cctype>

#include "ostrel/platform/catalog/Catalog.h"
#include "ostrel/platform/catalog/detail/CatalogCore.h"
#include "ostrel/platform/web/WebOperation.h"

namespace Ostrel {

namespace {
// Published hashes are compared as exact strings, so a line break at the end of the hash file
// would otherwise look like a new version. The cast matters because isspace is undefined for
// negative char values.
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}
}  // namespace

void CatalogUpdates::Check(const Operation& op, bool autoRelease) {
    const std::vector<std::shared_ptr<const CatalogData>> updatable = core_.Lookup().Updatable();
    if (updatable.empty()) {
        core_.Finish(op, {}, autoRelease);
        return;
    }
    // Shared by the callbacks, which outlive this call. The count starts at the full number of
    // catalogs, so a step that fails inside the loop below cannot finish the operation while
    // others have yet to start.
    struct Join {
        std::size_t remaining;
        std::string error;
        std::vector<std::string> hashes;
    };
    auto join = std::make_shared<Join>(Join{updatable.size(), {}, std::vector<std::string>(updatable.size())});
    // Must run exactly once per index. It holds a bare this, which works because Get drops its
    // callback once the core that owns this object has gone.
    const auto step = [this, op, autoRelease, join, updatable](std::size_t i, std::string error, std::string hash) {
        if (!error.empty() && join->error.empty())
            join->error = "catalog '" + updatable[i]->id + "': update check failed: " + error;
        // Stored by index, as answers may arrive in any order.
        join->hashes[i] = std::move(hash);
        if (--join->remaining > 0) return;
        // One failed check means no ids at all, rather than a partial list.
        if (join->error.empty()) {
            for (std::size_t k = 0; k < updatable.size(); ++k) {
                if (join->hashes[k] != updatable[k]->hash) op->catalogIds.push_back(updatable[k]->id);
            }
        }
        core_.Finish(op, join->error, autoRelease);
    };
    for (std::size_t i = 0; i < updatable.size(); ++i) {
        std::string error;
        const auto url = core_.Lookup().ResolvePlaceholders(updatable[i]->updateHash, error);
        if (!url) {
            step(i, error, {});
            continue;
        }
        core_.Cache().Get(*url, MaxCatalogHashBytes, [step, i, u = *url](WebOperation& w) {
            std::string failure = WebFailure(u, w);
            step(i, failure, failure.empty() ? Trimmed(w.Text()) : std::string{});
        });
    }
}

void CatalogUpdates::Apply(const Operation& op, std::vector<std::string> ids, bool autoRelease) {
    std::vector<std::shared_ptr<const CatalogData>> targets;
    if (ids.empty()) targets = core_.Lookup().Updatable();
    // One unknown id, or one without an update address, fails the operation before anything is
    // downloaded.
    for (const std::string& id : ids) {
        const std::shared_ptr<const CatalogData> match = core_.Lookup().ById(id);
        if (!match || match->updateCatalog.empty()) {
            core_.Finish(op, "catalog '" + id + "': " + (match ? "it has no update address" : "no such catalog"),
                         autoRelease);
            return;
        }
        targets.push_back(match);
    }
    if (targets.empty()) {
        core_.Finish(op, {}, autoRelease);
        return;
    }
    struct Join {
        std::size_t remaining;
        std::string error;
        // The raw bytes travel with the parsed catalog, so the cache stores exactly what was
        // hashed.
        std::vector<std::pair<std::shared_ptr<CatalogData>, std::vector<std::uint8_t>>> fresh;
    };
    auto join = std::make_shared<Join>(Join{targets.size(), {}, {}});
    const auto done = [this, op, autoRelease, join](std::string error, std::shared_ptr<CatalogData> data,
                                                    std::vector<std::uint8_t> bytes) {
        if (!error.empty() && join->error.empty()) join->error = std::move(error);
        if (data) join->fresh.emplace_back(std::move(data), std::move(bytes));
        if (--join->remaining > 0) return;
        if (join->error.empty()) {
            // Every new catalog is whole and verified: only now does anything change.
            // This run keeps the catalogs it had when one cannot be stored; a later run must
            // not start from updates this one refused, so those the batch stored go again.
            std::vector<std::string> stored;
            try {
                for (const auto& [data, bytes] : join->fresh) {
                    core_.Cache().StoreCatalog(data->id, bytes);
                    // Noted only after the store succeeded: if the third of three fails, the first
                    // two are listed here and removed below.
                    stored.push_back(data->id);
                }
            } catch (const std::exception& e) {
                join->error = std::string("cannot store the updated catalogs: ") + e.what();
                for (const std::string& id : stored) core_.Cache().RemoveCatalog(id);
            }
        }
        if (join->error.empty()) {
            // Last step, as the cache already holds the whole batch; Install matches by id and so
            // replaces each old catalog in place.
            for (auto& [data, bytes] : join->fresh) core_.Lookup().Install(std::move(data));
        }
        core_.Finish(op, join->error, autoRelease);
    };
    for (const auto& target : targets) {
        std::string error;
        const auto hashUrl = core_.Lookup().ResolvePlaceholders(target->updateHash, error);
        const auto catalogUrl =
            hashUrl ? core_.Lookup().ResolvePlaceholders(target->updateCatalog, error) : std::nullopt;
        // Covers both addresses: when the hash address fails, the second is not tried, and error
        // still tells about the first.
        if (!catalogUrl) {
            done("catalog '" + target->id + "': " + error, nullptr, {});
            continue;
        }
        core_.Cache().Get(
            *hashUrl, MaxCatalogHashBytes, [this, done, target, hashUrl = *hashUrl, catalogUrl = *catalogUrl](WebOperation& hw) {
                if (std::string failure = WebFailure(hashUrl, hw); !failure.empty()) {
                    done("catalog '" + target->id + "': " + failure, nullptr, {});
                    return;
                }
                const std::string expected = Trimmed(hw.Text());
                // Nested because the catalog can only be judged once the expected hash is known.
                core_.Cache().Get(catalogUrl, MaxCatalogBytes, [done, target, expected, catalogUrl](WebOperation& cw) {
                    const std::string where = "catalog '" + target->id + "': ";
                    if (std::string failure = WebFailure(catalogUrl, cw); !failure.empty()) {
                        done(where + failure, nullptr, {});
                        return;
                    }
                    const auto& bytes = cw.Data();
                    // Hashed before parsing, so a damaged body is reported as a mismatch and not
                    // as a format error.
                    if (Sha256Hex(bytes) != expected) {
                        done(where + "the downloaded catalog does not match its published hash", nullptr, {});
                        return;
                    }
                    try {
                        auto data = std::make_shared<CatalogData>(CatalogData::Parse(bytes, catalogUrl));
                        // Install goes by id: a different id would add a catalog or replace an
                        // unrelated one. The throw lands in the catch below, which adds the
                        // prefix.
                        if (data->id != target->id) throw CatalogFormatError("it names catalog '" + data->id + "'");
                        // Local entries are read through the source, so the new catalog takes over
                        // the one in use.
                        data->source = target->source;
                        done({}, std::move(data), bytes);
                    } catch (const std::exception& e) {
                        done(where + e.what(), nullptr, {});
                    }
                });
            });
    }
}

}  // namespace Ostrel
