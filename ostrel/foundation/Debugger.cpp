/*
 * Turns values into text and passes lines to the engine log; the sequence overloads join their
 * items first and then go through the plain Log.
 */
#include "ostrel/foundation/Debugger.h"

#include <charconv>

#include "ostrel/platform/engine/Log.h"

namespace {
template <class N>
std::string ToChars(N value) {
    // The longest 64-bit integer takes 20 characters and the longest shortest-form double 24, so
    // the conversion cannot run out of room. No terminator is written; the length comes from
    // result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
}  // namespace

std::string Debugger::Item::NumberText(long long value) { return ToChars(value); }
std::string Debugger::Item::NumberText(unsigned long long value) { return ToChars(value); }
// Shortest text that reads back as the same number: 1.5, 0.1, 1e+20.
std::string Debugger::Item::NumberText(float value) { return ToChars(value); }
std::string Debugger::Item::NumberText(double value) { return ToChars(value); }

void Debugger::Log(const std::string& s) { Ostrel::Log::Info(s); }

void Debugger::Log(std::initializer_list<Item> items) { Log(Join(items.begin(), items.end())); }

void Debugger::Log(const std::vector<Item>& items) { Log(Join(items.data(), items.data() + items.size())); }

void Debugger::LogError(const std::string& s) { Ostrel::Log::Error(s); }

std::string Debugger::Join(const Item* first, const Item* last) {
    std::string line;
    for (const Item* item = first; item != last; ++item) {
        line += item->Text();
        // The last item gets its blank too: "a" and 1 give "a 1 ".
        line += ' ';
    }
    return line;
}
