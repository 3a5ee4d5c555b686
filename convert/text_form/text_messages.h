// The descriptions of malformed text forms, in one place; each is completed with the name or
// the position it concerns.
#pragma once

#include <string_view>

namespace quillon::text_messages {

// Fixed error wording for the text form parser, which joins a piece with a name, number or
// position and throws the result with the line and column of the fault. A piece that ends in a
// blank is continued by the caller, so dropping that blank would run two words together. Pieces
// without one stand alone or, like the kinds of number, finish another piece.
inline constexpr std::string_view ExpectedObject = R"(expected "object", "inherited" or "inline")";
inline constexpr std::string_view ExpectedClassName = "expected a class name";
inline constexpr std::string_view ExpectedClassNameAfterColon =
    R"(expected a class name after ":")";
inline constexpr std::string_view ExpectedChildPositionEnd =
    R"(expected "]" after the child position)";
inline constexpr std::string_view ExpectedEquals = R"(expected "=" after the property name )";
inline constexpr std::string_view ExpectedPropertyOrEnd =
    R"(expected a property name, "object", "inherited", "inline" or "end")";
// The first child closes the property list with a zero byte, so a property behind a child has no
// place left to go.
inline constexpr std::string_view ExpectedChildOrEnd =
    R"(expected "object", "inherited", "inline" or "end" after a child object, not the property )";
inline constexpr std::string_view ExpectedEndOfObject =
    R"(expected "end" to close the object opened at )";
inline constexpr std::string_view ExpectedValue = "expected a value for the property ";
// Chosen over the property wording when the property name is empty, which is how a list passes its
// items.
inline constexpr std::string_view ExpectedListValue = "expected a value in the list";
inline constexpr std::string_view NullInList = "Null cannot be a list item: its tag ends the list";
inline constexpr std::string_view ExpectedNothingAfterEnd =
    R"(expected nothing but blanks after the last "end")";
inline constexpr std::string_view ExpectedDigit = "expected a digit";
inline constexpr std::string_view ExpectedHexDigit = "expected a hexadecimal digit";
inline constexpr std::string_view UnexpectedAfterNumber = "unexpected character after the number ";
// Followed by one of the kinds below; for a value, ": " and up to 64 bytes of its text come after
// that.
inline constexpr std::string_view OutOfRange = "the number is out of range for ";
inline constexpr std::string_view KindInteger = "a 64-bit integer";
inline constexpr std::string_view KindPosition = "a 32-bit integer";
inline constexpr std::string_view KindExtended = "an extended value";
inline constexpr std::string_view KindSingle = "a single value";
inline constexpr std::string_view KindDate = "a date value";
inline constexpr std::string_view KindCurrency = "a currency value";
inline constexpr std::string_view CodeOutOfRange = "character code above 65535";
inline constexpr std::string_view UnterminatedString =
    "unterminated string: expected \"'\" before the end of the line";
inline constexpr std::string_view ExpectedStringAfterPlus = R"(expected a string after "+")";
inline constexpr std::string_view ExpectedSetName = "expected a name in the set";
inline constexpr std::string_view ExpectedSetSeparator = R"(expected "," or "]" in the set)";
// The position appended is that of the opening bracket, while the error itself is located where
// the text ran out.
inline constexpr std::string_view UnclosedSet = R"(expected "]" to close the set opened at )";
// An ordinary literal, because the quoted parenthesis would end a raw string early.
inline constexpr std::string_view UnclosedList = "expected \")\" to close the list opened at ";
inline constexpr std::string_view ExpectedItem = R"(expected "item" or ">" in the collection)";
inline constexpr std::string_view ExpectedIndexEnd = R"(expected "]" after the item index)";
inline constexpr std::string_view ExpectedItemPropertyOrEnd =
    R"(expected a property name or "end" in the item)";
inline constexpr std::string_view UnclosedItem = R"(expected "end" to close the item opened at )";
inline constexpr std::string_view UnclosedCollection =
    R"(expected ">" to close the collection opened at )";
inline constexpr std::string_view UnclosedBinary =
    R"(expected "}" to close the binary data opened at )";
// Blanks may split a pair, so "A B" is one byte; "ABC" leaves C without its half when the brace
// closes.
inline constexpr std::string_view OddHexDigits =
    "odd number of hexadecimal digits in the binary data";
// The length is written as one byte, hence 255; only the first 64 bytes of the name are quoted.
inline constexpr std::string_view NameTooLong = "name longer than 255 bytes: ";
inline constexpr std::string_view NestingTooDeep =
    "objects, lists and collections nested deeper than ";
inline constexpr std::string_view Levels = " levels";
inline constexpr std::string_view TooLarge = "binary form larger than 2 GB";

}  // namespace quillon::text_messages
