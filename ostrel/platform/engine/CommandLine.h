#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::CommandLine {

// One option of a program's command line; a flag has no value name.
struct Option {
    std::string name;
    std::string alias;      // empty: none
    std::string valueName;  // empty: a flag
    std::string help;
    std::function<void(const std::string& value)> apply;  // throws std::invalid_argument for a bad value
};

// Applies the options of args in order: "--name VALUE", "--name=VALUE" and flags; "--" ends the
// options, and the programs take no operands. Answers the first problem, in the words the
// program's user reads (empty: none); the options after a problem still apply, so that --help
// anywhere on the line can still answer. who names the program in them ("the player").
std::string Apply(const std::vector<std::string>& args, const std::vector<Option>& options, std::string_view who);

// The usage text's lines of the options: names and value, then the help, in two columns.
std::string OptionLines(const std::vector<Option>& options);

// text as a whole number from least to most; else std::invalid_argument naming the option.
long long WholeNumber(std::string_view option, const std::string& text, long long least, long long most);

}  // namespace Ostrel::CommandLine
