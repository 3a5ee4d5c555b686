// The exception classes of the conversion and their fixed messages.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace quillon {

namespace messages {
// These are views of string literals, so naming a message allocates nothing; Exception makes its
// own copy when one is raised.
inline constexpr std::string_view InvalidStreamFormat = "Invalid stream format";
inline constexpr std::string_view StreamReadError = "Stream read error";
// Also the refusal of value tag 20 when ConversionOptions leaves Utf8Strings unset.
inline constexpr std::string_view InvalidPropertyValue = "Invalid property value";
inline constexpr std::string_view StreamWriteError = "Stream write error";
inline constexpr std::string_view InvalidUtf8String = "Invalid UTF-8 string";
// IndentScope raises this as EReadError when IndentLevel has already reached MaxIndentLevel,
// before the level is changed.
inline constexpr std::string_view NestingTooDeep = "Form nesting too deep";
inline constexpr std::string_view MemoryStreamExpand =
    "Out of memory while expanding memory stream";
inline constexpr std::string_view InvalidFloatingPointOperation =
    "Invalid floating point operation";
// RunQuillon uses this text for std::bad_alloc, whose own what() is not shown.
inline constexpr std::string_view OutOfMemory = "Out of memory";
// WithName must fill in the %s before the message is raised, since Raise and Exception take the
// text as it is.
inline constexpr std::string_view CannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view CannotCreateFile = "Cannot create file %s";

// The form resources of programs: the file as a whole.
inline constexpr std::string_view NotAProgram = "Not a program file";
inline constexpr std::string_view ProgramHeadersTruncated =
    "Program headers beyond the end of the file";
inline constexpr std::string_view UnknownProgramKind = "Neither a PE32 nor a PE32+ program";
inline constexpr std::string_view SectionTableTruncated =
    "Section table beyond the end of the file";
inline constexpr std::string_view ResourceDirectoryOutsideSection =
    "Resource directory outside its section";
inline constexpr std::string_view ResourceDirectoryBeyondFile =
    "Resource directory beyond the end of the file";
inline constexpr std::string_view ResourceTableOutside =
    "Resource directory table outside the resource directory";
inline constexpr std::string_view ResourceNameOutside =
    "Resource name outside the resource directory";
inline constexpr std::string_view ResourceDirectoryLoop = "Resource directory loops back on itself";
// The three permitted levels are type, name and language, in that order.
inline constexpr std::string_view ResourceDirectoryTooDeep =
    "Resource directory deeper than type, name and language";
inline constexpr std::string_view ResourceWithoutDirectory =
    "Resource type or name without a directory beneath it";
inline constexpr std::string_view TooManyResourceEntries = "Too many resource directory entries";
// The form resources of programs: one resource.
inline constexpr std::string_view ResourceEntryOutside =
    "Resource data entry outside the resource directory";
inline constexpr std::string_view ResourceLanguageNamed = "Resource language given as a name";
inline constexpr std::string_view ResourceDataOutsideSection = "Resource data outside its section";
inline constexpr std::string_view ResourceDataBeyondFile =
    "Resource data beyond the end of the file";
}  // namespace messages

// The descriptions of malformed text forms, completed with the name or the position they concern;
// the text form parser raises them with ETextFormError.
namespace text_messages {
// A raw literal, so the quoted words need no escapes.
inline constexpr std::string_view ExpectedObject = R"(expected "object", "inherited" or "inline")";
inline constexpr std::string_view ExpectedClassName = "expected a class name";
inline constexpr std::string_view ExpectedClassNameAfterColon =
    R"(expected a class name after ":")";
inline constexpr std::string_view ExpectedChildPositionEnd =
    R"(expected "]" after the child position)";
// The space before the closing delimiter belongs to the text: the property name is appended
// directly after it. The other texts here that end in a space are likewise unfinished until a
// name, position or kind follows.
inline constexpr std::string_view ExpectedEquals = R"(expected "=" after the property name )";
inline constexpr std::string_view ExpectedPropertyOrEnd =
    R"(expected a property name, "object", "inherited", "inline" or "end")";
inline constexpr std::string_view ExpectedChildOrEnd =
    R"(expected "object", "inherited", "inline" or "end" after a child object, not the property )";
// Completed with the place where the object was opened, which may lie far above the place where
// its end was missed.
inline constexpr std::string_view ExpectedEndOfObject =
    R"(expected "end" to close the object opened at )";
inline constexpr std::string_view ExpectedValue = "expected a value for the property ";
inline constexpr std::string_view ExpectedListValue = "expected a value in the list";
// In the binary form a list runs until its end tag, as EmitList reads it, so a Null item would cut
// the list short and leave the rest to be misread.
inline constexpr std::string_view NullInList = "Null cannot be a list item: its tag ends the list";
inline constexpr std::string_view ExpectedNothingAfterEnd =
    R"(expected nothing but blanks after the last "end")";
