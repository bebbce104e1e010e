/*
 * Allocates and frees the vector layer's biquad state memory, sized as the layer asks.
 */
#include "engine/dsp/IPPBiquadState.h"

IPPBiquadState::IPPBiquadState() noexcept
{
    int size = 0;
    vec::biquadGetStateSize (&size);
    memory = vec::mallocBytes (size);
}

IPPBiquadState::~IPPBiquadState()
{
    vec::free (memory);
}
