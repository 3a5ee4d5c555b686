#include "quill/program_form_names.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

namespace quillon::quill {

namespace {
constexpr std::string_view Extension = ".dfm";
// Well below every system's limit of 255, leaving room for the language and a counter.
constexpr size_t MaxStemBytes = 200;
constexpr std::array<std::string_view, 22> DeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// ASCII letters in one case, as the case-blind file systems compare at the least.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

// The length of text cut to at most `limit` bytes without splitting a UTF-8 sequence.
size_t CutLength(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t lead = limit;
  while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
  return lead;
}

// Names come from the file, so nothing in them may climb out of the folder, name a device or
// mean something to a shell or file system: separators, controls, wildcards and quotes become
// "_", as do the trailing dots and blanks that Windows drops.
std::string SafeStem(std::string_view name) {
  if (name.starts_with('#')) name.remove_prefix(1);
  std::string stem;
  for (const char c : name.substr(0, CutLength(name, MaxStemBytes))) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unsafe = byte < 0x20 || byte == 0x7F ||
                        std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    stem += unsafe ? '_' : c;
  }
  for (auto c = stem.rbegin(); c != stem.rend() && (*c == '.' || *c == ' '); ++c) *c = '_';
  const std::string device = Folded(stem.substr(0, stem.find('.')));
  if (stem.empty() || stem.front() == '.' ||
      std::find(DeviceNames.begin(), DeviceNames.end(), device) != DeviceNames.end()) {
    stem.insert(stem.begin(), '_');
  }
  return stem;
}

std::string LanguageSuffix(uint16_t language) {
  constexpr std::string_view Digits = "0123456789ABCDEF";
  std::string suffix = ".";
  for (int shift = 12; shift >= 0; shift -= 4) suffix += Digits[(language >> shift) & 0xF];
  return suffix;
}
}  // namespace

std::vector<std::string> ProgramFormFileNames(const std::vector<NamedForm>& forms,
                                              FormNaming naming) {
  std::vector<std::string> stems;
  std::map<std::string, int> sharing;  // folded stem: how many forms have it
  for (const NamedForm& form : forms) {
    const bool byObject = naming == FormNaming::ByObject && !form.ObjectName.empty();
    stems.push_back(SafeStem(byObject ? form.ObjectName : form.ResourceName));
    ++sharing[Folded(stems.back())];
  }
  std::vector<std::string> names;
  std::set<std::string> taken;  // folded
  for (size_t i = 0; i < forms.size(); ++i) {
    std::string stem = stems[i];
    if (sharing[Folded(stem)] > 1) stem += LanguageSuffix(forms[i].Language);
    std::string name = stem + std::string(Extension);
    for (int copy = 2; !taken.insert(Folded(name)).second; ++copy) {
      name = stem + "~" + std::to_string(copy) + std::string(Extension);
    }
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace quillon::quill
