#pragma once
// The recogniser's first step: every character of the text becomes one ASCII
// symbol, so that full-width forms, box-drawing rules and the many blanks of
// web pages look like their plain ASCII counterparts to the later steps.
// puzzle_recogniser.h lists the mapping.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mirabon::recogniser {

// Symbols that no ASCII character maps to.
inline constexpr char kPlainText = '\x01';  // a character that is only text
inline constexpr char kDropped = '\x02';    // a character that is not there

constexpr bool IsGiven(char s) { return s >= '1' && s <= '9'; }

constexpr bool IsEmptyCell(char s)
{
    return s == '0' || s == '.' || s == '-' || s == '_' || s == '*' || s == 'x' || s == 'X';
}

constexpr bool IsCell(char s) { return IsGiven(s) || IsEmptyCell(s); }

// TAB is a blank too; callers that give it a meaning look for it first.
constexpr bool IsBlank(char s) { return s == ' ' || s == '\t' || s == '\v' || s == '\f'; }

// Characters that draw a rule and never stand for a cell.
constexpr bool IsRuleOnly(char s) { return s == '+' || s == '='; }

constexpr std::int32_t CellValue(char s) { return IsGiven(s) ? s - '0' : 0; }

// The symbol of the character at text[i]; i moves past it. A byte that does
// not start a well-formed UTF-8 sequence is one character of plain text.
char NextSymbol(std::string_view text, std::size_t& i);

}  // namespace mirabon::recogniser
