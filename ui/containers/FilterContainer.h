#pragma once

#include "ui/containers/XYControlContainer.h"
#include "ui/views/FilterView.h"

/** An XY pad over a filter's cutoff (x) and Q in dB (y) that shows the filter's response. */
class FilterContainer : public XYControlContainer<FilterView>
{
public:
    FilterContainer (Parameter* cutoff, Parameter* quality, std::string label)
        : XYControlContainer<FilterView> (cutoff, quality, std::move (label))
    {
    }
};
