#include "fuzz/FuzzContent.h"

#include <cstdint>
#include <vector>

namespace Ostrel::Fuzz {
namespace {

// Eight 16-bit samples of two channels at 8 kHz.
std::vector<std::uint8_t> SmallWav() {
    std::vector<std::uint8_t> out;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    u32(36 + 16);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(2);
    u32(8000);
    u32(8000 * 2 * 2);
    u16(4);
    u16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(16);
    for (int i = 0; i < 8; ++i) u16(static_cast<std::uint16_t>(i * 4096));
    return out;
}

}  // namespace

std::shared_ptr<MemorySource> FixtureFiles() {
    auto source = std::make_shared<MemorySource>();
    source->Put("note.txt", std::string_view("hello"));
    source->Put("click.wav", SmallWav());
    source->Put("gray.shader", std::string_view(R"({"name": "UI/Gray", "properties": ["_Amount"]})"));
    source->Put("other.json", std::string_view(R"({"name": "Other", "components": [{"type": "RectTransform"}]})"));
    return source;
}

std::string FixtureEntries() {
    return R"({"key": "Note", "type": "text", "file": "note.txt", "labels": ["ui"]},
{"key": "Click", "type": "audio", "file": "click.wav"},
{"key": "Gray", "type": "shader", "file": "gray.shader"},
{"key": "Other", "type": "template", "file": "other.json", "labels": ["ui"], "dependencies": ["Note"]})";
}

}  // namespace Ostrel::Fuzz
