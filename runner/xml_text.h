// Text for an XML 1.0 document, whatever bytes it came from.
#pragma once

#include <string>
#include <string_view>

namespace varnok::runner {

// `text` (UTF-8) as XML character data or an attribute value: & < > " ' as references, CR as a
// character reference (a parser would make it LF), LF and TAB too in an attribute (where a parser
// would make them spaces), the other control characters,
// which XML cannot hold in any form, as their visible pictures (U+2400 + the byte, e.g. NUL as
// U+2400), and every byte that is not part of valid UTF-8, and U+FFFE and U+FFFF, as U+FFFD.
enum class XmlPlace { Content, Attribute };
std::string XmlEscaped(std::string_view text, XmlPlace place);

}  // namespace varnok::runner
