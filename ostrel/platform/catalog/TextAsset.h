#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/platform/engine/Object.h"
#include "ostrel/platform/engine/Ref.h"

namespace Ostrel {

// Raw bytes delivered as content (text files, code images, modules).
class TextAsset : public Object {
    OSTREL_OBJECT(TextAsset, Object)

public:
    TextAsset() = default;
    static Ref<TextAsset> Create(std::string name, std::vector<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace Ostrel