inline constexpr std::string_view ExpectedDigit = "expected a digit";
inline constexpr std::string_view ExpectedHexDigit = "expected a hexadecimal digit";
inline constexpr std::string_view UnexpectedAfterNumber = "unexpected character after the number ";
// Completed by one of the Kind texts below, giving for example "the number is out of range for a
// 64-bit integer". Each Kind therefore carries its own article and no full stop.
inline constexpr std::string_view OutOfRange = "the number is out of range for ";
inline constexpr std::string_view KindInteger = "a 64-bit integer";
inline constexpr std::string_view KindPosition = "a 32-bit integer";
inline constexpr std::string_view KindExtended = "an extended value";
inline constexpr std::string_view KindSingle = "a single value";
inline constexpr std::string_view KindDate = "a date value";
inline constexpr std::string_view KindCurrency = "a currency value";
// 65535 is the largest value a 16-bit character code can hold.
inline constexpr std::string_view CodeOutOfRange = "character code above 65535";
inline constexpr std::string_view UnterminatedString =
    "unterminated string: expected \"'\" before the end of the line";
inline constexpr std::string_view ExpectedStringAfterPlus = R"(expected a string after "+")";
inline constexpr std::string_view ExpectedSetName = "expected a name in the set";
inline constexpr std::string_view ExpectedSetSeparator = R"(expected "," or "]" in the set)";
inline constexpr std::string_view UnclosedSet = R"(expected "]" to close the set opened at )";
// Written with escapes because the text contains a closing parenthesis followed by a quote, which
// would end a plain raw literal early.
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
inline constexpr std::string_view OddHexDigits =
    "odd number of hexadecimal digits in the binary data";
// A length held in one byte can be at most 255. The offending name follows the colon.
inline constexpr std::string_view NameTooLong = "name longer than 255 bytes: ";
// The limit goes between this text and Levels, so both keep the space on their inner side.
inline constexpr std::string_view NestingTooDeep =
    "objects, lists and collections nested deeper than ";
inline constexpr std::string_view Levels = " levels";
inline constexpr std::string_view TooLarge = "binary form larger than 2 GB";
}  // namespace text_messages

// Puts a file name in place of the %s of a message.
std::string WithName(std::string_view message, std::string_view name);

// Root of the conversion's exceptions. Deriving from std::exception lets general handlers catch
// it, while RunQuillon catches it first by this type to reach the class name and raise address.
class Exception : public std::exception {
 public:
  // Copies the message, so a view of a temporary string, such as the result of WithName, may be
  // passed.
  explicit Exception(std::string_view message) : message_(message) {}
  // The pointer is valid only as long as this exception object. Read as a C string, it ends at the
  // first null byte, whereas Message() gives the full length.
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  // Virtual, so a handler that catches by reference to Exception still gets the name of the class
  // raised. A subclass that does not override it reports the name of its base.
  virtual const char* ClassName() const { return "Exception"; }

  // Code address of the raise, for the console's exception text; 0 when unknown.
  std::uintptr_t RaiseAddress = 0;

 private:
  // Owned by the exception, because the text must outlive the stack frames that unwinding
  // destroys.
  std::string message_;
};

// Defines a class that inherits its base's constructors, so Raise can build it from a message
// alone, and whose ClassName is the class's own identifier turned into text. Renaming a class
// therefore changes what the console reports. The definition ends without a semicolon; each use
// supplies it.
#define QUILLON_EXCEPTION_CLASS(Name, Base)                  \
  class Name : public Base {                                 \
   public:                                                   \
    using Base::Base;                                        \
    const char* ClassName() const override { return #Name; } \
  }

// Bases must come before the classes derived from them. The tree decides what a handler catches:
// one for EFilerError takes EInvalidImage, EReadError and EWriteError but not EFOpenError, while
// one for EStreamError takes them all.
QUILLON_EXCEPTION_CLASS(EStreamError, Exception);
QUILLON_EXCEPTION_CLASS(EFilerError, EStreamError);
QUILLON_EXCEPTION_CLASS(EInvalidImage, EFilerError);
QUILLON_EXCEPTION_CLASS(EReadError, EFilerError);
QUILLON_EXCEPTION_CLASS(EWriteError, EFilerError);
QUILLON_EXCEPTION_CLASS(EFOpenError, EStreamError);
QUILLON_EXCEPTION_CLASS(EFCreateError, EStreamError);
QUILLON_EXCEPTION_CLASS(EInvalidOp, Exception);
// RunQuillon reports std::bad_alloc under this same name without creating an object of this class.
QUILLON_EXCEPTION_CLASS(EOutOfMemory, Exception);
// Raised by OutputChannel::Flush and caught by ReportException as the sign to use the error sink.
// It stands outside EStreamError, so a handler for stream errors does not take a failure of
// standard output.
QUILLON_EXCEPTION_CLASS(EInOutError, Exception);
// A program file whose headers or resource directory cannot be read, or one form resource of it.
QUILLON_EXCEPTION_CLASS(EInvalidProgram, Exception);

#undef QUILLON_EXCEPTION_CLASS

// Raises E with the message, remembering the address of the code that called Raise.
// Kept out of line so that the return address is the raise site.
template <class E>
[[noreturn]] [[gnu::noinline]] void Raise(std::string_view message) {
  // Built as E itself, not as a base, so the thrown object keeps its own ClassName.
  E error(message);
#if defined(__GNUC__)
  // Level 0 is this function's own return address, which lies just after the call to Raise. Other
  // compilers skip this and leave the address 0, meaning unknown.
  error.RaiseAddress = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
#endif
  // Throwing copies or moves the local object, so the address has to be set before this.
  throw error;
}

}  // namespace quillon
