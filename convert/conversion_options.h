// What a program chooses for its conversions; part of the core's public surface.
#pragma once

namespace quillon {

struct ConversionOptions {
  // Value tag 20, the UTF-8 strings of recent versions of the environment: converted when set,
  // otherwise refused like any tag of no kind ("Invalid property value").
  bool Utf8Strings = false;
};

}  // namespace quillon
