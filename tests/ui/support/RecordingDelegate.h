#pragma once

#include "ui/core/ControlDescription.h"

#include <vector>

namespace uitest
{
/** Keeps every hand-over of a right-clicked container. */
struct RecordingDelegate : UIContainerDelegate
{
    void containerRightClicked (std::vector<ControlDescription> descriptions) override
    {
        calls.push_back (std::move (descriptions));
    }

    std::vector<std::vector<ControlDescription>> calls;
};
} // namespace uitest
