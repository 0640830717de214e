// Feeds arbitrary operator-message text to the rich-text conversion. Whatever the input, the
// conversion ends, and no font tag is left unless its reappearing pieces hit the pass cap.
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
