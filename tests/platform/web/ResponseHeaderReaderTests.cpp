/*
 * Feeds raw header lines to the reader one at a time, as a transfer would deliver them, and checks
 * the fields and status line it holds afterwards. A status line starts a new response and discards
 * the fields gathered so far, while a blank line discards nothing, so after a redirect the last
 * response's fields remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/platform/web/ResponseHeaderReader.h"

using namespace Ostrel;

namespace {

struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string status;
};

// Turns the fields into plain pairs, which compare with == and keep order and duplicates.
std::vector<std::pair<std::string, std::string>> Pairs(const std::vector<WebHeader>& headers) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& h : headers) out.emplace_back(h.name, h.value);
    return out;
}

}  // namespace

TEST(ResponseHeaderReader, ReadsFieldsOfTheLastResponseOnly) {
    // A fold needs a field directly before it: after a rejected line such as the one starting with
    // a carriage return, it is dropped too.
    const std::vector<Case> cases = {
        {"fields trimmed, line breaks dropped",
         {"HTTP/1.1 200 OK\r\n", "Content-Type:  text/plain \r\n", "X-Empty:\r\n", "\r\n"},
         {{"Content-Type", "text/plain"}, {"X-Empty", ""}},
         "HTTP/1.1 200 OK"},
        {"a redirect's fields are forgotten",
         {"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "A: 1\r\n"},
         {{"A", "1"}},
         "HTTP/1.1 200 OK"},
        {"folded lines continue the value, also an empty one, without a leading blank",
         {"HTTP/1.1 200 OK\r\n", "A: one\r\n", "\t two \r\n", "B:\r\n", "  three\r\n"},
         {{"A", "one two"}, {"B", "three"}},
         "HTTP/1.1 200 OK"},
        {"lines that are no field are passed over",
         {"HTTP/1.1 200 OK\r\n", ": no name\r\n", "no colon\r\n", "Bad Name: x\r\n", "\rC: y\r\n", "  fold first\r\n"},
         {},
         "HTTP/1.1 200 OK"},
        {"a fold before any field is dropped", {" lonely\r\n", "A: 1\n"}, {{"A", "1"}}, ""},
    };
    for (const Case& c : cases) {
        ResponseHeaderReader reader;
        for (const auto& line : c.lines) reader.AddLine(line);
        EXPECT_EQ(Pairs(reader.Headers()), c.headers) << c.what;
        EXPECT_EQ(reader.StatusLine(), c.status) << c.what;
    }
}

TEST(ResponseHeaderReader, SaysWhenANewResponseBegins) {
    ResponseHeaderReader reader;
    EXPECT_TRUE(reader.AddLine("HTTP/1.1 100 Continue\r\n"));
    EXPECT_FALSE(reader.AddLine("\r\n"));
    EXPECT_FALSE(reader.AddLine("A: 1\r\n"));
    // This status line has no reason phrase and must still be recognised, which also clears the
    // field A read before it.
    EXPECT_TRUE(reader.AddLine("HTTP/2 200\r\n"));
    EXPECT_TRUE(reader.Headers().empty());
}
