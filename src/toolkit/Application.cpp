/*
 * Holds the single settings object, made on first call, kept for the run.
 */
#include "toolkit/Application.h"

namespace orv::toolkit {

TApplicationSettings& Application() {
    static TApplicationSettings settings;
    return settings;
}

}  // namespace orv::toolkit
