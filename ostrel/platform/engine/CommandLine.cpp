/*
 * Parses a command line against a table of options and lays out the usage text from the same
 * table. Apply resolves each argument with Find, settles whether it carries a value, then calls
 * the option's own apply function. Such a function can use WholeNumber, whose
 * std::invalid_argument Apply turns into the problem it returns.
 */
#include "ostrel/platform/engine/CommandLine.h"

#include <charconv>
#include <optional>

namespace Ostrel::CommandLine {
namespace {

constexpr std::size_t HelpColumn = 22;

const Option* Find(const std::vector<Option>& options, std::string_view name) {
    for (const Option& option : options) {
        // Without the check for an empty alias, an empty argument would match the first option
        // that has none.
        if (name == option.name || (!option.alias.empty() && name == option.alias)) return &option;
    }
    return nullptr;
}

}  // namespace

std::string Apply(const std::vector<std::string>& args, const std::vector<Option>& options, std::string_view who) {
    std::string problem;
    // Keeps only the first problem; later ones are dropped while the loop goes on.
    const auto note = [&](std::string text) {
        if (problem.empty()) problem = std::move(text);
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            if (i + 1 < args.size()) {
                note("unexpected argument '" + args[i + 1] + "' after --: " + std::string(who) + " takes options only");
            }
            break;
        }
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first '=' only, and only after "--": "--name=a=b" has the value "a=b",
        // while "-n=3" is looked up whole. "--name=" counts as having a value, an empty one, so it
        // does not take the next argument.
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const Option* option = Find(options, name);
        // What follows an unknown option is not skipped, as nothing tells whether it was meant as
        // a value; it is judged as an argument of its own.
        if (option == nullptr) {
            note(name.starts_with('-')
                     ? "unknown option '" + args[i] + "'"
                     : "unexpected argument '" + args[i] + "': " + std::string(who) + " takes options only");
            continue;
        }
        if (option->valueName.empty() && value) {
            note(name + " takes no value");
            continue;
        }
        if (!option->valueName.empty() && !value) {
            if (i + 1 >= args.size()) {
                note(name + " needs a value: " + option->valueName);
                continue;
            }
            // The next argument is taken whatever it looks like, so even "--help" or "--" becomes
            // the value here.
            value = args[++i];
        }
        try {
            option->apply(value.value_or(std::string()));
        } catch (const std::invalid_argument& e) {
            note(e.what());
        }
    }
    return problem;
}

std::string OptionLines(const std::vector<Option>& options) {
    std::string text;
    for (const Option& option : options) {
        // Appends instead of operator+ on literals: GCC 12 warns falsely (-Wrestrict) on those at -O3.
        std::string left = "  ";
        left.append(option.name);
        if (!option.alias.empty()) left.append(", ").append(option.alias);
        if (!option.valueName.empty()) left.append(" ").append(option.valueName);
        // Names that reach the column push the help onto a line of its own, so at least one space
        // always separates the two. "  --size, -s WIDTH" is 18 characters and gets 4 spaces.
        if (left.size() < HelpColumn)
            left.resize(HelpColumn, ' ');
        else
            left += "\n" + std::string(HelpColumn, ' ');
        text += left + option.help + "\n";
    }
    return text;
}

long long WholeNumber(std::string_view option, const std::string& text, long long least, long long most) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the end must be compared:
    // "12x" would otherwise pass as 12. It also refuses a leading space or '+', and reports
    // numbers too large for long long as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most) {
        throw std::invalid_argument(std::string(option) + " needs a whole number from " + std::to_string(least) +
                                    " to " + std::to_string(most) + ", not '" + text + "'");
    }
    return value;
}

}  // namespace Ostrel::CommandLine
