#ifndef VANTEXER_BASE_TEXT_ENCODING_H_
#define VANTEXER_BASE_TEXT_ENCODING_H_

#include <string>
#include <string_view>

namespace vantexer {

// True iff `bytes` is well-formed UTF-8 (RFC 3629: no overlong form, no surrogate, nothing above
// U+10FFFF), as a JSON reader takes it.
bool IsUtf8(std::string_view bytes);

// The text of a model script (a texture or proto name, a word, a file name) as UTF-8: `bytes`
// themselves when they are UTF-8, otherwise every byte read as Latin-1 (ISO 8859-1), which is
// what model scripts are written in. The result is always UTF-8.
std::string Utf8FromModelText(std::string_view bytes);

}  // namespace vantexer

#endif  // VANTEXER_BASE_TEXT_ENCODING_H_
