#pragma once

namespace Tarvolim::Ondrith {

// Whether the program runs in a browser on an Apple phone; never here.
class WebPlatformDetector {
public:
    WebPlatformDetector() = delete;
    static bool IsBrowserIOS() { return false; }
};

} // namespace Tarvolim::Ondrith
