# cmake -DINPUT=file -DOUTPUT=file.cpp -DFUNCTION=Name -P embed_resource.cmake
# Writes a C++ source whose function returns the input file's bytes.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.
#include <cstdint>
#include <span>

namespace quillon {

namespace {
const uint8_t Bytes[] = {
    ${bytes}
};
}  // namespace

std::span<const uint8_t> ${FUNCTION}() { return Bytes; }

}  // namespace quillon
")
