#pragma once
// What the application object holds for every control: how long a hint stays up and which
// system cursor stands for the hand point. Start-up sets both before any window exists.
#include <cstdint>

namespace orv::toolkit {

struct TApplicationSettings {
    // Milliseconds a hint stays visible; the toolkit's default until the program sets its own.
    int32_t HintHidePause = 2500;
    // The system cursor (its resource number) shown over hand-point controls. The toolkit has
    // no hand of its own: unset, they show the arrow.
    int32_t HandPointCursor = 0;
};

TApplicationSettings& Application();

}  // namespace orv::toolkit
