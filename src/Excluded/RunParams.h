#pragma once

// The run parameters travel as INFO text (boost.PropertyTree's format) in
// both directions. The text comes from another process, so two things the
// INFO reader would otherwise do with it are refused before it is parsed:
// directive lines (the reader opens any file an '#include' names) and
// nesting so deep that the tree's recursive destruction and writing would
// overflow the stack.

#include <string>
#include <string_view>

#include <boost/property_tree/ptree_fwd.hpp>

namespace Ilvex {

// The deepest nesting of braces a parameter text may have.
inline constexpr int MaxParamDepth = 256;

// Throws ZBQ::RunRequestError when a line's first non-blank character is '#'
// (a directive) or when braces nest deeper than MaxParamDepth.
void checkParamText(std::string_view text);

// Parses INFO text after checkParamText; an empty text gives an empty tree.
// Malformed text throws the parser's error (boost::property_tree::info_parser_error).
boost::property_tree::ptree ParamsFromInfoText(const std::string& text);

// Writes the tree as INFO text, indented with four blanks per level.
std::string ParamsToInfoText(const boost::property_tree::ptree& params);

} // namespace Ilvex
