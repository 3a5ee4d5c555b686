#include "console/replace_extension.h"

#include <cstdint>

namespace quillon {

std::string ReplaceExtension(std::string_view name, std::string_view extension,
                             const LeadBytes& leads, NameSyntax syntax) {
  const bool slashSeparates = syntax == NameSyntax::Posix;
  size_t separator = std::string_view::npos;
  // A byte after a lead byte is that character's second byte, never a lead itself; telling
  // them apart needs the walk from the start.
  bool second = false;
  for (size_t at = 0; at < name.size(); ++at) {
    const auto byte = static_cast<uint8_t>(name[at]);
    if (byte == '.' || byte == ':' || (byte == '\\' && !second) || (byte == '/' && slashSeparates))
      separator = at;
    second = !second && leads.test(byte);
  }
  const bool replaces = separator != std::string_view::npos && name[separator] == '.';
  std::string result(replaces ? name.substr(0, separator) : name);
  result.append(extension);
  return result;
}

std::string ReplaceExtension(std::string_view name, std::string_view extension) {
  return ReplaceExtension(name, extension, DoubleByteSystem ? LeadByteSet : LeadBytes());
}

}  // namespace quillon
