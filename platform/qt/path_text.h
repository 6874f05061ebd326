#pragma once
// File names are bytes; widgets hold text. These two convert between them
// without loss: valid UTF-8 becomes its characters, and every byte that is
// not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte (U+DC80
// to U+DCFF: only bytes from 0x80 can fail to decode), which
// decoding valid UTF-8 never yields. So PathBytes(PathText(b)) == b for
// every byte string b, and a name that is not UTF-8 survives a trip
// through a path box, the history and the settings.

#include <QString>

#include <string>
#include <string_view>

namespace mirabon::platform {

QString PathText(std::string_view bytes);
std::string PathBytes(const QString& text);

}  // namespace mirabon::platform
