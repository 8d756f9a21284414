#include "Excluded/RunParams.h"

#include "Excluded/RunRequestCheck.h"

#include <sstream>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

namespace Ilvex {

namespace {

// The INFO reader's idea of a blank: ASCII white space only.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

[[noreturn]] void refuse(const std::string& why)
{
    throw ZBQ::RunRequestError("Refused parameter text: " + why);
}

} // namespace

void checkParamText(std::string_view text)
{
    // Mirrors how the reader splits the text: lines end at '\n', and a line
    // ends early at a zero byte (the reader sees it as a C string). Inside a
    // line a brace counts only where a token starts; quoted strings (with
    // backslash escapes) and words are skipped whole. A '#' first on a line
    // is a directive whatever state the reader is in.
    int depth = 0;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        ++lineNo;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        const size_t nul = line.find('\0');
        if (nul != std::string_view::npos)
            line = line.substr(0, nul);

        size_t i = 0;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i < line.size() && line[i] == '#')
            refuse("line " + std::to_string(lineNo)
                   + " is a directive ('#' first on the line); directives are not accepted");

        while (i < line.size()) {
            const char c = line[i];
            if (isBlank(c)) {
                ++i;
            } else if (c == ';') {
                break; // comment up to the end of the line
            } else if (c == '{') {
                if (++depth > MaxParamDepth)
                    refuse("braces nest deeper than " + std::to_string(MaxParamDepth) + " levels");
                ++i;
            } else if (c == '}') {
                --depth;
                ++i;
            } else if (c == '"') {
                bool escaped = false;
                ++i;
                while (i < line.size() && (escaped || line[i] != '"')) {
                    escaped = !escaped && line[i] == '\\';
                    ++i;
                }
                ++i; // the closing quote (or past the end)
            } else {
                while (i < line.size() && !isBlank(line[i]) && line[i] != ';')
                    ++i;
            }
        }
        pos = end + 1;
    }
}

boost::property_tree::ptree ParamsFromInfoText(const std::string& text)
{
    boost::property_tree::ptree tree;
    if (text.empty())
        return tree;
    checkParamText(text);
    std::istringstream in(text);
    boost::property_tree::read_info(in, tree);
    return tree;
}

std::string ParamsToInfoText(const boost::property_tree::ptree& params)
{
    std::ostringstream out;
    boost::property_tree::write_info(out, params, boost::property_tree::info_writer_settings<char>(' ', 4));
    return out.str();
}

} // namespace Ilvex
