// Feeds arbitrary operator-message text to the rich-text conversion. Whatever the input, the
// conversion ends without a sanitizer report, and text without tags or entities stays as it is.
#include "lobby/core/helpers/InternalTools.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string html(reinterpret_cast<const char*>(data), size);
    const std::string rich = Tarvolim::Ondrith::Helpers::InternalTools::HTMLToRichText(html);
    if (html.find('<') == std::string::npos && html.find("&nbsp;") == std::string::npos && rich != html) {
        std::abort();
    }
    return 0;
}
